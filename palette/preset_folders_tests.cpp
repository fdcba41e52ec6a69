/*
 * Builds two roots in a temporary folder and adds folders and files to them step by step, checking
 * which root the lookup picks. The second root is filled before the first, so that the next step
 * shows the first one taking over. One test also changes the working folder, and the last checks
 * the real roots.
 */
#include "palette/preset_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Two roots, first and second, in a fresh folder.
class PresetRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"first", "second"}) {
      fs::create_directory(PathOf(temp_.Path(name)));
      // The lookup joins root and name as text, so the separator has to be part of the root.
      roots_.push_back(temp_.Path(name) + kPathSeparator);
    }
  }
  void MakeFolder(int root, const std::string& name) {
    fs::create_directories(PathOf(roots_[root] + name));
  }
  void MakeFile(int root, const std::string& path) {
    const fs::path file = PathOf(roots_[root] + path);
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }

  TTempFolder temp_;
  std::vector<std::string> roots_;
};

TEST_F(PresetRootsTest, FolderComesFromTheFirstRootThatHoldsIt) {
  const std::string name = "梦幻调色板";
  EXPECT_EQ(PresetFolder(name, roots_), roots_[0] + name) << "held by none: beside the program";
  MakeFolder(1, name);
  EXPECT_EQ(PresetFolder(name, roots_), roots_[1] + name);
  MakeFolder(0, name);
  EXPECT_EQ(PresetFolder(name, roots_), roots_[0] + name);
  // A file of that name is no folder.
  MakeFile(0, "大话调色板");
  MakeFolder(1, "大话调色板");
  EXPECT_EQ(PresetFolder("大话调色板", roots_), roots_[1] + "大话调色板");
}

TEST_F(PresetRootsTest, RelativeFileMissingHereIsLookedUpInTheRoots) {
  const std::string preset = "梦幻调色板/四段换色.wpal";
  EXPECT_EQ(FindPresetFile(preset, roots_), preset) << "found nowhere: as given";
  MakeFile(1, preset);
  EXPECT_EQ(FindPresetFile(preset, roots_), roots_[1] + preset);
  MakeFile(0, preset);
  EXPECT_EQ(FindPresetFile(preset, roots_), roots_[0] + preset);
  // A folder of that name is no file.
  MakeFolder(0, "a.wpal");
  MakeFile(1, "a.wpal");
  EXPECT_EQ(FindPresetFile("a.wpal", roots_), roots_[1] + "a.wpal");
  // An absolute path is never looked up.
  const std::string absolute = temp_.Path("missing.wpal");
  // Puts a file where joining root and absolute path would lead, so the lookup would find it if it
  // did not stop at absolute paths.
  MakeFile(0, TextOf(PathOf(absolute).relative_path()));
  EXPECT_EQ(FindPresetFile(absolute, roots_), absolute);
}

TEST_F(PresetRootsTest, FileFoundFromTheWorkingFolderWins) {
  const std::string preset = "梦幻调色板/四段换色.wpal";
  MakeFile(0, preset);
  const fs::path before = fs::current_path();
  fs::current_path(PathOf(temp_.Path()));
  temp_.Write("here.wpal", "x");
  fs::create_directories(PathOf(temp_.Path("梦幻调色板")));
  temp_.Write(preset, "x");
  // Both lookups run before the working folder is put back, since the relative paths resolve
  // against it. It belongs to the whole process, so leaving it changed would affect later tests.
  const std::string found = FindPresetFile(preset, roots_);
  const std::string here = FindPresetFile("here.wpal", roots_);
  fs::current_path(before);
  EXPECT_EQ(found, preset);
  EXPECT_EQ(here, "here.wpal");
}

TEST(PresetRoots, BesideTheProgramThenTheDataFolderBesideItsFolder) {
  const std::array<std::string, 2> roots = PresetRoots();
  EXPECT_EQ(roots[0], ProgramFolder());
  // ProgramFolder() ends in a separator, so this first parent_path() just removes it. A program in
  // /usr/bin/ gives /usr/bin here and /usr/share/vistel/ below.
  const fs::path program = PathOf(ProgramFolder()).parent_path();
  EXPECT_EQ(roots[1], TextOf(program.parent_path() / "share" / "vistel" / ""));
}

}  // namespace
