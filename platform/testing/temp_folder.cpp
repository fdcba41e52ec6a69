/*
 * Makes a randomly named folder on construction, writes test files into it and removes the whole
 * tree on destruction. The folder's path is kept as text and goes through PathOf and TextOf
 * wherever the filesystem library needs it.
 */
#include "platform/testing/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/path_text.h"

namespace fs = std::filesystem;

TTempFolder::TTempFolder() : TTempFolder(TextOf(fs::temp_directory_path())) {}

TTempFolder::TTempFolder(const std::string& baseText) {
  std::random_device random;
  const fs::path base = PathOf(baseText);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("vistel-test-" + std::to_string(random()));
    std::error_code error;
    // For a folder that already exists this returns false without an error, so a taken name leads
    // to another draw, while a real failure throws below.
    if (fs::create_directory(folder, error)) {
      path_ = TextOf(folder);
      return;
    }
    if (error) throw std::runtime_error("cannot make " + TextOf(folder) + ": " + error.message());
  }
  throw std::runtime_error("cannot make a fresh folder in " + TextOf(base));
}

TTempFolder::~TTempFolder() {
  // An exception leaving a destructor would end the program, so a failed removal goes unreported.
  std::error_code ignored;
  fs::remove_all(PathOf(path_), ignored);
}

std::string TTempFolder::Path(const std::string& name) const {
  return TextOf((PathOf(path_) / PathOf(name)).make_preferred());
}

std::string TTempFolder::Write(const std::string& name, std::span<const uint8_t> bytes) const {
  return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TTempFolder::Write(const std::string& name, std::string_view bytes) const {
  const std::string path = Path(name);
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check after it catches a late write failure as well as a
  // failed open.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}
