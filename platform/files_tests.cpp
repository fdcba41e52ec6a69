/*
 * Exercises the file layer on real files in a temporary folder: reading, replacing, listing and
 * finding the program's own folder. The fixture's helpers take names relative to that folder and
 * go through ReadWholeFile and ReplaceFile, so most checks cover the round trip. Tests that need
 * links, FIFOs, permission bits or case-sensitive names first ask SKIP_WITHOUT. Counting the
 * folder's entries shows whether a save left a temporary file.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/path_text.h"
#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"
#include "platform/testing/native_path.h"
#include "platform/testing/posix_files.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) const {
    folder_.Write(name, bytes);
  }
  std::string Read(const std::string& name) const {
    const auto bytes = ReadWholeFile(Path(name));
    return std::string(bytes.begin(), bytes.end());
  }
  // Saves text as a single part. The span only views text, which outlives the call.
  void Replace(const std::string& name, const std::string& text) const {
    const std::span<const uint8_t> parts[] = {
        {reinterpret_cast<const uint8_t*>(text.data()), text.size()}};
    ReplaceFile(Path(name), parts);
  }
  // Counts the direct entries of the temporary folder, subfolders included but not what they hold.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(PathOf(folder_.Path())), {}));
  }
  fs::perms Permissions(const std::string& name) const {
    return fs::status(PathOf(Path(name))).permissions();
  }
  void SetPermissions(const std::string& name, fs::perms perms) const {
    fs::permissions(PathOf(Path(name)), perms);
  }

  TTempFolder folder_;
};

TEST_F(FilesTest, ReadsWholeFileAndNamesMissingOne) {
  // The length 4 is given because the text holds a zero byte, where a plain C string would end.
  Write("a.bin", std::string("SP\0\x0c", 4));
  EXPECT_EQ(Read("a.bin"), std::string("SP\0\x0c", 4));
  Write("empty", "");
  EXPECT_EQ(Read("empty"), "");
  const std::string missing = Path("nope.was");
  const std::string message = MessageOf([&] { ReadWholeFile(missing); });
  EXPECT_NE(message.find(missing), std::string::npos) << message;
  // A folder must be refused with a message naming it, not read as empty.
  EXPECT_NE(MessageOf([&] { ReadWholeFile(folder_.Path()); }).find(folder_.Path()),
            std::string::npos);
}

TEST_F(FilesTest, AFifoIsRefusedAtOnceWithoutWaitingForAWriter) {
  SKIP_WITHOUT(Fifos);
  // Nobody opens this pipe for writing, so an open that waited would hang the test.
  MakeFifo(Path("pipe.was"));
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(Path("pipe.was")); }),
            "无法读取文件“" + Path("pipe.was") + "”：这不是普通文件");
}

TEST_F(FilesTest, ReplaceWritesPartsInOrder) {
  Write("x.was", "old content");
  const uint8_t a[] = {'n', 'e'};
  const uint8_t b[] = {'w'};
  // The empty middle part must add nothing and not end the writing: "ne", "" and "w" give "new".
  const std::span<const uint8_t> parts[] = {a, {}, b};
  ReplaceFile(Path("x.was"), parts);
  EXPECT_EQ(Read("x.was"), "new");
  EXPECT_EQ(EntryCount(), 1u);  // no temporary left

  // The same parts at a name that does not exist make a new file.
  ReplaceFile(Path("fresh.was"), parts);
  EXPECT_EQ(Read("fresh.was"), "new");
}

TEST_F(FilesTest, ReplaceKeepsPermissionBits) {
  SKIP_WITHOUT(PermissionBits);
  Write("x.was", "old content");
  // 0640 differs from the 0644 a new file gets under the common umask 022, so equal bits
  // afterwards show they were carried over.
  SetPermissions("x.was", fs::perms(0640));
  Replace("x.was", "new");
  EXPECT_EQ(Read("x.was"), "new");
  EXPECT_EQ(Permissions("x.was"), fs::perms(0640));
}

TEST_F(FilesTest, FailedReplaceLeavesNothingBehind) {
  // The parent folder does not exist, so not even a temporary file can be made.
  const std::string target = Path("missing_folder/x.was");
  const uint8_t a[] = {1};
  const std::span<const uint8_t> parts[] = {a};
  const std::string message = MessageOf([&] { ReplaceFile(target, parts); });
  EXPECT_NE(message.find(target), std::string::npos) << message;
  EXPECT_EQ(EntryCount(), 0u);

  // A folder in the target's place: the rename fails, the temporary file goes.
  fs::create_directory(PathOf(Path("taken")));
  EXPECT_NE(MessageOf([&] { ReplaceFile(Path("taken"), parts); }), "");
  // The one entry is the folder "taken" itself.
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, ReplaceThroughALinkKeepsTheLink) {
  SKIP_WITHOUT(SymbolicLinks);
  Write("real.was", "old");
  // The link's target is relative and is resolved from the link's own folder.
  fs::create_symlink("real.was", Path("link.was"));
  Replace("link.was", "new");
  EXPECT_TRUE(fs::is_symlink(Path("link.was")));
  EXPECT_EQ(Read("real.was"), "new");
  // Two entries are the link and its target; a third would be a leftover.
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FilesTest, ReplaceKeepsHardLinksByRewritingInPlaceWhatIsNoLonger) {
  SKIP_WITHOUT(HardLinks);
  Write("a.was", "0123456789");
  fs::create_hard_link(Path("a.was"), Path("b.was"));
  // 8 bytes fit into the 10 there. Reading them through b.was shows that the shared inode was
  // written, and that the old tail "89" is gone.
  Replace("a.was", "abcdefgh");
  EXPECT_EQ(Read("b.was"), "abcdefgh");
  EXPECT_EQ(fs::hard_link_count(Path("a.was")), 2u);

  // 24 bytes do not fit into the 8 now there, so the save must fail before it touches either name.
  const std::string message = MessageOf([&] { Replace("a.was", "far longer than the file"); });
  EXPECT_NE(message.find("“" + Path("a.was") + "”：文件另有硬链接"), std::string::npos) << message;
  EXPECT_EQ(Read("b.was"), "abcdefgh");
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FilesTest, AWritableFileInAFolderThatIsNotIsRewrittenInPlace) {
  SKIP_WITHOUT(PermissionBits);
  fs::create_directory(Path("locked"));
  Write("locked/x.was", "0123456789");
  SetPermissions("locked/x.was", fs::perms(0640));
  HandToUnprivilegedUser(folder_.Path());
  // 0555 lets the folder be listed and entered but no entry be made in it, which rules out a new
  // file taking the old one's place.
  SetPermissions("locked", fs::perms(0555));
  const TChildOptions unprivileged{.Unprivileged = true};
  // The save runs in an unprivileged child because root passes these permission checks. 10 bytes
  // over 10 is the limit case: equal length is still allowed.
  EXPECT_EQ(MessageInChild([&] { Replace("locked/x.was", "abcdefghij"); }, unprivileged), "");
  EXPECT_EQ(Read("locked/x.was"), "abcdefghij");
  EXPECT_EQ(Permissions("locked/x.was"), fs::perms(0640));

  // 20 bytes over 10 is refused, and the message gives the folder as the reason, not hard links.
  const std::string message =
      MessageInChild([&] { Replace("locked/x.was", "longer than the file"); }, unprivileged);
  EXPECT_NE(message.find("文件所在的文件夹不可写"), std::string::npos) << message;
  EXPECT_EQ(Read("locked/x.was"), "abcdefghij");
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("locked")), {}), 1);
  // Without write permission on the folder an ordinary user could not delete the file in it.
  SetPermissions("locked", fs::perms(0755));
}

TEST_F(FilesTest, ListsMatchingRegularFilesByNameSorted) {
  for (const char* name : {"b.wpal", "a.wpal", "C.WPAL", "d.wpal.bak", "e.txt"}) Write(name, "");
  // A folder whose name fits the mask must be left out of the list.
  fs::create_directory(PathOf(Path("f.wpal")));
  const struct {
    const char* Mask;
    std::vector<std::string> Expected;
  } cases[] = {
      {"*.wpal", {"a.wpal", "b.wpal", "C.WPAL"}},
      {"*.WPAL", {"a.wpal", "b.wpal", "C.WPAL"}},
      {"B*", {"b.wpal"}},
      {"*.TXT", {"e.txt"}},
      {"*.was", {}},
  };
  // C.WPAL comes last only because case is ignored; in byte order 'C' would precede 'a'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    EXPECT_EQ(ListFiles(folder_.Path(), c.Mask), c.Expected);
  }
  // An absent folder gives an empty list, not an exception.
  EXPECT_TRUE(ListFiles(Path("absent"), "*.wpal").empty());
  EXPECT_TRUE(FileExists(Path("a.wpal")));
  EXPECT_FALSE(FileExists(Path("f.wpal")));
  EXPECT_FALSE(FileExists(Path("zzz")));
}

TEST_F(FilesTest, ListsNamesEqualButForCaseInByteOrder) {
  SKIP_WITHOUT(CaseSensitiveNames);
  for (const char* name : {"b.wpal", "a.wpal", "B.Wpal"}) Write(name, "");
  // B.Wpal and b.wpal fold to the same name, so bytes decide: 'B' is 0x42 and 'b' is 0x62.
  EXPECT_EQ(ListFiles(folder_.Path(), "*.wpal"),
            (std::vector<std::string>{"a.wpal", "B.Wpal", "b.wpal"}));
  EXPECT_EQ(ListFiles(folder_.Path(), "b*"), (std::vector<std::string>{"B.Wpal", "b.wpal"}));
}

TEST(ProgramFolder, EndsWithSeparatorAndHoldsThisProgram) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(std::string(1, folder.back()), NativePath("/"));
  // Finding the test program there shows that the folder is the program's own.
  EXPECT_TRUE(FileExists(folder + PLATFORM_TESTS_FILE));
}

}  // namespace
