/*
 * Checks the wording of error numbers, of failed file operations and of std::error_code in both
 * languages. The message language is shared by the whole process, so each test that switches to
 * English sets Chinese again at its end, and the first test counts on Chinese at its start.
 */
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>

#include "platform/testing/error_message.h"
#include "platform/testing/system_codes.h"

namespace {

TEST(SystemErrorText, NamesCommonCausesInTheMessageLanguageAndOthersWithTheSystemsText) {
  // The texts are written out here again, so a change of wording in the table has to be made here
  // too.
  const struct {
    int Error;
    const char* Chinese;
    const char* English;
  } kCommon[] = {{ENOENT, "文件或文件夹不存在", "no such file or folder"},
                 {EACCES, "没有访问权限", "permission denied"},
                 {ENOSPC, "磁盘空间不足", "the disk is full"},
                 {EROFS, "磁盘是只读的", "the disk is read-only"},
                 {EISDIR, "这是一个文件夹", "it is a folder"},
                 {ENOTDIR, "路径中有一项不是文件夹", "a part of the path is not a folder"},
                 {ELOOP, "符号链接的层数太多", "too many levels of symbolic links"},
                 {EFBIG, "文件太大", "the file is too large"},
                 {ENAMETOOLONG, "文件名太长", "the file name is too long"},
                 {EMFILE, "打开的文件太多", "too many open files"},
                 {EIO, "输入输出错误", "input/output error"}};
  for (const auto& cause : kCommon) {
    SCOPED_TRACE(cause.Error);
    EXPECT_EQ(SystemErrorText(cause.Error), cause.Chinese);
    SetMessageLanguage(TMessageLanguage::English);
    EXPECT_EQ(SystemErrorText(cause.Error), cause.English);
    // The next cause is checked in Chinese first.
    SetMessageLanguage(TMessageLanguage::Chinese);
  }
  // ENOTTY has no row in the table, so the system's own text is expected, followed by its number,
  // which is 25 on Linux.
  EXPECT_EQ(SystemErrorText(ENOTTY), std::string(std::strerror(ENOTTY)) + "（错误 25）");
  // Runs the whole chain: ENOSPC becomes a cause, the cause joins the action and path, and the
  // exception carries the sentence.
  EXPECT_EQ(MessageOf([] { ThrowFileError(TFileAction::Write, "a/b.tga", ENOSPC); }),
            "无法写入文件“a/b.tga”：磁盘空间不足");
  SetMessageLanguage(TMessageLanguage::English);
  EXPECT_EQ(SystemErrorText(ENOTTY), std::string(std::strerror(ENOTTY)) + " (error 25)");
  EXPECT_EQ(MessageOf([] { ThrowFileError(TFileAction::Write, "a/b.tga", ENOSPC); }),
            "cannot write \"a/b.tga\": the disk is full");
  SetMessageLanguage(TMessageLanguage::Chinese);
}

TEST(SystemErrorText, TheStandardLibrarysFileErrorsAreWordedAsTheSystemCallsAre) {
  // What std::filesystem reports for a folder made or a file removed on a read-only disk.
  const std::error_code kCodes[] = {std::make_error_code(std::errc::read_only_file_system),
                                    ReadOnlyDiskSystemError()};
  SetMessageLanguage(TMessageLanguage::English);
  // One code is of the generic category and the other comes from the system; both must reduce to
  // EROFS to get this text.
  for (const std::error_code& code : kCodes) {
    SCOPED_TRACE(code.category().name());
    EXPECT_EQ(SystemErrorText(code), "the disk is read-only");
  }
  // A future's error keeps its own category as a condition, so its number must not be looked up as
  // an errno value; the code's own message is expected, even in English.
  EXPECT_EQ(SystemErrorText(std::make_error_code(std::future_errc::no_state)),
            std::make_error_code(std::future_errc::no_state).message());
  SetMessageLanguage(TMessageLanguage::Chinese);
}

}  // namespace
