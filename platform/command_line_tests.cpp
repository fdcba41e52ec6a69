/*
 * Checks the split against rows of command lines, and the Windows quoting by splitting its output
 * again. Both shells' functions are called directly and work on strings alone, so one run covers
 * both forms.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

using TArguments = std::vector<TCommandArgument>;

TEST(SplitWindowsCommandLineTest, SplitsAsWindowsDoesAndMarksTheWildcardsOutsideQuotes) {
  // A row that gives only a text expects Wildcard to be false. In the row w.exe """a" the three
  // quotes count up to 3, give one quote and end outside quotes; a follows, and the last quote
  // opens a part that runs to the line's end, so the text is "a.
  const struct {
    const char* Line;
    TArguments Arguments;
  } cases[] = {
      {"wastool.exe", {}},
      {"wastool.exe   ", {}},
      {"wastool.exe info  a.was\tb.was ", {{"info"}, {"a.was"}, {"b.was"}}},
      // The program's name: to the next quote, backslashes and all, or to the first blank.
      {"\"C:\\Program Files\\wastool.exe\" info", {{"info"}}},
      {"\"C:\\a b\\wastool.exe\"info", {{"info"}}},
      {"C:\\tools\\wastool.exe\t\"\"", {{""}}},
      {"w.exe \"a b\" c\" \"d \"\"", {{"a b"}, {"c d"}, {""}}},
      {"w.exe \\\\server\\share\\a.was", {{"\\\\server\\share\\a.was"}}},
      {"w.exe a\\\"b a\\\\\"b c\" a\\\\\\\"b", {{"a\"b"}, {"a\\b c"}, {"a\\\"b"}}},
      {"w.exe \"a\\\\\" b", {{"a\\"}, {"b"}}},
      {"w.exe \"a\"\"b c\"", {{"a\"b"}, {"c"}}},
      {"w.exe \"\"\"a\"", {{"\"a"}}},
      {"w.exe 拆\\*.png 龙?.was", {{"拆\\*.png", true}, {"龙?.was", true}}},
      {"w.exe \"*.tcp\" \"拆 开\"\\*.png", {{"*.tcp"}, {"拆 开\\*.png", true}}},
      {"w.exe --preset 梦* --out=*", {{"--preset"}, {"梦*", true}, {"--out=*", true}}},
      {"w.exe a\\*b \"?\"", {{"a\\*b", true}, {"?"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(SplitWindowsCommandLine(c.Line), c.Arguments);
  }
}

TEST(PlainArgumentsTest, KeepsEveryTextAndMarksNoneAWildcard) {
  const std::vector<std::string> texts = {"info", "*.tcp", ""};
  EXPECT_EQ(PlainArguments(texts), (TArguments{{"info"}, {"*.tcp"}, {""}}));
}

}  // namespace

TEST(ShellWordTest, AWordReadsBackWholeInEachSystemsShell) {
  const struct {
    std::string Text, Posix;
  } kPosix[] = {
      {"frames/hero_00_000.png", "frames/hero_00_000.png"},
      {"my frames", "'my frames'"},
      {"it's", "'it'\\''s'"},
      {"$HOME*", "'$HOME*'"},
      {"", "''"},
  };
  for (const auto& c : kPosix) EXPECT_EQ(PosixShellWord(c.Text), c.Posix) << c.Text;

  // What SplitWindowsCommandLine reads back is the text, whatever quotes and backslashes it holds.
  for (const std::string text : {"C:\\frames\\hero_00_000.png", "C:\\my frames\\hero", "100%",
                                 "say \"hi\"", "ends in a\\", "a\\\\\"b\\", ""}) {
    // Exactly one argument is expected, so an empty text has to be quoted or the split would find
    // none. The leading wastool is taken as the program's name and dropped.
    const std::vector<TCommandArgument> expected = {{text, false}};
    EXPECT_EQ(SplitWindowsCommandLine("wastool " + WindowsShellWord(text)), expected) << text;
  }
  // Reading back cannot show that a plain path stays unquoted, since a quoted one would give the
  // same text.
  EXPECT_EQ(WindowsShellWord("C:\\frames\\hero_00_000.png"), "C:\\frames\\hero_00_000.png");
  // A wildcard after a quoted folder stays one for the program to expand.
  const std::vector<TCommandArgument> pattern = {{"C:\\my frames\\hero_*.png", true}};
  // The closing quote does not end the argument, so *.png joins it with its star outside quotes.
  EXPECT_EQ(
      SplitWindowsCommandLine("wastool " + WindowsShellWord("C:\\my frames\\hero_") + "*.png"),
      pattern);
}
