#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Whether a commit waits until the bytes are on the disk: saves of the user's sprite files do,
// exports that can be made again need not.
enum class TOutputSync { None, ToDisk };

// The one way the program writes a file. The bytes go to a hidden temporary file in the target's
// folder, which Commit renames to the final name once it is complete, so that the final name
// only ever holds a whole file. A symbolic link at the final path is followed and its target
// replaced; an existing file's permission bits, owner and group are kept (owner and group where
// the process may set them), and a new file gets the bits the umask leaves. An existing device or
// FIFO is written directly. Without a Commit the temporary file is removed. Every error is an
// Exception whose message names the final path.
class TOutputFile {
 public:
  explicit TOutputFile(const std::string& path, TOutputSync sync = TOutputSync::None);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  void Write(const void* data, std::size_t size);
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  // Flushes (to the disk when asked) and renames the file to its final name.
  void Commit();

  // The final path, as given.
  const std::string& Path() const { return path_; }

 private:
  void Discard();

  std::string path_;
  std::string target_;     // path_ with symbolic links followed, for a regular file
  std::string temporary_;  // registered while it exists; empty when the target is written directly
  TOutputSync sync_;
  int fd_ = -1;
};

// How WriteWholeFile writes a file, as TOutputFile would.
struct TOutputOptions {
  TOutputSync Sync = TOutputSync::None;
};

// Creates or replaces path with bytes through one TOutputFile.
void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                    TOutputOptions options = {});

// Path with every symbolic link of its last component followed (a dangling link gives the path
// it points to). Raises an Exception naming path for a link loop.
std::string FollowLinks(const std::string& path);
