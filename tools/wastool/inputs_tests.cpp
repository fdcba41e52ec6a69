#include "tools/wastool/inputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/system_error.h"
#include "platform/testing/child_process.h"
#include "tools/wastool/testing/wastool_test_support.h"

namespace fs = std::filesystem;
using namespace wastool_test;

namespace {

TEST(InputsTest, AnUnreadableOrEmptyFolderArgumentGivesItsOwnReason) {
  TTempFolder temp;
  WriteText(temp.Path("closed/a.was"), "");
  fs::create_directory(temp.Path("empty"));
  ::chmod(temp.Path("closed").c_str(), 0);
  HandToUnprivilegedUser(temp.Path());
  // As the unprivileged user, one line an input.
  const std::string lines = RunInChild(
      [&] {
        // In the tool's language.
        SetMessageLanguage(TMessageLanguage::English);
        std::string text;
        for (const TInputFile& input : CollectInputs({temp.Path("closed"), temp.Path("empty")}))
          text += input.Path.substr(temp.Path().size() + 1) + ": " + input.Error + "\n";
        return text;
      },
      {.Unprivileged = true});
  EXPECT_EQ(lines,
            "closed: cannot read this folder: permission denied\n"
            "empty: no .was, .wap or .tcp file in this folder\n");
  ::chmod(temp.Path("closed").c_str(), 0755);
}

}  // namespace
