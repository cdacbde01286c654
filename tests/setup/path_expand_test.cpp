// Expanding $[NAME] references and rebuilding paths from their parts.
#include "records/path_expand.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace records {
namespace {

// Runs tables of DOS paths through ExpandEnvRefs, ExpandPath and AddTrailingBackslash and compares
// the text each one leaves in its argument. Two fixed maps take the place of the process
// environment, so results don't depend on the machine: Lookup serves values in DOS form,
// HostLookup serves mostly host paths, which FidoOnF turns into DOS paths. The functions change
// their argument in place, so each loop works on a fresh copy of its input.
const std::map<std::string, std::string> Environment = {
    {"GE", "D:\\GECHO"},
    {"GEB", "D:\\GECHO "},
    {"A", "C:\\P"},
    {"B", "Q"},
    {"SPACED", "C:\\X Y"},
    {"SLASH", "C:\\S\\"},
    {"LONG", std::string(70, 'L')},
};

// nullptr marks an unset name. The pointer leads into a const map, so it stays valid for the whole
// run. The search respects case: $[ge] is found only because the name arrives here already in
// upper case.
const char* Lookup(const char* name) {
  auto it = Environment.find(name);
  return it == Environment.end() ? nullptr : it->second.c_str();
}

struct Case {
  // Only the ExpandEnvRefs loop reads directoryMode; the ExpandPath table sets it to false just to
  // fill the struct.
  const char* input;
  bool directoryMode;
  const char* expected;
};

TEST(ExpandEnvRefs, ExpandsReferencesAsTheTableSays) {
  // The two $[GE] rows differ in directoryMode alone: with it on, the result is closed by a
  // backslash. Empty input stays empty even then.
  const Case cases[] = {
      {"PLAIN\\", true, "PLAIN\\"},
      {"$[GE]", true, "D:\\GECHO\\"},
      {"$[GE]", false, "D:\\GECHO"},
      {"$[ge]\\LOGS\\", true, "D:\\GECHO\\LOGS\\"},  // the name in upper case
      {"$[GEB]\\", true, "D:\\GECHO\\"},             // a trailing blank goes
      {"$[SPACED]\\Z\\", true, "C:\\X\\Z\\"},        // cut at the last blank
      {"$[SLASH]\\T\\", true, "C:\\S\\T\\"},         // no second backslash
      {"$[A]\\X\\$[B]\\Y\\", true, "C:\\P\\X\\Q\\Y\\"},
      {"$[NOPE]\\X\\", true, "X\\"},  // unset: nothing, "\" skipped
      {"\\$[NOPE]X", false, "\\X"},
      {"A$B\\", true, "A$B\\"},       // "$" alone is text
      {"$[GE", true, "D:\\GECHO\\"},  // no "]": the name runs to the end
      {"", true, ""},
  };
  for (const Case& c : cases) {
    std::string part = c.input;
    ExpandEnvRefs(part, c.directoryMode, Lookup);
    // The mode is printed because $[GE] occurs twice and the input alone would not identify the
    // row.
    EXPECT_EQ(part, c.expected) << c.input << (c.directoryMode ? " (directory)" : " (name)");
  }
}

TEST(ExpandPath, RebuildsThePathFromItsParts) {
  // Only the last part decides between file and directory: C:\GECHO has no dot there and gains a
  // backslash, C:\A.B\C.D.E has one and stays as it is. Empty input becomes a lone backslash here,
  // unlike in ExpandEnvRefs.
  const Case cases[] = {
      {"C:\\GECHO\\LOGS\\GECHO.LOG", false, "C:\\GECHO\\LOGS\\GECHO.LOG"},
      {"C:\\GECHO", false, "C:\\GECHO\\"},
      {"$[GE]\\LOGS\\GECHO.LOG", false, "D:\\GECHO\\LOGS\\GECHO.LOG"},
      {"C:LOGS\\", false, "C:\\LOGS\\"},
      {"C:\\LOGS\\STATLOG", false, "C:\\LOGS\\STATLOG\\"},  // no dot: one more directory
      {"REPORTS\\", false, "REPORTS\\"},
      {"C:", false, "C:\\"},
      {"C:\\", false, "C:\\"},
      {"", false, "\\"},
      {"$[A]\\X\\$[B]\\Y\\", false, "C:\\P\\X\\Q\\Y\\"},
      {"C:\\A.B\\C.D.E", false, "C:\\A.B\\C.D.E"},
      {"$[NOPE]\\", false, "\\"},
  };
  for (const Case& c : cases) {
    std::string path = c.input;
    EXPECT_TRUE(ExpandPath(path, Lookup)) << c.input;
    EXPECT_EQ(path, c.expected) << c.input;
  }
}

TEST(ExpandPath, AnExpansionLongerThanTheBufferIsCut) {
  // Expanded in full this would take 3 + 70 + 1 + 70 + 9 = 153 characters.
  std::string path = "C:\\$[LONG]\\$[LONG]\\FILE.LOG";
  EXPECT_FALSE(ExpandPath(path, Lookup));
  EXPECT_EQ(path.size(), PathBufferSize - 1);
  EXPECT_EQ(path.substr(0, 4), "C:\\L");
}

// Values in host form stand in their DOS form; a drive map that holds
// /srv/fido as F: and nothing else.
std::optional<std::string> FidoOnF(const std::string& host) {
  if (host == "/srv/fido") return "F:\\";
  // The closing slash in the prefix keeps a sibling such as /srv/fidonet from matching; the bare
  // root therefore needs its own case above.
  if (host.rfind("/srv/fido/", 0) == 0) {
    std::string dos = "F:\\";
    // The prefix is 10 characters long, so /srv/fido/gecho leaves "gecho" and gives F:\GECHO.
    for (char c : host.substr(10)) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    return dos;
  }
  return std::nullopt;
}

const std::map<std::string, std::string> HostEnvironment = {
    {"GE", "/srv/fido/gecho"},     {"GEB", "/srv/fido/gecho "}, {"ROOT", "/srv/fido"},
    {"AWAY", "/home/sysop/gecho"}, {"DOS", "F:\\GECHO"},
};

const char* HostLookup(const char* name) {
  auto it = HostEnvironment.find(name);
  return it == HostEnvironment.end() ? nullptr : it->second.c_str();
}

TEST(ExpandPath, AHostFormValueStandsInItsDosForm) {
  const struct {
    const char* input;
    const char* expected;
    const char* unmapped;  // the variable told about, "" for none
  } cases[] = {
      {"$[GE]\\LOGS\\GECHO.LOG", "F:\\GECHO\\LOGS\\GECHO.LOG", ""},
      {"$[GEB]\\", "F:\\GECHO\\", ""},  // the host path ends at a blank
      {"$[ROOT]\\REPORTS\\", "F:\\REPORTS\\", ""},
      {"$[DOS]\\LOGS\\", "F:\\GECHO\\LOGS\\", ""},              // a DOS value as it is
      {"$[AWAY]\\LOGS\\GECHO.LOG", "LOGS\\GECHO.LOG", "AWAY"},  // as if unset
      {"$[GE]\\$[AWAY]\\X\\", "F:\\GECHO\\X\\", "AWAY"},
  };
  for (const auto& c : cases) {
    std::string path = c.input;
    // The result is kept, not just tested, because it also carries the unmapped variable's name
    // and value.
    const Expansion expansion = ExpandPath(path, HostLookup, FidoOnF);
    EXPECT_EQ(path, c.expected) << c.input;
    EXPECT_EQ(expansion.unmapped, c.unmapped) << c.input;
    // One unmapped variable makes the result false, although the path is still rebuilt from the
    // other parts.
    EXPECT_EQ(static_cast<bool>(expansion), *c.unmapped == '\0') << c.input;
    if (*c.unmapped != '\0') {
      EXPECT_EQ(expansion.unmappedValue, "/home/sysop/gecho");
    }
  }
}

TEST(AddTrailingBackslash, OnlyWhenThereIsRoomAndNeed) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"C:\\X", "C:\\X\\"},
      {"C:\\X\\", "C:\\X\\"},
      {std::string(64, 'A'), std::string(64, 'A') + "\\"},
      {std::string(65, 'A'), std::string(65, 'A')},
  };
  for (const auto& c : cases) {
    // Room for 65 characters and a NUL. The memcpy brings no NUL, so the zero fill ends the
    // string. With the limit of 65, 64 characters still gain a backslash and 65 stay unchanged.
    char field[66] = {};
    std::memcpy(field, c.input.data(), c.input.size());
    AddTrailingBackslash(field, 65);
    EXPECT_EQ(std::string(field), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace records
