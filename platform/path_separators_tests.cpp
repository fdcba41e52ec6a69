#include "platform/path_separators.h"

#include <gtest/gtest.h>

#include "platform/testing/native_path.h"

namespace {

// Each '/' becomes the system's own separator, as std::filesystem writes it; nothing else changes.
TEST(NativeSeparators, SpellPathsAsTheSystemDoes) {
  const char* const paths[] = {"C:/用户 文件/龙.was",
                               "C:\\用户 文件/龙.was",
                               "//server/share/a.wap",
                               "hero.tcp",
                               "sub/",
                               "",
                               "a\\b"};
  for (const char* path : paths) EXPECT_EQ(NativeSeparators(path), NativePath(path)) << path;
}

}  // namespace
