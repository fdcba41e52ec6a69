/*
 * Checks the reasons that folder arguments without usable sprites get. Each test builds folders in
 * a temporary place, and a child process without privileges collects them and returns the result
 * as text to compare.
 */
#include "tools/wastool/inputs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system_error.h"
#include "platform/testing/child_process.h"
#include "platform/testing/system_promises.h"
#include "tools/wastool/testing/wastool_test_support.h"

namespace fs = std::filesystem;
using namespace wastool_test;

namespace {

// The inputs that CollectInputs finds for paths, as the unprivileged user, one line an input:
// its path below temp and its error.
std::string Inputs(const TTempFolder& temp, const std::vector<std::string>& paths) {
  // Must come before the child starts, since the child drops its privileges and still has to reach
  // the folder.
  HandToUnprivilegedUser(temp.Path());
  return RunInChild(
      [&] {
        // In the tool's language.
        SetMessageLanguage(TMessageLanguage::English);
        std::string text;
        // Cuts off the temporary folder and the separator after it, which leaves names that are
        // the same on each run.
        for (const TInputFile& input : CollectInputs(paths))
          text += input.Path.substr(temp.Path().size() + 1) + ": " + input.Error + "\n";
        return text;
      },
      {.Unprivileged = true});
}

TEST(InputsTest, AnEmptyFolderArgumentGivesItsOwnReason) {
  TTempFolder temp;
  fs::create_directory(temp.Path("empty"));
  // This folder has a file but no sprite, and must give the same reason as a truly empty one.
  WriteText(temp.Path("notes/readme.txt"), "");
  EXPECT_EQ(Inputs(temp, {temp.Path("empty"), temp.Path("notes")}),
            "empty: no .was, .wap or .tcp file in this folder\n"
            "notes: no .was, .wap or .tcp file in this folder\n");
}

TEST(InputsTest, AnUnreadableFolderArgumentGivesItsOwnReason) {
  SKIP_WITHOUT(PermissionBits);
  TTempFolder temp;
  WriteText(temp.Path("closed/a.was"), "");
  fs::create_directory(temp.Path("empty"));
  fs::permissions(temp.Path("closed"), fs::perms::none);
  EXPECT_EQ(Inputs(temp, {temp.Path("closed"), temp.Path("empty")}),
            "closed: cannot read this folder: permission denied\n"
            "empty: no .was, .wap or .tcp file in this folder\n");
  // Restores access, without which the folder could not be listed for removal.
  fs::permissions(temp.Path("closed"), fs::perms(0755));
}

}  // namespace
