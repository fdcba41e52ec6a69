#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

std::string SystemDescription(int error) {
  // A user's disk quota, which Linux has beside a full disk.
  if (error == EDQUOT) return InMessageLanguage("磁盘空间不足", "the disk is full");
  char buffer[256];
  // The GNU strerror_r, which returns the text (in buffer or a static string).
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return std::string(text) + InMessageLanguage("（错误 ", " (error ") + std::to_string(error) +
         InMessageLanguage("）", ")");
}
