/*
 * Tests the helpers that other tests rest on: temporary folders, MessageOf and the starting of
 * programs. The folder cases check the disk through std::filesystem and Contents rather than
 * through TTempFolder alone. The program case has a shell print its variables to a file and
 * compares that text once the shell has ended.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/testing/error_message.h"
#include "platform/testing/program_run.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as "", just like an empty one, so an empty result does not
// show that the file exists.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TempFolder, IsFreshEmptyAndGoesWithEverythingInIt) {
  // Keeps the path after the inner block has destroyed the folder, to check that it is gone.
  std::string kept;
  {
    TTempFolder a, b;
    EXPECT_NE(a.Path(), b.Path());
    // Windows gives the temporary folder with a trailing separator.
    EXPECT_EQ(fs::path(a.Path()).parent_path(), (fs::temp_directory_path() / "").parent_path());
    ASSERT_TRUE(fs::is_directory(a.Path()));
    EXPECT_TRUE(fs::is_empty(a.Path()));
    EXPECT_EQ(a.Path("x.was"), (fs::path(a.Path()) / "x.was").string());
    EXPECT_FALSE(fs::exists(a.Path("x.was")));  // naming makes nothing

    // A file two levels down makes the destructor remove a whole tree, which removing an empty
    // folder would not do.
    fs::create_directories(a.Path("sub/deeper"));
    a.Write("sub/deeper/f", "data");
    kept = a.Path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(TempFolder, WriteReplacesTheFileWithExactlyTheBytes) {
  TTempFolder folder;
  // Longer than the four bytes written next, so any old content left behind would show.
  const std::string path = folder.Write("f.bin", "a much longer first content");
  EXPECT_EQ(path, folder.Path("f.bin"));
  // The zero shows that writing does not stop at a NUL, and 0xFF is not valid UTF-8.
  const uint8_t bytes[] = {'S', 'P', 0, 0xFF};
  EXPECT_EQ(folder.Write("f.bin", bytes), path);
  // The length is given because the literal holds a NUL: without it the string would be just "SP".
  EXPECT_EQ(Contents(path), std::string("SP\0\xFF", 4));
  folder.Write("f.bin", "");
  EXPECT_EQ(fs::file_size(path), 0u);
  // Write does not make missing folders on the way.
  EXPECT_THROW(folder.Write("no/such/f.bin", "x"), std::runtime_error);
}

TEST(MessageOf, GivesTheExceptionMessageOrNothingAndPassesOtherErrorsOn) {
  EXPECT_EQ(MessageOf([] { throw Exception("错误的文件标识！"); }), "错误的文件标识！");
  EXPECT_EQ(MessageOf([] {}), "");
  EXPECT_THROW(MessageOf([] { throw std::runtime_error("other"); }), std::runtime_error);
}

// A started program sees the caller's environment with the changes made, and the caller keeps its
// own.
TEST(StartProgram, ChangesTheEnvironmentForTheProgramAlone) {
  SKIP_WITHOUT(ChildProcesses);
  TTempFolder temp;
  // ${HOME-removed} prints "removed" only if HOME is unset, so a HOME merely left empty would fail
  // the case. The value "a b=c" shows that a space and a second '=' pass through whole.
  const TProgramStart start{
      .Args = {"-c", R"(printf '%s|%s|%s' "$VISTEL_SET" "${HOME-removed}" "$PATH")"},
      .ErrPath = temp.Path("err.txt"),
      .OutPath = temp.Path("out.txt"),
      .Environment = {{"VISTEL_SET", "a b=c"}, {"HOME", std::nullopt}}};
  EXPECT_EQ(WaitForProgram(StartProgram("/bin/sh", start)), 0);
  // PATH is not among the changes, so the program must see the test's own value.
  const char* path = std::getenv("PATH");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(Contents(temp.Path("out.txt")), std::string("a b=c|removed|") + path);
  // The change went only into the list handed to execve; this holds as long as the test run itself
  // does not set VISTEL_SET.
  EXPECT_EQ(std::getenv("VISTEL_SET"), nullptr);
}

}  // namespace
