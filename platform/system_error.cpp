#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

#include "platform/error.h"

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "文件或文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有访问权限";
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EROFS:
      return "磁盘是只读的";
    case EISDIR:
      return "这是一个文件夹";
    case ENOTDIR:
      return "路径中有一项不是文件夹";
    case ELOOP:
      return "符号链接的层数太多";
    case EFBIG:
      return "文件太大";
    case ENAMETOOLONG:
      return "文件名太长";
    case EMFILE:
    case ENFILE:
      return "打开的文件太多";
    case EIO:
      return "输入输出错误";
    default: {
      char buffer[256];
      // The GNU strerror_r, which returns the text (in buffer or a static string).
      const char* text = ::strerror_r(error, buffer, sizeof buffer);
      return std::string(text) + "（错误 " + std::to_string(error) + "）";
    }
  }
}

void ThrowFileError(const std::string& what, const std::string& path, int error) {
  throw Exception(what + "“" + path + "”：" + SystemErrorText(error));
}
