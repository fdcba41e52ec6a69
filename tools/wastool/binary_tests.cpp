/*
 * Starts the built program as a separate process and checks what a caller sees: its exit status
 * and the text on standard output and error. Each run sends both streams to out.txt and err.txt in
 * the test's folder, which Text reads back.
 */
#include <gtest/gtest.h>

#include "platform/testing/program_run.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;

namespace {

// Runs the real program with its standard output and error going to files.
int RunProgram(const TTempFolder& temp, const std::vector<std::string>& args) {
  return WaitForProgram(StartProgram(
      WASTOOL_PATH,
      {.Args = args, .ErrPath = temp.Path("err.txt"), .OutPath = temp.Path("out.txt")}));
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

TEST(TProgramTest, PrintsItsVersion) {
  TTempFolder temp;
  EXPECT_EQ(RunProgram(temp, {"--version"}), 0);
  EXPECT_EQ(Text(temp.Path("out.txt")), "wastool 2.0.0\n");
}

TEST(TProgramTest, ExitStatusAndOrderedOutputWithoutAProgressBarWhenNotATerminal) {
  TTempFolder temp;
  for (int i = 0; i < 12; ++i)
    WriteSprite(temp.Path("set/s" + std::to_string(10 + i) + ".was"), FramesSource(1 + i % 3));
  WriteText(temp.Path("set/s15.was"), "broken");
  EXPECT_EQ(RunProgram(temp, {"png", "-j", "4", temp.Path("set")}), 1);
  // Comparing the whole text also shows that no progress bar was written to the error stream.
  EXPECT_EQ(
      Text(temp.Path("err.txt")),
      temp.Path("set/s15.was") + ": 错误的文件标识！ (not a sprite file: its tag is not \"SP\")\n");
  EXPECT_EQ(RunProgram(temp, {"info", "-j", "4", temp.Path("set")}), 1);
  const std::string out = Text(temp.Path("out.txt"));
  std::size_t at = 0;
  for (int i = 10; i < 22; ++i) {
    if (i == 15) continue;
    const std::size_t next = out.find(temp.Path("set/s" + std::to_string(i) + ".was") + "\n");
    ASSERT_NE(next, std::string::npos) << i;
    // Each name must be found no earlier than the one before, whichever worker finished first.
    EXPECT_GE(next, at) << i;
    at = next;
  }
  EXPECT_EQ(RunProgram(temp, {"png", "--scale", "0", "x.was"}), 2);
}

}  // namespace
