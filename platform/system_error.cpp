/*
 * Words system errors for messages in the language that gLanguage holds. An error number is looked
 * up in kCauses, and one without a row goes to SystemDescription. FileErrorText puts the action
 * and the shortened path before the cause, and ThrowFileError raises the result. The language is
 * read as each text is made, so a later switch leaves finished messages as they are.
 */
#include "platform/system_error.h"

#include <atomic>
#include <cerrno>

#include "platform/error.h"

namespace {

std::atomic<TMessageLanguage> gLanguage{TMessageLanguage::Chinese};

struct TCause {
  int Error;
  const char* Chinese;
  const char* English;
};

// Searched from the top by error number. Some numbers share a text on purpose, such as EACCES and
// EPERM.
constexpr TCause kCauses[] = {
    {ENOENT, "文件或文件夹不存在", "no such file or folder"},
    {EACCES, "没有访问权限", "permission denied"},
    {EPERM, "没有访问权限", "permission denied"},
    {ENOSPC, "磁盘空间不足", "the disk is full"},
    {EROFS, "磁盘是只读的", "the disk is read-only"},
    {EISDIR, "这是一个文件夹", "it is a folder"},
    {ENOTDIR, "路径中有一项不是文件夹", "a part of the path is not a folder"},
    {ELOOP, "符号链接的层数太多", "too many levels of symbolic links"},
    {EFBIG, "文件太大", "the file is too large"},
    {ENAMETOOLONG, "文件名太长", "the file name is too long"},
    {EMFILE, "打开的文件太多", "too many open files"},
    {ENFILE, "打开的文件太多", "too many open files"},
    {EIO, "输入输出错误", "input/output error"},
};

// Longer names are cut in messages: far beyond any real path, short enough to read.
constexpr std::size_t kMaxQuotedBytes = 512;

}  // namespace

std::string ShortName(const std::string& name) {
  if (name.size() <= kMaxQuotedBytes) return name;
  // name[end] is the first byte left out. If a three-byte character lies at 510 to 512, end moves
  // from 512 back to 510 and the character is dropped whole.
  std::size_t end = kMaxQuotedBytes;
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end) + "…";
}

void SetMessageLanguage(TMessageLanguage language) { gLanguage = language; }
TMessageLanguage MessageLanguage() { return gLanguage; }

const char* InMessageLanguage(const char* chinese, const char* english) {
  return gLanguage == TMessageLanguage::English ? english : chinese;
}

std::string SystemErrorText(int error) {
  for (const TCause& cause : kCauses)
    if (cause.Error == error) return InMessageLanguage(cause.Chinese, cause.English);
  return SystemDescription(error);
}

std::string SystemErrorText(const std::error_code& error) {
  // A system code with a generic equivalent maps to an errno value here, and so gets the same
  // wording as a failed call. Other categories keep their own message.
  const std::error_condition condition = error.default_error_condition();
  return condition.category() == std::generic_category() ? SystemErrorText(condition.value())
                                                         : error.message();
}

std::string FileErrorText(TFileAction action, const std::string& path, const std::string& cause) {
  struct TVerb {
    const char* Chinese;
    const char* English;
  };
  // In the order of TFileAction, whose value is the index: Write is 3 and picks the fourth pair. A
  // new action needs its pair at the same place.
  constexpr TVerb kVerbs[] = {{"无法打开文件", "open"},
                              {"无法读取文件", "read"},
                              {"无法创建文件", "create"},
                              {"无法写入文件", "write"},
                              {"无法保存文件", "save"}};
  const TVerb& verb = kVerbs[static_cast<int>(action)];
  if (gLanguage == TMessageLanguage::English)
    return std::string("cannot ") + verb.English + " \"" + ShortName(path) + "\": " + cause;
  // The parentheses build a std::string first; without them two character pointers would be added,
  // which does not compile.
  return verb.Chinese + ("“" + ShortName(path) + "”：") + cause;
}

void ThrowFileError(TFileAction action, const std::string& path, int error) {
  throw Exception(FileErrorText(action, path, SystemErrorText(error)));
}
