#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/testing/error_message.h"

namespace {

TEST(SystemErrorText, NamesCommonCausesInChineseAndOthersWithTheSystemsTextAndNumber) {
  const std::pair<int, const char*> common[] = {
      {ENOENT, "文件或文件夹不存在"}, {EACCES, "没有访问权限"},
      {ENOSPC, "磁盘空间不足"},       {EROFS, "磁盘是只读的"},
      {EISDIR, "这是一个文件夹"},     {ENOTDIR, "路径中有一项不是文件夹"},
      {ELOOP, "符号链接的层数太多"},  {EFBIG, "文件太大"},
      {ENAMETOOLONG, "文件名太长"},   {EMFILE, "打开的文件太多"},
      {EIO, "输入输出错误"}};
  for (const auto& [error, text] : common) {
    SCOPED_TRACE(error);
    EXPECT_EQ(SystemErrorText(error), text);
  }
  EXPECT_EQ(SystemErrorText(ENOTTY), std::string(std::strerror(ENOTTY)) + "（错误 25）");
  EXPECT_EQ(MessageOf([] { ThrowFileError("无法写入文件", "a/b.tga", ENOSPC); }),
            "无法写入文件“a/b.tga”：磁盘空间不足");
}

}  // namespace
