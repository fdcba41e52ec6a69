/*
 * Takes a file's identity from stat, which follows links, as its device and inode numbers.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_identity.h"

int IdentityOf(const std::string& path, TFileIdentity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return 0;
}
