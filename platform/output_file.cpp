/*
 * Holds the parts of TOutputFile that do not depend on the system: temporary names, claims,
 * writing and the final rename. An output writes to its descriptor, and Commit closes it, gives it
 * the final name and then releases the claim. The members temporary_ and claim_ record what this
 * output must clean up, so each is cleared when its file is gone or was never made. Names carry an
 * owner token and claims an owner line, by which later runs recognise and remove what ended
 * processes left.
 */
#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>

#include "platform/files.h"
#include "platform/folder_of.h"
#include "platform/path_text.h"
#include "platform/rename.h"
#include "platform/stop_points.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace {

// Longest file name of the usual file systems; the temporary's name must fit too.
constexpr std::size_t kMaxNameBytes = 255;
constexpr char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// The ending of an exclusive output's claim.
constexpr char kClaimSuffix[] = "writing";
// What a temporary name adds to the file's: ".", then ".OWNER.RANDOM" (or ".writing").
constexpr std::size_t kSuffixRoom = 2 + kMaxOwnerTokenBytes + 1 + kSuffixLength;
constexpr int kNameAttempts = 100;
// Claims of ended runs taken over before a rival's claim is taken for a live one.
constexpr int kClaimAttempts = 3;

std::string RandomSuffix() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string suffix(kSuffixLength, ' ');
  // The array's size includes its closing null, which must not be drawn.
  for (char& c : suffix) c = kSuffixChars[random() % (sizeof kSuffixChars - 1)];
  return suffix;
}

// The owner of a temporary file's name ".NAME.OWNER.RANDOM", if it has that form.
std::optional<std::string> TemporaryOwner(const std::string& name) {
  // ".a.png.T.Ab12Cd" gives the owner "T", the text between the last two dots. A claim ends in the
  // seven letters of "writing", not six characters, so it does not match and the sweep leaves it
  // alone.
  const std::size_t random = name.rfind('.');
  if (!name.starts_with('.') || random == std::string::npos ||
      name.size() - random - 1 != kSuffixLength ||
      name.find_first_not_of(kSuffixChars, random + 1) != std::string::npos)
    return std::nullopt;
  const std::size_t owner = name.rfind('.', random - 1);
  if (owner == std::string::npos || owner == 0) return std::nullopt;
  return name.substr(owner + 1, random - owner - 1);
}

// The owner line a claim holds, if it holds one.
std::optional<TProcessOwner> ClaimOwner(const std::string& claim) {
  // A claim may vanish or be unreadable by now; that counts as naming no owner.
  try {
    const std::vector<uint8_t> text = ReadWholeFile(claim);
    return OwnerOfLine(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// Removes the claim of owner, who ended: moved aside first, so that a claim a rival made there
// meanwhile is put back rather than removed. Whether it removed it.
bool RemoveClaimOf(const std::string& claim, const TProcessOwner& owner) {
  const std::string aside = claim + "." + OwnerToken(ThisProcess());
  if (RenameNoReplace(claim, aside) != 0) return false;
  // Between reading the claim and moving it, a rival may have replaced it. Putting it back without
  // replacing spares a still newer claim made in the gap.
  if (ClaimOwner(aside) != owner) {
    RenameNoReplace(aside, claim);
    return false;
  }
  std::error_code error;
  return std::filesystem::remove(PathOf(aside), error);
}

}  // namespace

std::size_t RemoveEndedRunsTemporaries(const std::string& folder) {
  std::size_t removed = 0;
  std::error_code error;
  // A folder that cannot be opened gives no entries, and so a count of 0.
  for (const auto& entry :
       std::filesystem::directory_iterator(PathOf(folder.empty() ? "." : folder), error)) {
    const std::optional<std::string> owner = TemporaryOwner(TextOf(entry.path().filename()));
    std::error_code removeError;
    if (owner && TokenOwnerGone(*owner) && std::filesystem::remove(entry.path(), removeError))
      ++removed;
  }
  return removed;
}

void TOutputFile::RemoveEndedTemporariesOnce() const {
  static std::mutex mutex;
  static uint64_t process = 0;  // whose folders: a forked child starts afresh
  static std::set<std::string> folders;
  const std::string folder = FolderOf(path_);
  {
    // The lock covers just the bookkeeping, so a slow folder does not hold up other threads. One
    // that comes second to the same folder goes on without waiting for the sweep.
    const std::lock_guard lock(mutex);
    if (process != ThisProcess().Id) {
      process = ThisProcess().Id;
      folders.clear();
    }
    if (!folders.insert(folder).second) return;
  }
  RemoveEndedRunsTemporaries(folder);
}

std::string TOutputFile::TemporaryStem() const {
  const std::string folder = FolderOf(target_);
  // The name is cut so that the dots, owner token and random part added to it still fit in
  // kMaxNameBytes.
  return folder + "." + target_.substr(folder.size()).substr(0, kMaxNameBytes - kSuffixRoom) + ".";
}

void TOutputFile::TakeClaim(
    const std::function<int(const std::string&, const std::string&)>& make) {
  const std::string line = OwnerLine(ThisProcess());
  const std::string claim = TemporaryStem() + kClaimSuffix;
  for (int attempt = 1;; ++attempt) {
    claim_ = claim;
    if (CreateRegisteredTemporary(claim_.c_str(), [&] { return make(claim_, line); }) >= 0) return;
    const int error = errno;
    // Cleared before anything throws, as ReleaseClaim would otherwise delete the rival's claim.
    claim_.clear();
    if (error != EEXIST) ThrowFileError(TFileAction::Create, path_, error);
    const std::optional<TProcessOwner> owner = ClaimOwner(claim);
    // A claim without a readable owner is taken for a live one. Ended owners are displaced on the
    // first two attempts; a third clash gives up, so rivals cannot keep this loop going.
    if (!owner || attempt == kClaimAttempts || !OwnerGone(*owner) || !RemoveClaimOf(claim, *owner))
      throw EOutputBusy(path_, claim, owner);
    takenOver_ = TTakeOver{*owner, RemoveEndedRunsTemporaries(FolderOf(target_))};
  }
}

void TOutputFile::ReleaseClaim() {
  if (claim_.empty()) return;
  std::error_code error;
  // The file goes first and its registration after, so the claim stays registered while it exists.
  // A failed removal is ignored, as this also runs during clean-up.
  std::filesystem::remove(PathOf(claim_), error);
  UnregisterTemporary(claim_.c_str());
  claim_.clear();
}

EOutputExists::EOutputExists(const std::string& path, bool meanwhile)
    : Exception(FileErrorText(meanwhile ? TFileAction::Write : TFileAction::Create, path,
                              InMessageLanguage("文件已存在", "it exists"))),
      path_(path),
      meanwhile_(meanwhile) {}

EOutputBusy::EOutputBusy(const std::string& path, const std::string& temporary,
                         const std::optional<TProcessOwner>& owner)
    : Exception(
          FileErrorText(TFileAction::Create, path,
                        InMessageLanguage("另一个程序正在写入它（", "another run writes it (") +
                            temporary + InMessageLanguage("）", ")"))),
      path_(path),
      temporary_(temporary),
      owner_(owner) {}

void TOutputFile::CreateTemporary(const std::function<int(const std::string&)>& create) {
  const std::string stem = TemporaryStem() + OwnerToken(ThisProcess()) + ".";
  for (int attempt = 1;; ++attempt) {
    temporary_ = stem + RandomSuffix();
    const int fd =
        CreateRegisteredTemporary(temporary_.c_str(), [&] { return create(temporary_); });
    if (fd >= 0) {
      fd_ = fd;
      return;
    }
    const int error = errno;
    // The name may belong to another file after a clash, so it is forgotten before Discard could
    // unlink it. Only a clash is worth a new suffix; other errors would come again.
    temporary_.clear();
    if (error != EEXIST || attempt == kNameAttempts)
      ThrowFileError(TFileAction::Create, path_, error);
  }
}

// After a successful Commit there is nothing left to discard; otherwise this drops the unfinished
// output.
TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::CloseAndRename() {
  if (fd_ >= 0) Close();
  // No open descriptor and no closed file waiting means that it was already committed or
  // discarded, so a second Commit fails here.
  if (!closed_) ThrowFileError(TFileAction::Write, path_, EBADF);
  closed_ = false;
  // Bytes written directly, as to a device, are already in place.
  if (temporary_.empty()) return;
  const bool keep = options_.Replace == TOutputReplace::Never;
  const int error =
      keep ? RenameNoReplace(temporary_, target_) : RenameReplacing(temporary_, target_);
  if (error != 0) {
    // Discard removes the temporary file and the claim before the error leaves; error was saved
    // beforehand, so the clean-up cannot change it.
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
  // Released after the file has its final name: a rival that then gets the claim and looks at the
  // path finds the finished file.
  ReleaseClaim();
  ReachStopPoint(TStopPoint::FileCommitted, path_);
}

void TOutputFile::Write(const void* data, std::size_t size) {
  // Also refuses writing after Close, when the descriptor is gone but the output still awaits its
  // commit.
  if (fd_ < 0) ThrowFileError(TFileAction::Write, path_, EBADF);
  if (!WriteAll(fd_, data, size)) ThrowFileError(TFileAction::Write, path_, errno);
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                    TOutputOptions options) {
  TOutputFile file(path, options);
  file.Write(bytes);
  file.Commit();
}
