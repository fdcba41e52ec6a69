#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A fresh folder of its own under the system's temporary folder, removed with everything in it.
class TTempFolder {
 public:
  TTempFolder();
  // A fresh folder in base instead.
  explicit TTempFolder(const std::string& base);
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The path of entry name in the folder; nothing is made.
  std::string Path(const std::string& name) const;

  // Writes bytes as file name in the folder, replacing it, and returns its path.
  std::string Write(const std::string& name, std::span<const uint8_t> bytes) const;
  std::string Write(const std::string& name, std::string_view bytes) const;

 private:
  std::string path_;
};
