/*
 * Checks the file layer's behaviour on Windows: Chinese names, sharing, file attributes, a full
 * disk and the wording of errors. Files are made in a temporary folder or on a small full disk,
 * changed through Save or WriteWholeFile, then read back. Failing saves are checked for the exact
 * message, the old content and, where a temporary file could remain, the folder's listing.
 */
#include <windows.h>
// Windows names its own call ReplaceFile too; here the name is the file layer's.
#undef ReplaceFile

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/folder_of.h"
#include "platform/folder_walk.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/testing/error_message.h"
#include "platform/testing/full_disk.h"
#include "platform/testing/temp_folder.h"
#include "platform/wide_text.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Saves text as one part through ReplaceFile. The span only views bytes, so bytes has to live
// until the call returns.
void Save(const std::string& path, const std::string& text) {
  const std::vector<uint8_t> bytes = Bytes(text);
  const std::span<const uint8_t> parts[] = {bytes};
  ReplaceFile(path, parts);
}

TEST(WindowsFiles, ChineseFileAndFolderNamesGoThroughEveryCall) {
  const TTempFolder temp;
  const std::string folder = temp.Path("精灵目录");
  std::filesystem::create_directory(PathOf(folder));
  const std::string file = folder + "\\龙.was";
  WriteWholeFile(file, Bytes("SP"));
  // The file exists by now, so this save replaces it, where the call before made it.
  Save(file, "SP2");
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(ReadWholeFile(file), Bytes("SP2"));
  // The capital extension must still be found by the mask in small letters.
  WriteWholeFile(folder + "\\四段换色.WPAL", Bytes("x"));
  EXPECT_EQ(ListFiles(folder, "*.wpal"), std::vector<std::string>{"四段换色.WPAL"});

  // The walk starts one folder higher, so the Chinese folder name appears in both the path and the
  // relative path.
  const std::vector<TFoundFile> found =
      WalkFolder(temp.Path(), [](const std::string& name) { return name == "龙.was"; });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Path, file);
  EXPECT_EQ(found[0].Relative, "精灵目录\\龙.was");
  EXPECT_EQ(found[0].Error, "");
}

TEST(WindowsFiles, SaveOfAFileAnotherProgramHoldsWithoutSharingFailsAndLeavesIt) {
  const TTempFolder temp;
  const std::string path = temp.Write("用着.was", "old");
  // Share mode 0 makes other opens for reading, writing or deleting fail until the handle is
  // closed. That is why the content is read back only after CloseHandle.
  const HANDLE held = ::CreateFileW(WideOf(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(MessageOf([&] { Save(path, "new"); }),
            "无法写入文件“" + path + "”：文件正被另一个程序使用");
  ::CloseHandle(held);
  EXPECT_EQ(ReadWholeFile(path), Bytes("old"));
  // The mask "*" would also show a temporary file left by the failed save.
  EXPECT_EQ(ListFiles(temp.Path(), "*"), std::vector<std::string>{"用着.was"});
}

TEST(WindowsFiles, AReadOnlyFileIsNeverReplaced) {
  const TTempFolder temp;
  const std::string path = temp.Write("只读.was", "old");
  // The attribute is taken off again at the end, since an ordinary delete refuses a read-only
  // file.
  ASSERT_TRUE(::SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(MessageOf([&] { Save(path, "new"); }), "无法创建文件“" + path + "”：文件是只读的");
  // Writing directly must be refused with the same message as saving.
  EXPECT_EQ(MessageOf([&] { WriteWholeFile(path, Bytes("new")); }),
            "无法创建文件“" + path + "”：文件是只读的");
  EXPECT_EQ(ReadWholeFile(path), Bytes("old"));
  ::SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, ReplacingKeepsTheFilesAttributes) {
  const TTempFolder temp;
  const std::string path = temp.Write("存档.was", "old");
  ASSERT_TRUE(
      ::SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
  Save(path, "new");
  EXPECT_EQ(ReadWholeFile(path), Bytes("new"));
  // Only the hidden attribute is checked: Windows sets the archive attribute on new files by
  // itself, so it would prove nothing.
  EXPECT_TRUE(::GetFileAttributesW(WideOf(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(WindowsFiles, OutputsOnAFullDiskFailAndLeaveNoFile) {
  const TFullDisk disk;
  // Without such a disk the test is skipped, with the reason given by Missing.
  if (!disk.Missing().empty()) GTEST_SKIP() << disk.Missing();
  const std::string saved = disk.Path("存档.was");
  // The old file is written before the disk is filled, while there is still room for it.
  WriteWholeFile(saved, Bytes("old"));
  disk.Fill();
  const std::string content(1 << 16, 'n');
  EXPECT_EQ(MessageOf([&] { Save(saved, content); }), "无法写入文件“" + saved + "”：磁盘空间不足");
  // A new name is tried as well: here the failed write must leave no file at all, which the
  // listing below confirms.
  const std::string made = disk.Path("新.tga");
  EXPECT_EQ(MessageOf([&] { WriteWholeFile(made, Bytes(content)); }),
            "无法写入文件“" + made + "”：磁盘空间不足");
  EXPECT_EQ(ReadWholeFile(saved), Bytes("old"));
  EXPECT_EQ(ListFiles(disk.Folder(), "*"), std::vector<std::string>{"存档.was"});
}

TEST(WindowsFiles, ErrorsNameTheCauseInChinese) {
  const TTempFolder temp;
  // The folder itself is missing, so reading fails on opening and writing fails on creating; each
  // message names its own action.
  const std::string missing = temp.Path("无此目录\\龙.was");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(missing); }),
            "无法打开文件“" + missing + "”：文件或文件夹不存在");
  EXPECT_EQ(MessageOf([&] { WriteWholeFile(missing, Bytes("x")); }),
            "无法创建文件“" + missing + "”：文件或文件夹不存在");
  // The message speaks of reading, not opening, because ReadWholeFile recognises a folder before
  // it opens anything.
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(temp.Path()); }),
            "无法读取文件“" + temp.Path() + "”：这是一个文件夹");
}

TEST(WindowsFiles, EitherSeparatorEndsAFolder) {
  // The last separator of either kind ends the folder: "a/b\c" gives "a/b\" and "a\b/c" gives
  // "a\b/". A bare name has no folder part.
  const std::pair<const char*, const char*> folders[] = {
      {"C:\\精灵\\龙.was", "C:\\精灵\\"},
      {"a/b\\c", "a/b\\"},
      {"a\\b/c", "a\\b/"},
      {"\\\\server\\share\\x", "\\\\server\\share\\"},
      {"name.was", ""}};
  for (const auto& [path, folder] : folders) EXPECT_EQ(FolderOf(path), folder) << path;
}

}  // namespace
