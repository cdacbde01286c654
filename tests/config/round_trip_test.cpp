// Every VARN.CFG and SCHEDULE.DAT in scope comes back byte for byte from
// its text, and the text comes back from the files it wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/config/run_config.h"

namespace {

using testing_support::Bytes;
using testing_support::RunConfig;
using testing_support::ScratchDir;

constexpr const char* ConfigName = "VARN.CFG";
constexpr const char* ScheduleName = "SCHEDULE.DAT";

class Maker {
 public:
  explicit Maker(unsigned seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  unsigned char Byte() { return static_cast<unsigned char>(Below(256)); }

  // Random bytes, and now and then a field made to look like one VARNCFG
  // wrote, so that both the named fields and the raw bytes get their turn.
  void Text(Bytes& b, std::size_t at, std::size_t width) {
    if (Below(2) == 0) return;  // random bytes, maybe without a NUL
    const std::size_t length = static_cast<std::size_t>(Below(static_cast<int>(width)));
    for (std::size_t i = 0; i < length; ++i) b[at + i] = static_cast<unsigned char>(1 + Below(255));
    b[at + length] = 0;
    if (Below(2) == 0)
      std::fill(b.begin() + static_cast<long>(at + length),
                b.begin() + static_cast<long>(at + width), 0);
  }
  void Small(Bytes& b, std::size_t at, int values) {
    if (Below(3) != 0) b[at] = static_cast<unsigned char>(Below(values));
  }

  Bytes Config() {
    Bytes b(512 + (Below(4) == 0 ? static_cast<std::size_t>(Below(100)) : 0));
    for (auto& c : b) c = Byte();
    b[0] = 4;
    Text(b, 90, 80);
    Text(b, 170, 66);
    Text(b, 236, 66);
    Small(b, 368, 3);
    Small(b, 369, 4);
    Small(b, 371, 5);
    Small(b, 394, 52);
    return b;
  }

  Bytes Entry() {
    Bytes b(115);
    for (auto& c : b) c = Byte();
    if (Below(2) == 0) return b;
    Text(b, 0, 16);
    Text(b, 35, 80);
    if (Below(2)) b[19] &= 0x07;
    if (Below(2)) b[20] = static_cast<unsigned char>(1 << Below(8)), b[21] &= 0xF0;
    if (Below(2)) {
      const unsigned char kinds[] = {0x80, 0x00, 0x01, 0x02};
      b[23] = kinds[Below(4)];
      b[22] = b[23] == 0 ? static_cast<unsigned char>(Below(128)) : 0;
      if (b[23] == 0x80) b[22] = 0x80, b[23] = 0;
    }
    Small(b, 24, 33);
    Small(b, 25, 14);
    Small(b, 26, 52);
    Small(b, 27, 61);
    Small(b, 28, 25);
    if (Below(2)) b[29] = b[30] = 0;
    if (Below(3) == 0) b[31] = b[32] = 0;
    Small(b, 33, 32);
    Small(b, 34, 13);
    return b;
  }

  // Absent now and then; else the revision byte, 0 to 12 entries and
  // sometimes a partial one.
  std::optional<Bytes> Schedule() {
    if (Below(8) == 0) return std::nullopt;
    Bytes b{1};
    const int entries = Below(13);
    for (int i = 0; i < entries; ++i) {
      Bytes e = Entry();
      b.insert(b.end(), e.begin(), e.end());
    }
    if (Below(3) == 0) {
      for (int i = Below(114) + 1; i > 0; --i) b.push_back(Byte());
    }
    return b;
  }

 private:
  std::mt19937 random_;
};

TEST(RoundTrip, RandomFilesComeBackByteForByteAndTheirTextToo) {
  Maker maker(20240315);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDir from, to;
    const Bytes config = maker.Config();
    const std::optional<Bytes> schedule = maker.Schedule();
    from.Put(ConfigName, config);
    if (schedule) from.Put(ScheduleName, *schedule);

    const auto text = RunConfig(from, {"export"});
    ASSERT_EQ(0, text.status) << text.err;
    ASSERT_EQ("", text.err);
    const auto import = RunConfig(to, {"import", "-"}, testing_support::WithInput(text.out));
    ASSERT_EQ(0, import.status) << import.err;
    ASSERT_EQ("", import.out + import.err);

    EXPECT_EQ(config, to.Get(ConfigName));
    ASSERT_EQ(schedule.has_value(), to.Has(ScheduleName));
    if (schedule) {
      EXPECT_EQ(*schedule, to.Get(ScheduleName));
    }
    EXPECT_EQ(text.out, RunConfig(to, {"export"}).out);
  }
}

TEST(RoundTrip, ImportOverExistingFilesPutsBackTheExportedBytes) {
  // The same files, changed by a set in between, come back by importing
  // the text taken before.
  ScratchDir dir;
  Maker maker(7);
  const Bytes config = maker.Config();
  const Bytes schedule = testing_support::Schedule({maker.Entry(), maker.Entry()});
  dir.Put(ConfigName, config);
  dir.Put(ScheduleName, schedule);
  const auto text = RunConfig(dir, {"export"});
  ASSERT_EQ(0, RunConfig(dir, {"set", "logFileStyle", "Binkley"}).status);
  ASSERT_EQ(0, RunConfig(dir, {"import", "-"}, testing_support::WithInput(text.out)).status);
  EXPECT_EQ(config, dir.Get(ConfigName));
  EXPECT_EQ(schedule, dir.Get(ScheduleName));
}

// The exported sample the documentation shows is what varn-config writes:
// imported and exported again it comes back line for line.
TEST(RoundTrip, TheDocumentedSampleIsAnExportedText) {
  std::ifstream in(std::string(VARN_SOURCE_DIR) + "/docs/text-config.md");
  const std::string doc(std::istreambuf_iterator<char>(in), {});
  const std::string open = "```toml\n";
  const std::size_t start = doc.find(open);
  ASSERT_NE(std::string::npos, start);
  const std::size_t end = doc.find("\n```", start + open.size());
  ASSERT_NE(std::string::npos, end);
  const std::string sample = doc.substr(start + open.size(), end + 1 - start - open.size());

  ScratchDir dir;
  dir.Put(ConfigName, testing_support::NewConfig());
  const auto import = RunConfig(dir, {"import", "-"}, testing_support::WithInput(sample));
  ASSERT_EQ(0, import.status) << import.err;
  EXPECT_EQ(sample, RunConfig(dir, {"export"}).out);
}

}  // namespace
