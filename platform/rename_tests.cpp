/*
 * Holds RenameNoReplace and its fallbacks to one contract by running the same expectations over
 * each entry of RenameWays. Each pass gets its own TTempFolder, so files moved by one way cannot
 * affect the next. Results are checked both as returned error numbers and as what the names hold
 * afterwards.
 */
#include "platform/rename.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"
#include "platform/testing/rename_ways.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The rename and each of its fallbacks keep an existing file and move the new one otherwise.
TEST(RenameNoReplaceTest, NeverReplacesAndOtherwiseMoves) {
  for (const TRenameWay& way : RenameWays()) {
    SCOPED_TRACE(way.Name);
    TTempFolder folder;
    const std::string from = folder.Write(".new", "new");
    const std::string taken = folder.Write("taken", "old");
    EXPECT_EQ(way.Rename(from, taken), EEXIST);
    EXPECT_EQ(Read(taken), "old");
    EXPECT_EQ(Read(from), "new");

    EXPECT_EQ(way.Rename(from, folder.Path("free")), 0);
    EXPECT_EQ(Read(folder.Path("free")), "new");
    EXPECT_FALSE(fs::exists(from));

    // The rename above took from away, so the source is missing here. The target must be an unused
    // name: RenameAfterCheck looks at it first and would return EEXIST for "free".
    EXPECT_EQ(way.Rename(from, folder.Path("other")), ENOENT);
  }
}

TEST(RenameNoReplaceTest, ADanglingLinkIsAnExistingName) {
  SKIP_WITHOUT(SymbolicLinks);
  for (const TRenameWay& way : RenameWays()) {
    SCOPED_TRACE(way.Name);
    TTempFolder folder;
    const std::string from = folder.Write(".new", "new");
    // "nowhere" does not exist, so a check that followed the link would take the name as free.
    fs::create_symlink("nowhere", folder.Path("dangling"));
    EXPECT_EQ(way.Rename(from, folder.Path("dangling")), EEXIST);
    EXPECT_TRUE(fs::is_symlink(folder.Path("dangling")));
    EXPECT_EQ(Read(from), "new");
  }
}

}  // namespace
