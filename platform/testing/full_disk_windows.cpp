/*
 * Fills a small disk to its last byte by writing zeros until the system reports nothing free. The
 * constructor makes two folders on the disk, one for the case's files and one for the filler.
 * Without a disk both stay unset, so a case must find Missing() empty before it calls Folder, Path
 * or Fill.
 */
#include "platform/testing/full_disk.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/path_text.h"
#include "platform/wide_text.h"

namespace {

// The bytes free on the disk of folder (std::filesystem::space tells no 0).
uint64_t FreeBytes(const std::string& folder) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(WideOf(folder).c_str(), &available, nullptr, nullptr))
    throw std::runtime_error("cannot tell the free space of " + folder);
  return available.QuadPart;
}

}  // namespace

TFullDisk::TFullDisk() {
  const char* disk = std::getenv("VISTEL_FULL_DISK");
  if (disk == nullptr || *disk == '\0') {
    missing_ = "VISTEL_FULL_DISK names no small disk to fill (a fixture mounts one as root)";
    return;
  }
  folder_.emplace(disk);
  filler_.emplace(disk);
}

void TFullDisk::Fill() const {
  const std::string path = filler_->Path("filler");
  std::ofstream out(PathOf(path), std::ios::binary);
  const std::vector<char> block(1 << 16);
  uint64_t left = FreeBytes(filler_->Path());
  while (out && left > 0) {
    // The last step is cut to what is left: 100000 free bytes take one write of 65536 and one of
    // 34464.
    const uint64_t step = std::min<uint64_t>(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(step));
    left -= step;
  }
  // Closed before the check, since closing flushes the stream's buffer and reports a failed flush
  // in its state.
  out.close();
  const uint64_t free = FreeBytes(filler_->Path());
  if (!out || free != 0)
    throw std::runtime_error("cannot fill the disk of " + path + ": " + std::to_string(free) +
                             " bytes left");
}
