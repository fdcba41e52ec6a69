/*
 * Runs WalkFolder over small trees and compares the whole result as text, so order, paths and
 * reasons are checked together. The tree is built with File and Link, then handed to the
 * unprivileged user, in whose child process the walk runs. That user matters for the locked
 * folder, which root could read.
 */
#include "platform/folder_walk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/path_text.h"
#include "platform/testing/child_process.h"
#include "platform/testing/native_path.h"
#include "platform/testing/posix_files.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

bool SpriteName(const std::string& name) {
  return name.ends_with(".was") || name.ends_with(".wap") || name.ends_with(".tcp");
}

class FolderWalkTest : public testing::Test {
 protected:
  // WalkFolder as the unprivileged user, one line an entry: "path relative" or "path: error".
  std::string Walked(const std::string& root) const {
    HandToUnprivilegedUser(temp_.Path());
    return RunInChild(
        [&] {
          std::string lines;
          for (const TFoundFile& found : WalkFolder(root, SpriteName)) {
            // Cuts off the temporary folder and the separator after it, so the expected text does
            // not depend on where that folder lies.
            lines += found.Path.substr(temp_.Path().size() + 1);
            lines += found.Error.empty() ? " " + found.Relative : ": " + found.Error;
            lines += '\n';
          }
          return lines;
        },
        {.Unprivileged = true});
  }
  // An empty file, its folders made.
  void File(const std::string& name) const {
    fs::create_directories(PathOf(temp_.Path(name)).parent_path());
    temp_.Write(name, "");
  }
  void Link(const std::string& target, const std::string& name) const {
    // The target is stored as given and resolved from the link's own folder.
    fs::create_symlink(target, temp_.Path(name));
  }

  TTempFolder temp_;
};

TEST_F(FolderWalkTest, ListsTheSpriteFilesBelowTheFolderInOrder) {
  File("d/a.was");
  File("d/sub/b.wap");
  // A folder with a sprite's name must be entered, not listed or reported.
  File("d/folder.was/c.tcp");
  File("d/notes.txt");
  File("d/Z.was");
  fs::create_directory(PathOf(temp_.Path("d/empty")));
  // Z.was comes first because the walk sorts by bytes, capitals before small letters. The empty
  // folder and notes.txt leave no line.
  EXPECT_EQ(Walked(temp_.Path("d")), NativePath("d/Z.was Z.was\n"
                                                "d/a.was a.was\n"
                                                "d/folder.was/c.tcp folder.was/c.tcp\n"
                                                "d/sub/b.wap sub/b.wap\n"));
}

TEST_F(FolderWalkTest, FollowsLinksOnceAndReportsEveryEntryItCannotFollow) {
  SKIP_WITHOUT(SymbolicLinks);
  SKIP_WITHOUT(Fifos);
  SKIP_WITHOUT(PermissionBits);
  File("d/a.was");
  File("d/sub/b.wap");
  File("d/folder.was/c.tcp");
  File("d/locked/hidden.was");
  File("elsewhere/e.was");
  File("d/notes.txt");
  Link("missing.was", "d/dangling.was");
  // This name is not a wanted one, yet it is reported: where the link leads is unknown, so it
  // might have been a folder.
  Link("missing", "d/gone");
  // The link names itself, so the system gives up following it.
  Link("loop.was", "d/loop.was");
  // This link and "up" both lead back to d, which is already visited, so neither adds a line.
  Link(".", "d/self");
  Link("..", "d/sub/up");
  // "sub" sorts before "twice", so the folder is walked under its own name and the link adds
  // nothing.
  Link("sub", "d/twice");
  // From d/sub this leads to the folder beside d, whose file is listed by the path through the
  // link.
  Link("../../elsewhere", "d/sub/out");
  MakeFifo(temp_.Path("d/pipe.was"));
  // With no permissions the folder can be identified but not listed, so hidden.was never shows.
  fs::permissions(temp_.Path("d/locked"), fs::perms::none);
  EXPECT_EQ(Walked(temp_.Path("d")),
            "d/a.was a.was\n"
            "d/dangling.was: cannot follow this link: 文件或文件夹不存在\n"
            "d/folder.was/c.tcp folder.was/c.tcp\n"
            "d/gone: cannot follow this link: 文件或文件夹不存在\n"
            "d/locked: cannot read this folder: 没有访问权限\n"
            "d/loop.was: cannot follow this link: 符号链接的层数太多\n"
            "d/pipe.was: not a regular file\n"
            "d/sub/b.wap sub/b.wap\n"
            "d/sub/out/e.was sub/out/e.was\n");
  // Permissions are given back because the locked folder could not be emptied without them.
  fs::permissions(temp_.Path("d/locked"), fs::perms(0755));
}

}  // namespace
