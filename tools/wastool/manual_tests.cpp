#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tools/wastool/commands.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;

namespace {

// A name as the manual page writes it, every hyphen escaped.
std::string InRoff(std::string_view name) {
  std::string text;
  for (char c : name) text += c == '-' ? std::string("\\-") : std::string(1, c);
  return text;
}

TEST(TManualPageTest, NamesEveryCommandAndOption) {
  const std::vector<uint8_t> bytes = ReadBytes(WASTOOL_MANUAL_PAGE);
  const std::string page(bytes.begin(), bytes.end());
  for (const TCommand* command : AllCommands()) {
    SCOPED_TRACE(command->Name());
    EXPECT_NE(page.find("\n.B " + std::string(command->Name()) + " "), std::string::npos);
    for (const TOption& option : command->Table.Options) {
      EXPECT_NE(page.find(InRoff(option.Name)), std::string::npos) << option.Name;
      if (!option.Alias.empty()) {
        EXPECT_NE(page.find(InRoff(option.Alias)), std::string::npos) << option.Alias;
      }
    }
  }
}

// The section of a page from its heading up to the next one.
std::string Section(const std::string& page, const std::string& heading) {
  const size_t start = page.find("\n.SH " + heading + "\n");
  if (start == std::string::npos) return "";
  const size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(TManualPageTest, HelpAndPagesGiveTheSameExitStatuses) {
  const TRunResult help = RunTool({"help"});
  ASSERT_EQ(help.Status, kExitOk);
  const std::vector<uint8_t> english = ReadBytes(WASTOOL_MANUAL_PAGE);
  const std::vector<uint8_t> chinese = ReadBytes(WASTOOL_CHINESE_MANUAL_PAGE);
  const std::string sections[] = {Section({english.begin(), english.end()}, "EXIT STATUS"),
                                  Section({chinese.begin(), chinese.end()}, "退出状态")};
  // Those of a finished run, then those of a run stopped by Ctrl+C (or Ctrl+Break), a hang-up
  // or a closed console, a closed pipe and kill.
  for (const char* status : {"0", "1", "2", "130", "129", "141", "143"}) {
    SCOPED_TRACE(status);
    const std::regex word(std::string("\\b") + status + "\\b");
    EXPECT_TRUE(std::regex_search(help.Out, word));
    for (const std::string& section : sections) EXPECT_TRUE(std::regex_search(section, word));
  }
  EXPECT_NE(help.Out.find("Ctrl+Break"), std::string::npos);
  for (const std::string& section : sections) {
    EXPECT_NE(section.find("Ctrl+Break"), std::string::npos);
  }
}

}  // namespace
