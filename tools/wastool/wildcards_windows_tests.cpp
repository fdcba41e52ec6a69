// The real program's wildcards on Windows, where no shell expands them: command lines as typed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/path_text.h"
#include "platform/testing/program_run.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;

namespace {

// Runs the built program in a folder with two sprites at the top, five in a subfolder and a text
// file there that the sprite patterns must pass over.
class WildcardsTest : public testing::Test {
 protected:
  WildcardsTest() {
    for (const char* name :
         {"拆\\b.tcp", "拆\\A.tcp", "拆\\十.tcp", "拆\\龙王.tcp", "拆\\.隐.tcp", "z.tcp", "y.tcp"})
      WriteSprite(temp_.Path(name), SampleSource());
    WriteText(temp_.Path("拆\\说明.txt"), "");
  }

  // Runs the program in the test's folder on a command line as typed; its status, and its outputs
  // in out_ and err_.
  int Run(const std::string& commandLine) {
    // Args stays empty: the words go in as one string, so that quotes and patterns reach the
    // program unchanged.
    const TProgramStart start{.Args = {},
                              .ErrPath = temp_.Path("err.txt"),
                              .OutPath = temp_.Path("out.txt"),
                              .CommandLine = commandLine,
                              .Folder = temp_.Path()};
    // The output files are read only after the program has ended, when they are complete.
    const int status = WaitForProgram(StartProgram(WASTOOL_PATH, start));
    out_ = Text(start.OutPath);
    err_ = Text(start.ErrPath);
    return status;
  }
  static std::string Text(const std::string& path) {
    // Binary mode keeps the line ends as written; a carriage return would stay on the names that
    // InfoFiles gives and fail the comparison.
    std::ifstream in(PathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The files that wastool info told of, in order: the lines of its output not indented.
  std::vector<std::string> InfoFiles() const {
    std::vector<std::string> files;
    std::istringstream lines(out_);
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with(' ')) files.push_back(line);
    return files;
  }

  TTempFolder temp_;
  std::string out_, err_;
};

TEST_F(WildcardsTest, AFileArgumentGivesTheMatchingNamesInNameOrder) {
  // Matching ignores case (.TCP finds .tcp), and the folder keeps the slash it was typed with.
  // Quotes around the folder alone do not stop a pattern. Names are sorted within one argument,
  // not across them: b.tcp comes last in the fourth case because its pattern does.
  const struct {
    const char* CommandLine;
    std::vector<std::string> Files;
  } cases[] = {
      {"info *.tcp", {"y.tcp", "z.tcp"}},
      {"info 拆\\*.tcp", {"拆\\.隐.tcp", "拆\\A.tcp", "拆\\b.tcp", "拆\\十.tcp", "拆\\龙王.tcp"}},
      {"info 拆/?.TCP", {"拆/A.tcp", "拆/b.tcp", "拆/十.tcp"}},
      {"info \"拆\"\\??.tcp -- 拆\\b*", {"拆\\.隐.tcp", "拆\\龙王.tcp", "拆\\b.tcp"}},
      {"info -j 1 z*", {"z.tcp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CommandLine);
    EXPECT_EQ(Run(c.CommandLine), 0) << err_;
    EXPECT_EQ(InfoFiles(), c.Files);
  }
}

TEST_F(WildcardsTest, AQuotedPatternOrOneThatMatchesNothingStaysAsTyped) {
  // A quoted star is an ordinary character, even when the rest of the word is unquoted. The last
  // case has its star in the folder part: it stays as typed although the subfolder holds .tcp
  // files.
  const struct {
    const char* CommandLine;
    const char* Named;  // in the message
  } cases[] = {
      {"info \"拆\\*.tcp\"", "cannot open \"拆\\*.tcp\""},
      {"info \"*\".tcp", "cannot open \"*.tcp\""},
      {"info 拆\\*.was", "cannot open \"拆\\*.was\""},
      {"info *\\*.tcp", "cannot open \"*\\*.tcp\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CommandLine);
    // The status is 1, not 2: the word passes as a path and fails only when it is opened.
    EXPECT_EQ(Run(c.CommandLine), 1);
    EXPECT_NE(err_.find(c.Named), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
  }
}

TEST_F(WildcardsTest, AnOptionsValueStaysAsTyped) {
  // This file fits the pattern, so an expanded value would name it; the messages must show the
  // star instead, with the value after a space or an equals sign.
  WriteText(temp_.Path("梦幻.wpal"), "");
  EXPECT_EQ(Run("recolor --preset 梦* -o 新.was y.tcp"), 1);
  EXPECT_NE(err_.find("梦*"), std::string::npos) << err_;
  EXPECT_EQ(Run("recolor --preset=梦* -o 新.was y.tcp"), 1);
  EXPECT_NE(err_.find("梦*"), std::string::npos) << err_;
  EXPECT_FALSE(std::filesystem::exists(PathOf(temp_.Path("新.was"))));
}

TEST_F(WildcardsTest, PackTakesEveryFrameThatAPatternMatches) {
  // The frames come from the png command, run in this process; only the pack run needs the real
  // program, for its pattern.
  ASSERT_EQ(RunTool({"png", "--out", temp_.Path("帧"), temp_.Path("y.tcp")}).Status, 0);
  ASSERT_EQ(Run("pack --grid 2x3 --key 8,10 -o 新.was 帧\\*.png"), 0) << err_;
  const TRunResult info = RunTool({"info", temp_.Path("新.was")});
  // The 2x3 grid must come back as 2 sprites of 3 frames, which takes six pictures from the one
  // pattern.
  EXPECT_NE(info.Out.find("sprites 2, frames 3,"), std::string::npos) << info.Out;
}

}  // namespace
