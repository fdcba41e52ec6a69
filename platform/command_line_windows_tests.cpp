// The command line split as Windows' own call splits it.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "platform/wide_text.h"

namespace {

// The texts of CommandLineToArgvW's arguments after the program's name.
std::vector<std::string> SplitByWindows(const std::string& line) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(WideOf(line).c_str(), &count);
  std::vector<std::string> texts;
  for (int i = 1; wide != nullptr && i < count; ++i) texts.push_back(Utf8Of(wide[i]));
  ::LocalFree(wide);
  return texts;
}

TEST(SplitWindowsCommandLineTest, GivesTheTextsOfCommandLineToArgvW) {
  const char* lines[] = {
      "w.exe",
      "w.exe  a\tb ",
      "\"C:\\a b\\w.exe\"info \"\"",
      "w.exe \"a b\" c\" \"d \"\"",
      "w.exe a\\\"b a\\\\\"b c\" a\\\\\\\"b a\\\\\\\\\"b\"",
      "w.exe \"a\\\\\" b\\ c\\\\",
      "w.exe \"a\"\"b c\" \"\"\"a\" \"\"\"\" \"\"\"\"\" x",
      "w.exe \"a\"\"\"b\" \"a\\\"\"b\" \"open at the end",
      "w.exe 拆\\*.png \"拆 开\"\\*.png 龙?.was --preset 梦*",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::vector<std::string> texts;
    for (const TCommandArgument& argument : SplitWindowsCommandLine(line))
      texts.push_back(argument.Text);
    EXPECT_EQ(texts, SplitByWindows(line));
  }
}

}  // namespace
