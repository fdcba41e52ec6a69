#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The file layer. Paths are UTF-8 strings; every error is an Exception whose Chinese message
// names the file.

// Reads the whole file into memory in one step.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Writes parts, in order, as the new content of path. The bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over path (keeping the permission bits
// of a file that was there). On any failure path is untouched and the temporary file is gone.
void ReplaceFile(const std::string& path, std::span<const std::span<const uint8_t>> parts);

// A file created (or truncated) for writing in order; closed by Close or by the destructor.
class TFileWriter {
 public:
  explicit TFileWriter(const std::string& path);
  ~TFileWriter();
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;

  void Write(const void* data, std::size_t size);
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
};

bool FileExists(const std::string& path);

// Names (not paths) of the regular files in folder whose names match mask ("*.wpal"). The mask
// ignores the case of letters, as preset folders copied from Windows need ("A.WPAL"), and so does
// the order, names equal but for case aside. A folder that cannot be listed gives an empty list.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask);

// The folder of the running program's own file, with a trailing separator.
std::string ProgramFolder();

// Path separator of this system.
inline constexpr char kPathSeparator = '/';
