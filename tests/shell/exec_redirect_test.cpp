/*
 * Cuts redirections out of a parameter line and splits plain text into words. ParseRedirections
 * shortens the line in place and fills in the names, while SplitWords returns a new list.
 */
#include <gtest/gtest.h>

#include "shell/exec.h"

namespace shell {
namespace {

// Shows an unset name as "-", which keeps it apart from one that is set but empty.
std::string Show(const std::optional<std::string>& name) { return name.value_or("-"); }

TEST(ParseRedirections, Syntax) {
  // Appending travels inside the name: ">>log" gives ">log". The line is cut at the first
  // redirection sign even when parsing fails, and names read before the error stay set, so "x >a
  // >b" fails with "a" as output.
  struct Case {
    const char* line;
    bool ok;
    const char* rest;
    const char* in;
    const char* out;
    const char* err;
  } cases[] = {
      {"a b", true, "a b", "-", "-", "-"},
      {"prog >   out.txt", true, "prog ", "-", "out.txt", "-"},
      {"prog >>log <in.txt", true, "prog ", "in.txt", ">log", "-"},
      {"x >&err.txt", true, "x ", "-", "-", "err.txt"},
      {"x >&>err.txt > o", true, "x ", "-", "o", ">err.txt"},
      {"x </tmp/in.dat >/tmp/o", true, "x ", "/tmp/in.dat", "/tmp/o", "-"},
      {"x >o tail words", true, "x ", "-", "o", "-"},  // the rest is dropped
      {"x >o;y", true, "x ", "-", "o", "-"},
      {"x <in>out", true, "x ", "in", "out", "-"},
      {"x >", false, "x ", "-", "-", "-"},
      {"x >   ", false, "x ", "-", "-", "-"},
      {"x > ;y", false, "x ", "-", "-", "-"},
      {"x >a >b", false, "x ", "-", "a", "-"},
      {"x <a <b", false, "x ", "a", "-", "-"},
      {"x >&a >&>b", false, "x ", "-", "-", "a"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    Redirections names;
    EXPECT_EQ(ParseRedirections(line, names), c.ok) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
    EXPECT_EQ(Show(names.in), c.in) << c.line;
    EXPECT_EQ(Show(names.out), c.out) << c.line;
    EXPECT_EQ(Show(names.err), c.err) << c.line;
  }
}

TEST(SplitWords, WhiteSpaceAndQuotes) {
  EXPECT_EQ(SplitWords(""), std::vector<std::string>{});
  EXPECT_EQ(SplitWords("  -x\t-y  "), (std::vector<std::string>{"-x", "-y"}));
  EXPECT_EQ(SplitWords("-c \"echo a  b\" z"), (std::vector<std::string>{"-c", "echo a  b", "z"}));
  // Quotes group characters without ending the word, so the text on both sides joins into one.
  EXPECT_EQ(SplitWords("a\"b c\"d"), (std::vector<std::string>{"ab cd"}));
}

}  // namespace
}  // namespace shell
