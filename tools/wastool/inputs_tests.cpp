#include "tools/wastool/inputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/testing/child_process.h"
#include "tools/wastool/testing/wastool_test_support.h"

namespace fs = std::filesystem;
using namespace wastool_test;

namespace {

class InputsTest : public testing::Test {
 protected:
  // CollectInputs as the unprivileged user, one line an input: "path relative" or "path: error".
  std::string Collected(const std::string& root) const {
    HandToUnprivilegedUser(temp_.Path());
    return RunInChild(
        [&] {
          std::string lines;
          for (const TInputFile& input : CollectInputs({root})) {
            lines += input.Path.substr(temp_.Path().size() + 1);
            lines += input.Error.empty() ? " " + input.Relative : ": " + input.Error;
            lines += '\n';
          }
          return lines;
        },
        {.Unprivileged = true});
  }
  void Link(const std::string& target, const std::string& name) const {
    fs::create_symlink(target, temp_.Path(name));
  }

  TTempFolder temp_;
};

TEST_F(InputsTest, AWalkFollowsLinksOnceAndReportsEveryEntryItCannotFollow) {
  WriteText(temp_.Path("d/a.was"), "");
  WriteText(temp_.Path("d/sub/b.wap"), "");
  WriteText(temp_.Path("d/folder.was/c.tcp"), "");
  WriteText(temp_.Path("d/locked/hidden.was"), "");
  WriteText(temp_.Path("elsewhere/e.was"), "");
  WriteText(temp_.Path("d/notes.txt"), "");
  Link("missing.was", "d/dangling.was");
  Link("missing", "d/gone");
  Link("loop.was", "d/loop.was");
  Link(".", "d/self");
  Link("..", "d/sub/up");
  Link("sub", "d/twice");
  Link("../../elsewhere", "d/sub/out");
  ASSERT_EQ(::mkfifo(temp_.Path("d/pipe.was").c_str(), 0644), 0);
  ::chmod(temp_.Path("d/locked").c_str(), 0);
  EXPECT_EQ(Collected(temp_.Path("d")),
            "d/a.was a.was\n"
            "d/dangling.was: cannot follow this link: 文件或文件夹不存在\n"
            "d/folder.was/c.tcp folder.was/c.tcp\n"
            "d/gone: cannot follow this link: 文件或文件夹不存在\n"
            "d/locked: cannot read this folder: 没有访问权限\n"
            "d/loop.was: cannot follow this link: 符号链接的层数太多\n"
            "d/pipe.was: not a regular file\n"
            "d/sub/b.wap sub/b.wap\n"
            "d/sub/out/e.was sub/out/e.was\n");
  ::chmod(temp_.Path("d/locked").c_str(), 0755);
}

TEST_F(InputsTest, AnUnreadableFolderArgumentGivesItsOwnReason) {
  WriteText(temp_.Path("closed/a.was"), "");
  fs::create_directory(temp_.Path("empty"));
  ::chmod(temp_.Path("closed").c_str(), 0);
  EXPECT_EQ(Collected(temp_.Path("closed")), "closed: cannot read this folder: 没有访问权限\n");
  EXPECT_EQ(Collected(temp_.Path("empty")), "empty: no .was, .wap or .tcp file in this folder\n");
  ::chmod(temp_.Path("closed").c_str(), 0755);
}

}  // namespace
