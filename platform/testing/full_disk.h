#pragma once

#include <optional>
#include <string>

#include "platform/testing/temp_folder.h"

// A fresh folder on a disk with no free space, for the tests of what a full disk does. The
// environment variable VISTEL_FULL_DISK names a folder on a small file system of the test run's
// own (CTest's fixture full_disk mounts one as a drive of Wine's, scripts/windows/full-disk.sh); a
// filler file takes its free space once the case has put there what it needs.
class TFullDisk {
 public:
  TFullDisk();

  // Why the cases skip: empty where a disk is given.
  const std::string& Missing() const { return missing_; }
  const std::string& Folder() const { return folder_->Path(); }
  // The path of entry name in the folder; nothing is made.
  std::string Path(const std::string& name) const { return folder_->Path(name); }
  // Takes every free byte of the disk with a file beside the folder.
  void Fill() const;

 private:
  std::string missing_;
  std::optional<TTempFolder> folder_;
  std::optional<TTempFolder> filler_;
};
