#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/error.h"
#include "platform/process_owner.h"

// Whether a commit waits until the bytes are on the disk: saves of the user's sprite files do,
// exports that can be made again need not.
enum class TOutputSync { None, ToDisk };

// Whether Commit may replace a file that has the final name by then.
enum class TOutputReplace { Allowed, Never };

// How Commit puts the complete bytes at the final path.
enum class TOutputCommit {
  // A new file takes the name: whoever holds the earlier file open goes on reading the old bytes.
  Rename,
  // For a caller that made the output file and reads it back through the descriptor it holds:
  // the bytes are copied into the regular file found at the path (a link's target), which keeps
  // its identity and is cut to their length. Nothing touches that file before the commit; a
  // failure while copying may leave it part written. Where no regular file is there, as Rename.
  InPlace,
};

struct TOutputOptions {
  TOutputSync Sync = TOutputSync::None;
  TOutputReplace Replace = TOutputReplace::Allowed;
  // A claim of one fixed name beside the path, made only where none exists and holding this
  // process's owner line, so that of two writers of one path at once the later is refused from
  // the start (EOutputBusy). A claim whose owner ended (on this host) is taken over.
  bool Exclusive = false;
  // For one of many new files a run makes in a folder: the final path is looked up only when the
  // commit finds its name taken, since each lookup of a name the folder does not hold waits for
  // every other writer in that folder. A folder or a link loop at the path is then an error of
  // the commit, and a device or FIFO there takes the bytes at the commit. Only where Replace is
  // Allowed and Exclusive is not set; POSIX (Windows looks the name up first).
  bool LookUpNameAtCommit = false;
  TOutputCommit Commit = TOutputCommit::Rename;
};

// An output that may not replace a file found one of its name: at the start, or at the commit
// when another writer made it meanwhile.
class EOutputExists : public Exception {
 public:
  EOutputExists(const std::string& path, bool meanwhile);
  const std::string& Path() const { return path_; }
  bool Meanwhile() const { return meanwhile_; }

 private:
  std::string path_;
  bool meanwhile_;
};

// An exclusive output found its claim (Temporary) taken: another writer is at work on the path,
// one of another host (Owner) may be, or one left a claim that names no owner.
class EOutputBusy : public Exception {
 public:
  EOutputBusy(const std::string& path, const std::string& temporary,
              const std::optional<TProcessOwner>& owner);
  const std::string& Path() const { return path_; }
  const std::string& Temporary() const { return temporary_; }
  const std::optional<TProcessOwner>& Owner() const { return owner_; }

 private:
  std::string path_;
  std::string temporary_;
  std::optional<TProcessOwner> owner_;
};

// The claim of an ended run that an exclusive output took over, with the number of hidden
// temporary files of ended runs it removed from the folder then.
struct TTakeOver {
  TProcessOwner Owner;
  std::size_t Removed = 0;
};

// Removes the hidden temporary files in folder of the form this layer names them whose owners,
// processes of this host, ended; returns how many.
std::size_t RemoveEndedRunsTemporaries(const std::string& folder);

// The one way the program writes a file. The bytes go to a hidden temporary file in the target's
// folder, which Commit renames to the final name once it is complete, so that the final name
// only ever holds a whole file. A new file is, where the file system allows, a file without a
// name until Commit links it to its final name, one change to the folder instead of two; Close
// gives it a hidden temporary name. A symbolic link at the final path is followed and its target
// replaced; an existing file's permission bits, owner and group are kept (owner and group where
// the process may set them), and a new file gets the bits the umask leaves. An existing device or
// FIFO is written directly. Without a Commit the temporary file is removed. Every error is an
// Exception whose message names the final path. With TOutputReplace::Never an existing path is
// refused, symbolic links included, and the commit never replaces a file that appeared since.
// With TOutputCommit::InPlace the commit copies the complete bytes into an existing file instead.
class TOutputFile {
 public:
  explicit TOutputFile(const std::string& path, TOutputOptions options = {});
  TOutputFile(const std::string& path, TOutputSync sync) : TOutputFile(path, {.Sync = sync}) {}
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  void Write(const void* data, std::size_t size);
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  // Flushes (to the disk when asked) and closes the file, which keeps its temporary name until
  // Commit, so that several outputs can all be complete before any of them takes its name.
  void Close();
  // Closes the file if still open and renames it to its final name.
  void Commit();

  // The final path, as given.
  const std::string& Path() const { return path_; }
  // The claim this exclusive output took over, if it did.
  const std::optional<TTakeOver>& TakenOver() const { return takenOver_; }

 private:
  // The system's parts of Close and Commit.
  void CloseFile();
  void CommitFile();
  void Discard();
  // Closes the file if still open and gives its temporary name the final one.
  void CloseAndRename();
  // Makes and registers a hidden temporary name with create(name), which returns a descriptor.
  void CreateTemporary(const std::function<int(const std::string&)>& create);
  // The folder and the hidden start of the temporary names: "folder/.name.".
  std::string TemporaryStem() const;
  // Before any output: removes the folder's temporaries of ended runs, once a process and folder.
  void RemoveEndedTemporariesOnce() const;
  // Makes and registers the claim of an exclusive output with make(name, text), which creates
  // the file only where none exists and writes text into it (0, or -1 with errno set); takes over
  // a claim whose owner ended.
  void TakeClaim(const std::function<int(const std::string&, const std::string&)>& make);
  void ReleaseClaim();
  // Links the unnamed file to its final name; false where a file took that name meanwhile that
  // may be replaced.
  bool LinkToTarget();
  void NameUnnamed();
  // Windows: opens the output the way the final path needs.
  void Open();
  // POSIX: opens a file without a name in the target's folder; false where it cannot.
  bool OpenUnnamed(unsigned mode);
  // POSIX: opens the output the way what has the final path by now needs.
  void OpenLookedUp();
  // POSIX: for a file begun without looking up its name, which turned out to be taken: keeps
  // the owner and bits of a regular file there, or writes the bytes again as OpenLookedUp does.
  void TakeExistingName();
  void CopyFrom(int fd);
  // TOutputCommit::InPlace: copies the bytes into the regular file at the final path and
  // removes the temporary file; false where there is no such file or the output is written
  // directly.
  bool CopyIntoExisting();

  std::string path_;
  std::string target_;     // path_ with symbolic links followed, for a regular file
  std::string temporary_;  // registered while it exists; empty when the target is written directly
  std::string claim_;      // an exclusive output's claim, registered while it exists
  std::optional<TTakeOver> takenOver_;
  TOutputOptions options_;
  int fd_ = -1;
  bool unnamed_ = false;        // fd_ is a file without a name in the target's folder
  bool nameUnchecked_ = false;  // begun without looking up the final path
  bool closed_ = false;         // closed and not yet committed
};

// Creates or replaces path with bytes through one TOutputFile made with options.
void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                    TOutputOptions options = {});

// Path with every symbolic link of its last component followed (a dangling link gives the path
// it points to). Raises an Exception naming path for a link loop.
std::string FollowLinks(const std::string& path);
