#include <gtest/gtest.h>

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
    SCOPED_TRACE(command->Name);
    EXPECT_NE(page.find("\n.B " + std::string(command->Name) + " "), std::string::npos);
    for (const TOptionDef& option : command->Options) {
      EXPECT_NE(page.find(InRoff(option.Name)), std::string::npos) << option.Name;
      if (!option.Alias.empty()) {
        EXPECT_NE(page.find(InRoff(option.Alias)), std::string::npos) << option.Alias;
      }
    }
  }
}

}  // namespace
