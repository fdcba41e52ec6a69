/*
 * Checks that a backslash ends the folder part of a path just as a slash does, first on plain
 * strings and then by exporting from a folder whose own name has a dot.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/path_text.h"
#include "platform/testing/temp_folder.h"
#include "sprite/image_names.h"
#include "sprite/testing/fixtures.h"
#include "sprite/was.h"

using namespace sprite_test;

namespace {

TEST(WindowsTgaNames, EitherSeparatorEndsTheFolder) {
  const std::pair<const char*, const char*> bases[] = {
      {"art.old\\hero", "art.old\\hero"},         {"art.old\\h.wap", "art.old\\h"},
      {"C:\\精灵.d\\龙", "C:\\精灵.d\\龙"},       {"art.old/hero", "art.old/hero"},
      {"art.old/x.y\\hero", "art.old/x.y\\hero"}, {"a\\b.c/hero.was", "a\\b.c/hero"}};
  for (const auto& [path, base] : bases) EXPECT_EQ(ImageBaseName(path), base) << path;
}

TEST(WindowsTgaNames, ImagesOfAFileWithoutExtensionGoInItsFolder) {
  const TTempFolder temp;
  const std::string folder = temp.Path("art.old");
  std::filesystem::create_directory(PathOf(folder));
  TWasFile file;
  // "hero" has no dot, so the path's last dot is the one in "art.old", and a cut there would lose
  // the folder. The single entry counted at the end is "art.old" itself.
  file.LoadFromMemory(OneImageFile(MakeImage(2, 2, 0, 0, {32, 1})), folder + "\\hero");
  file.ExportTga();
  EXPECT_TRUE(std::filesystem::exists(PathOf(folder + "\\hero0000.tga")));
  // None beside the folder, named after its first part ("art0000.tga").
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf(temp.Path())), {}), 1);
}

}  // namespace
