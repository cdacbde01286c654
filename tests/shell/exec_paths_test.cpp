/*
 * Checks how a typed command becomes something to run: a COMSPEC value is split, a path is made
 * canonical and described by flags, PATH is searched and a command processor is chosen. ExecTest
 * makes a scratch directory the current one and answers environment lookups from env_, so relative
 * names resolve under dir_ and a test sets PATH, COMSPEC or SHELL by editing the map. Results come
 * back through reference parameters and through state_, which outlives a call: a command processor
 * once found stays there until it is cleared.
 */
#include <gtest/gtest.h>

#include "exec_fixture.h"
#include "shell/exec.h"

namespace shell {
namespace {

TEST(SplitComspec, OptionsFollowTheFirstSeparator) {
  // White space between path and options is skipped, but inside the options it is kept, and
  // options that are not empty end in one space. Without white space the tail lands in both
  // results: "/bin/sh;x" stays whole as the path and also gives the options ";x ".
  struct Case {
    const char* comspec;
    const char* path;
    const char* options;
  } cases[] = {
      {"/bin/bash --norc", "/bin/bash", "--norc "},
      {"/bin/bash", "/bin/bash", ""},
      {"/bin/bash   -i  -x", "/bin/bash", "-i  -x "},
      {"  /bin/sh\t-e", "  /bin/sh", "-e "},
      {"/bin/sh;x", "/bin/sh;x", ";x "},  // no white space: the path keeps the tail
      {"/bin/sh=1", "/bin/sh=1", "=1 "},
      {"/bin/sh ", "/bin/sh", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string path, options;
    SplitComspec(c.comspec, path, options);
    EXPECT_EQ(path, c.path) << c.comspec;
    EXPECT_EQ(options, c.options) << c.comspec;
  }
  std::string path, options;
  // 100 characters are cut to 79, and the closing space makes 80.
  SplitComspec("/bin/sh " + std::string(100, 'x'), path, options);
  EXPECT_EQ(options, std::string(79, 'x') + " ");
}

using ExaminePathTest = ExecTest;

TEST_F(ExaminePathTest, FlagsAndCanonicalForm) {
  Mkdir("sub");
  Write("sub/file.txt", "x", 0444);
  Write("plain", "x");
  // wantFile decides what "sub" means: a file name that is not found, as a directory does not
  // count, or the directory itself, which then ends in a slash. A leading dot starts no extension,
  // so ".profile" has a name alone. With dir_ as "/tmp/x", ".." gives "/tmp/".
  struct Case {
    std::string path;
    bool wantFile;
    int flags;
    std::string out;
  } cases[] = {
      {"sub/file.txt", true, PathHasDir | PathHasName | PathHasExt | PathFound | AttrReadOnly,
       dir_ + "/sub/file.txt"},
      {"  ./sub/../sub//file.txt", true,
       PathHasDir | PathHasName | PathHasExt | PathFound | AttrReadOnly, dir_ + "/sub/file.txt"},
      {"plain", true, PathHasName | PathFound, dir_ + "/plain"},
      {"missing.exe", true, PathHasName | PathHasExt, dir_ + "/missing.exe"},
      {"sub", true, PathHasName, dir_ + "/sub"},
      {"sub", false, PathHasDir | AttrDirectory, dir_ + "/sub/"},
      {"sub/", true, PathHasDir | AttrDirectory, dir_ + "/sub/"},
      {"..", true, PathHasDir | AttrDirectory, dir_.substr(0, dir_.rfind('/') + 1)},
      {"sub/*.txt", true, PathHasDir | PathHasName | PathHasExt | PathWild, dir_ + "/sub/*.txt"},
      {".profile", true, PathHasName, dir_ + "/.profile"},
      {"nosuch/x.txt", true, PathDirMissing, ""},
  };
  for (const Case& c : cases) {
    // Starts as junk to show that the result is overwritten even on failure; a missing directory
    // leaves it empty.
    std::string out = "junk";
    EXPECT_EQ(ExaminePath(state_, c.path, c.wantFile, out), c.flags) << c.path;
    EXPECT_EQ(out, c.out) << c.path;
  }
  std::string out;
  // Run again because state_.parts describes the latest path, and the table ended with a failing
  // one. The directory keeps its closing slash and the extension its dot.
  ExaminePath(state_, "sub/file.txt", true, out);
  EXPECT_EQ(state_.parts.dir, dir_ + "/sub/");
  EXPECT_EQ(state_.parts.name, "file");
  EXPECT_EQ(state_.parts.ext, ".txt");
}

using FindProgramTest = ExecTest;

// Bare names are found here although PATH lists just the system directories, so the current
// directory is looked in as well.
TEST_F(FindProgramTest, KindsOfFiles) {
  Write("tool", "#!/bin/sh\n", 0755);
  Write("notes", "text");
  Write("both.EXE", "x", 0755);
  Write("both.BAT", "x");
  Write("only.BTM", "echo\n");
  Write("data.BIN", "x");
  Write("run.sh", "echo\n");
  Write("exec.sh", "#!/bin/sh\n", 0755);
  Write("text.txt", "x");
  // With both.EXE and both.BAT present, the .EXE wins. An extension is enough to count as a
  // program, as text.txt shows without execute permission, whereas a file with neither gives 0.
  // The canonical path comes back even when the kind is 0.
  struct Case {
    const char* name;
    int kind;
    std::string path;
  } cases[] = {
      {"tool", KindProgram, dir_ + "/tool"},
      {"./tool", KindProgram, dir_ + "/tool"},
      {"both", KindProgram, dir_ + "/both.EXE"},
      {"only", KindBatch, dir_ + "/only.BTM"},
      {"data.BIN", KindBatch, dir_ + "/data.BIN"},  // any ".B" extension
      {"run.sh", KindBatch, dir_ + "/run.sh"},
      {"run", KindBatch, dir_ + "/run.sh"},
      {"exec.sh", KindProgram, dir_ + "/exec.sh"},  // executable: runs directly
      {"text.txt", KindProgram, dir_ + "/text.txt"},
      {"./notes", 0, dir_ + "/notes"},  // not executable, no extension
      {"./missing", 0, dir_ + "/missing"},
      {"*.EXE", PathBadName, dir_ + "/*.EXE"},
      {"/", PathBadName, "/"},
      {"nosuch/tool", PathDirMissing, ""},
  };
  for (const Case& c : cases) {
    // The same string carries the name in and the full path out, so it is set afresh for each
    // case.
    std::string path = c.name;
    EXPECT_EQ(FindProgram(state_, path), c.kind) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

TEST_F(FindProgramTest, SearchesThePathFromLeftToRight) {
  Mkdir("a");
  Mkdir("b");
  Write("b/prog", "#!/bin/sh\n", 0755);
  Write("a/prog.sh", "echo\n");
  Write("b/other", "#!/bin/sh\n", 0755);
  // The leading blank, the missing directory, the empty entry and the closing slash must all be
  // tolerated without ending the search.
  env_["PATH"] = " " + dir_ + "/missing::" + dir_ + "/b/:" + dir_ + "/a";
  std::string path = "prog";
  EXPECT_EQ(FindProgram(state_, path), KindProgram);
  EXPECT_EQ(path, dir_ + "/b/prog");
  // With "a" first, a/prog.sh beats the executable b/prog: extensions are tried in one directory
  // before the next is visited.
  env_["PATH"] = dir_ + "/a:" + dir_ + "/b";
  path = "prog";
  EXPECT_EQ(FindProgram(state_, path), KindBatch);
  EXPECT_EQ(path, dir_ + "/a/prog.sh");
  path = "other";
  EXPECT_EQ(FindProgram(state_, path), KindProgram);
  EXPECT_EQ(path, dir_ + "/b/other");
  // A name with a directory part is not searched for.
  path = "./other";
  EXPECT_EQ(FindProgram(state_, path), 0);
  env_.erase("PATH");
  path = "other";
  EXPECT_EQ(FindProgram(state_, path), 0);
}

TEST_F(FindProgramTest, AnEmptyNameIsTheCommandProcessor) {
  std::string path;
  // FindProgram does not look for a command processor itself; it goes by commandProcessorPath,
  // which is still empty here.
  EXPECT_EQ(FindProgram(state_, path), NoProgramNoProcessor);
  state_.commandProcessorPath = "/bin/sh";
  EXPECT_EQ(FindProgram(state_, path), KindCommandProcessor);
}

using CommandProcessorTest = ExecTest;

TEST_F(CommandProcessorTest, ComspecThenShellThenBinSh) {
  Write("mysh", "#!/bin/sh\n", 0755);
  // Found but not runnable: a command processor must be a program itself.
  Write("SHELL.BAT", "echo\n", 0644);
  Write("plain.sh", "echo\n", 0644);
  // An empty path stands for the fallback, /bin/sh. Options belong to COMSPEC, so they are lost
  // when its program is rejected and SHELL is used. The value ending in "/SHELL" finds SHELL.BAT
  // by its extension and is turned down as a batch file.
  struct Case {
    std::optional<std::string> comspec;
    std::optional<std::string> shell;
    std::string path;
    std::string options;
  } cases[] = {
      {dir_ + "/mysh -x  -e", std::nullopt, dir_ + "/mysh", "-x  -e "},
      {"mysh", std::nullopt, dir_ + "/mysh", ""},
      {dir_ + "/nosuch -x", dir_ + "/mysh", dir_ + "/mysh", ""},  // options dropped
      {dir_ + "/nodir/sh -x", std::nullopt, "", ""},
      {std::nullopt, dir_ + "/mysh", dir_ + "/mysh", ""},
      {dir_ + "/mysh;x", dir_ + "/mysh", dir_ + "/mysh", ""},
      {dir_ + "/SHELL.BAT /c", dir_ + "/mysh", dir_ + "/mysh", ""},
      {dir_ + "/SHELL", dir_ + "/mysh", dir_ + "/mysh", ""},
      {dir_ + "/plain.sh", std::nullopt, "", ""},
      {dir_ + "/mysh", dir_ + "/plain.sh", dir_ + "/mysh", ""},
      {std::nullopt, dir_ + "/plain.sh", "", ""},
  };
  char real[PATH_MAX];
  // Where /bin is a link to /usr/bin, the canonical path is /usr/bin/sh. The directory alone is
  // resolved, because sh may itself be a link to another shell and that name is kept.
  ASSERT_NE(realpath("/bin", real), nullptr);
  const std::string binSh = std::string(real) + "/sh";
  for (const Case& c : cases) {
    env_.erase("COMSPEC");
    env_.erase("SHELL");
    if (c.comspec) env_["COMSPEC"] = *c.comspec;
    if (c.shell) env_["SHELL"] = *c.shell;
    // Without this the processor kept from the previous case would be returned again.
    state_.commandProcessorPath.clear();
    FindCommandProcessor(state_);
    EXPECT_EQ(state_.commandProcessorPath, c.path.empty() ? binSh : c.path)
        << c.comspec.value_or("-");
    EXPECT_EQ(state_.commandProcessorOptions, c.options) << c.comspec.value_or("-");
  }
}

TEST_F(CommandProcessorTest, FoundOnceAndKept) {
  env_["COMSPEC"] = Write("mysh", "#!/bin/sh\n", 0755);
  FindCommandProcessor(state_);
  // This value is valid too, so a second search would change the path.
  env_["COMSPEC"] = "/bin/sh";
  FindCommandProcessor(state_);
  EXPECT_EQ(state_.commandProcessorPath, dir_ + "/mysh");
}

TEST_F(CommandProcessorTest, NoneAtAll) {
  // env_ holds neither COMSPEC nor SHELL, which leaves these two names, one absolute and one to be
  // searched for.
  state_.fallbackProcessors = std::vector<std::string>{dir_ + "/nosuch", "nosuch"};
  FindCommandProcessor(state_);
  EXPECT_EQ(state_.commandProcessorPath, "");
}

}  // namespace
}  // namespace shell
