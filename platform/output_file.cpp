#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/files.h"
#include "platform/folder_of.h"
#include "platform/rename.h"
#include "platform/stop_points.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace {

// Longest file name of the usual file systems; the temporary's name must fit too.
constexpr std::size_t kMaxNameBytes = 255;
constexpr char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// The temporary name's ending for an exclusive output, in place of the random one.
constexpr char kExclusiveSuffix[] = "writing";
constexpr std::size_t kSuffixRoom = 2 + std::max(kSuffixLength, sizeof kExclusiveSuffix - 1);
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kSuffixChars[random() % (sizeof kSuffixChars - 1)];
  return suffix;
}

}  // namespace

EOutputExists::EOutputExists(const std::string& path, bool meanwhile)
    : Exception(FileErrorText(meanwhile ? TFileAction::Write : TFileAction::Create, path,
                              InMessageLanguage("文件已存在", "it exists"))),
      path_(path),
      meanwhile_(meanwhile) {}

EOutputBusy::EOutputBusy(const std::string& path, const std::string& temporary)
    : Exception(
          FileErrorText(TFileAction::Create, path,
                        InMessageLanguage("另一个程序正在写入它（", "another run writes it (") +
                            temporary + InMessageLanguage("）", ")"))),
      path_(path),
      temporary_(temporary) {}

void TOutputFile::CreateTemporary(const std::function<int(const std::string&)>& create) {
  const std::string folder = FolderOf(target_);
  const std::string name = target_.substr(folder.size()).substr(0, kMaxNameBytes - kSuffixRoom);
  for (int attempt = 1;; ++attempt) {
    temporary_ =
        folder + "." + name + "." + (options_.Exclusive ? kExclusiveSuffix : RandomSuffix());
    const int fd =
        CreateRegisteredTemporary(temporary_.c_str(), [&] { return create(temporary_); });
    if (fd >= 0) {
      fd_ = fd;
      return;
    }
    const int error = errno;
    const std::string taken = std::move(temporary_);
    temporary_.clear();
    if (error == EEXIST && options_.Exclusive) throw EOutputBusy(path_, taken);
    if (error != EEXIST || attempt == kNameAttempts)
      ThrowFileError(TFileAction::Create, path_, error);
  }
}

TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::CloseAndRename() {
  if (fd_ >= 0) Close();
  if (!closed_) ThrowFileError(TFileAction::Write, path_, EBADF);
  closed_ = false;
  if (temporary_.empty()) return;
  const bool keep = options_.Replace == TOutputReplace::Never;
  const int error =
      keep ? RenameNoReplace(temporary_, target_) : RenameReplacing(temporary_, target_);
  if (error != 0) {
    Discard();
    if (keep && error == EEXIST) throw EOutputExists(path_, true);
    ThrowFileError(TFileAction::Write, path_, error);
  }
  UnregisterTemporary(temporary_.c_str());
  temporary_.clear();
}

void TOutputFile::Close() {
  CloseFile();
  ReachStopPoint(TStopPoint::FileClosed, path_);
}

void TOutputFile::Commit() {
  CommitFile();
  ReachStopPoint(TStopPoint::FileCommitted, path_);
}

void TOutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) ThrowFileError(TFileAction::Write, path_, EBADF);
  if (!WriteAll(fd_, data, size)) ThrowFileError(TFileAction::Write, path_, errno);
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                    TOutputOptions options) {
  TOutputFile file(path, options);
  file.Write(bytes);
  file.Commit();
}
