#include "records/cp437_text.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct TextCase {
  std::string what;
  std::string utf8;
  std::string dos;  // the code page 437 bytes; empty where the text is refused
};

class Utf8TextCases : public ::testing::TestWithParam<TextCase> {};

// Host file names and the text form of the files go through the same reading
// of UTF-8: a form that spells a character in more bytes than it needs (a
// slash among them) is no character, so it can never pass for one.
TEST_P(Utf8TextCases, TextsAndHostNamesAgree) {
  const TextCase& c = GetParam();
  const bool valid = !c.dos.empty();
  EXPECT_EQ(valid, records::IsUtf8(c.utf8));
  const std::optional<std::string> name = records::Utf8NameToDos(c.utf8);
  EXPECT_EQ(valid, name.has_value());
  if (name) {
    EXPECT_EQ(c.dos, *name);
  }
  const records::Cp437Result text = records::Utf8ToCp437(c.utf8);
  if (valid) {
    EXPECT_EQ("", text.error);
    EXPECT_EQ(c.dos, std::string(text.bytes.begin(), text.bytes.end()));
  } else {
    EXPECT_EQ("the text is not valid UTF-8", text.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8TextCases,
                         ::testing::Values(TextCase{"ascii", "AREA.1", "AREA.1"},
                                           TextCase{"two byte", "Gr\xc3\xbc\xc3\x9f", "Gr\x81\xe1"},
                                           TextCase{"three byte", "\xe2\x94\x80\xe2\x96\x91",
                                                    "\xc4\xb0"},
                                           TextCase{"overlong slash", "A\xc0\xaf", ""},
                                           TextCase{"overlong space", "\xe0\x80\xa0", ""},
                                           TextCase{"surrogate", "\xed\xa0\x80", ""},
                                           TextCase{"above the last plane", "\xf4\x90\x80\x80", ""},
                                           TextCase{"cut short", "A\xc3", ""},
                                           TextCase{"stray continuation", "\x80", ""}),
                         testing_support::NameFrom(&TextCase::what));

TEST(Cp437ToUtf8, EveryByteComesBackThroughTheText) {
  std::uint8_t all[256 - 0x20];
  for (int i = 0x20; i < 256; ++i) all[i - 0x20] = static_cast<std::uint8_t>(i);
  const std::string text = records::Cp437ToUtf8(all, sizeof all);
  const records::Cp437Result back = records::Utf8ToCp437(text);
  ASSERT_EQ("", back.error);
  EXPECT_EQ(std::vector<std::uint8_t>(all, all + sizeof all), back.bytes);
}

}  // namespace
