/*
 * Runs TOutputFile and WriteWholeFile against real files in a temporary folder and checks what is
 * on disk at each stage. The usual course is to open an output, write bytes, look at the folder
 * while the output is unfinished, then commit or drop it and look again. The listing matters as
 * much as the contents, because a leftover temporary or claim file shows up there as an extra
 * entry. Cases that need a file size limit, a signal or another user run in a child process, and
 * the parent then inspects the same folder.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/files.h"
#include "platform/temporary_files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"
#include "platform/testing/posix_files.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Google Test builds a new fixture object for each test, so each one begins with its own folder
// and no test sees another's files.
class OutputFileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::string Read(const std::string& name) const {
    const auto bytes = ReadWholeFile(Path(name));
    return std::string(bytes.begin(), bytes.end());
  }
  // Every entry below the folder, hidden ones too, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    // Iteration order is unspecified, hence the sort below. The iterator lists a link to a folder
    // without entering it, and generic_string keeps '/' between the parts, so "sub/real.png"
    // compares equal on Windows too.
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path()))
      names.push_back(entry.path().lexically_relative(folder_.Path()).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void WriteWhole(const std::string& path, const std::string& text,
                         TOutputOptions options = {}) {
    WriteWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                   options);
  }

  TTempFolder folder_;
};

TEST_F(OutputFileTest, TheFinalNameHoldsTheOldFileUntilCommit) {
  folder_.Write("out.png", "old");
  {
    TOutputFile file(Path("out.png"));
    file.Write("new", 3);
    EXPECT_EQ(Read("out.png"), "old");
    const auto entries = Entries();
    // An ASSERT, since the next line indexes the list. '.' sorts before 'o', so entries[0] is the
    // hidden temporary and entries[1] is out.png.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].starts_with(".out.png.")) << entries[0];
    file.Commit();
  }
  EXPECT_EQ(Read("out.png"), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
}

TEST_F(OutputFileTest, ANewFileHasNoNameUntilItsCommit) {
  // The empty listing below holds only where the system can keep an open file that has no name;
  // elsewhere a hidden temporary would appear.
  SKIP_WITHOUT(UnnamedFiles);
  TOutputFile file(Path("new.png"));
  file.Write("new", 3);
  EXPECT_EQ(Entries(), std::vector<std::string>{});
  file.Commit();
  EXPECT_EQ(Read("new.png"), "new");
}

TEST_F(OutputFileTest, ANewFileReplacesOneMadeMeanwhile) {
  TOutputFile file(Path("raced.png"));
  file.Write("mine", 4);
  // The name was free when the output started and is taken by now. With the default options the
  // commit must still replace it, not fail or leave both files.
  folder_.Write("raced.png", "theirs");
  file.Commit();
  EXPECT_EQ(Read("raced.png"), "mine");
  EXPECT_EQ(Entries(), std::vector<std::string>{"raced.png"});
}

TEST_F(OutputFileTest, AnUnfinishedOrFailedOutputLeavesNoFile) {
  {
    // No commit follows, so the end of this scope has to discard the bytes and the temporary.
    TOutputFile file(Path("dropped.tga"));
    file.Write("abc", 3);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{});

  const std::string inMissingFolder = Path("no/such/out.tga");
  EXPECT_NE(MessageOf([&] { TOutputFile file(inMissingFolder); }).find(inMissingFolder),
            std::string::npos);
  fs::create_directory(Path("taken"));
  // The expected text is the Chinese for "this is a folder", so this check and the similar ones
  // below hold only while messages come in that language.
  EXPECT_NE(MessageOf([&] { TOutputFile file(Path("taken")); }).find("这是一个文件夹"),
            std::string::npos);
}

TEST_F(OutputFileTest, AWriteFailingPartWayLeavesNoFile) {
  SKIP_WITHOUT(ResourceLimits);
  // The second write goes past the file size limit.
  const std::string block(4096, 'x');
  // The limit is set for a child so that the test process itself stays unlimited. The first block
  // brings the file to 4096 bytes; the second would bring it to 8192, of which the limit of 6000
  // leaves room for 1904 at most.
  const std::string message = MessageInChild(
      [&] {
        TOutputFile file(Path("cut.tga"));
        file.Write(block.data(), block.size());
        file.Write(block.data(), block.size());
        file.Commit();
      },
      {.FileSizeLimit = 6000});
  EXPECT_NE(message.find("“" + Path("cut.tga") + "”：文件太大"), std::string::npos) << message;
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(OutputFileTest, AWholeFileReplacesTheOldOneWithOrWithoutSyncAndAFailureWritesNothing) {
  for (const TOutputSync sync : {TOutputSync::None, TOutputSync::ToDisk}) {
    // Written anew in each round, so that the second round also has old contents to replace.
    folder_.Write("whole.was", "old");
    // {sync} fills the options by position and so relies on the sync setting being their first
    // member.
    WriteWhole(Path("whole.was"), "new", {sync});
    EXPECT_EQ(Read("whole.was"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"whole.was"});
  }
  const std::string inMissingFolder = Path("no/such/whole.was");
  EXPECT_NE(MessageOf([&] { WriteWhole(inMissingFolder, "new"); }).find(inMissingFolder),
            std::string::npos);
  // The failed write must leave no temporary and must not create the missing folders "no/such"
  // either.
  EXPECT_EQ(Entries(), std::vector<std::string>{"whole.was"});
}

TEST_F(OutputFileTest, AnExistingFileKeepsItsBitsAndOwnerAndANewOneGetsWhatTheUmaskLeaves) {
  SKIP_WITHOUT(PermissionBits);
  const std::string kept = folder_.Write("kept.png", "old");
  // 0604 is an unusual mode that a newly created file would hardly get by default, so finding it
  // afterwards shows that the bits were carried over.
  fs::permissions(kept, fs::perms(0604));
  const TOwner other{kUnprivilegedId, kUnprivilegedId};
  const bool root = RunningAsRoot();
  // Giving a file to another user takes root, so the owner is checked only when the test runs as
  // root.
  if (root) SetOwner(kept, other);
  WriteWhole(kept, "new");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0604));
  if (root) {
    EXPECT_EQ(OwnerOf(kept), other);
  }

  // The umask belongs to the whole process, so the old one is put back right after the write. A
  // new file asks for 0666, and 0666 without the bits of 027 is 0640.
  const unsigned mask = SetUmask(027);
  WriteWhole(Path("fresh.png"), "new");
  SetUmask(mask);
  EXPECT_EQ(fs::status(Path("fresh.png")).permissions(), fs::perms(0640));
}

TEST_F(OutputFileTest, ALinkStaysAndItsTargetIsReplacedInItsOwnFolder) {
  SKIP_WITHOUT(SymbolicLinks);
  fs::create_directory(Path("sub"));
  folder_.Write("sub/real.png", "old");
  fs::create_symlink("sub/real.png", Path("link.png"));
  fs::create_symlink("link.png", Path("chain.png"));
  // The write passes through two links, chain.png to link.png to sub/real.png. Renaming over
  // either link would turn it into a plain file and leave the real one old.
  WriteWhole(Path("chain.png"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("chain.png")));
  EXPECT_TRUE(fs::is_symlink(Path("link.png")));
  EXPECT_EQ(Read("sub/real.png"), "new");

  // A dangling link gets its target made.
  fs::create_symlink("sub/made.png", Path("dangling.png"));
  WriteWhole(Path("dangling.png"), "made");
  EXPECT_TRUE(fs::is_symlink(Path("dangling.png")));
  EXPECT_EQ(Read("sub/made.png"), "made");
  // Neither the top folder nor "sub" may keep a temporary.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"chain.png", "dangling.png", "link.png", "sub",
                                                 "sub/made.png", "sub/real.png"}));

  // This link points to itself, so following it never reaches a file; the constructor must give up
  // with an error. It comes after the listing above because it adds an entry.
  fs::create_symlink("loop.png", Path("loop.png"));
  const std::string message = MessageOf([&] { TOutputFile file(Path("loop.png")); });
  EXPECT_NE(message.find("“" + Path("loop.png") + "”：符号链接的层数太多"), std::string::npos)
      << message;
}

TEST_F(OutputFileTest, AFifoTakesTheBytesAsTheyCome) {
  SKIP_WITHOUT(Fifos);
  const std::string fifo = Path("out.ppm");
  MakeFifo(fifo);
  // Opening a fifo for writing normally waits for a reader, so the write has to run while
  // ReadFifoAround reads. The check after it shows that the fifo was not replaced by a regular
  // file.
  EXPECT_EQ(ReadFifoAround(fifo, [&] { WriteWhole(fifo, "P6"); }), "P6");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A file held open for reading, as a program that made an output reads it back.
class THeldFile {
 public:
  explicit THeldFile(const std::string& path) : stream_(path, std::ios::binary) {}
  // Everything the file holds now, read through the descriptor opened at the start.
  std::string Bytes() {
    // seekg does nothing on a stream in a failed state, so the state is cleared first. Going back
    // to the start makes each call return the whole contents, not just what follows the last read.
    stream_.clear();
    stream_.seekg(0);
    return {std::istreambuf_iterator<char>(stream_), std::istreambuf_iterator<char>()};
  }

 private:
  std::ifstream stream_;
};

constexpr TOutputOptions kInPlace{.Commit = TOutputCommit::InPlace};

TEST_F(OutputFileTest, AnInPlaceCommitWritesIntoTheFileThatItsHolderReads) {
  // The longer earlier text has 26 bytes and "new" has 3, so the commit must also cut off the
  // other 23. With closedFirst the output has no open descriptor left at the commit, and the bytes
  // must be read back from the temporary.
  const struct {
    const char* earlier;
    TOutputSync sync;
    bool closedFirst;
  } cases[] = {
      {"", TOutputSync::None, false},
      {"", TOutputSync::ToDisk, false},
      {"an earlier and longer file", TOutputSync::None, false},
      {"", TOutputSync::None, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.earlier) + (c.closedFirst ? ", closed first" : ""));
    folder_.Write("out.png", c.earlier);
    THeldFile held(Path("out.png"));
    {
      TOutputFile file(Path("out.png"), {.Sync = c.sync, .Commit = TOutputCommit::InPlace});
      file.Write("new", 3);
      // Until the commit the new bytes are only in the temporary, so both the held descriptor and
      // the name still give the earlier text, even after Close.
      EXPECT_EQ(held.Bytes(), c.earlier);
      if (c.closedFirst) file.Close();
      EXPECT_EQ(Read("out.png"), c.earlier);
      file.Commit();
    }
    // The descriptor was opened before the output began. It sees "new" only if the same file was
    // written into; a rename would leave it on the old file.
    EXPECT_EQ(held.Bytes(), "new");
    EXPECT_EQ(Read("out.png"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
  }
}

TEST_F(OutputFileTest, AnInPlaceCommitWithoutAFileThereMakesOne) {
  // With no file to copy into, the in-place commit falls back to giving the temporary its final
  // name.
  WriteWhole(Path("fresh.png"), "new", kInPlace);
  EXPECT_EQ(Read("fresh.png"), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"fresh.png"});
}

TEST_F(OutputFileTest, AnInPlaceCommitWritesIntoALinksTarget) {
  SKIP_WITHOUT(SymbolicLinks);
  fs::create_directory(Path("sub"));
  folder_.Write("sub/real.png", "old");
  fs::create_symlink("sub/real.png", Path("link.png"));
  THeldFile held(Path("sub/real.png"));
  WriteWhole(Path("link.png"), "new", kInPlace);
  EXPECT_TRUE(fs::is_symlink(Path("link.png")));
  EXPECT_EQ(held.Bytes(), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.png", "sub", "sub/real.png"}));
}

TEST_F(OutputFileTest, AnInPlaceOutputThatFailsLeavesTheFileUntouched) {
  folder_.Write("out.png", "old");
  {
    // The scope closes this stream before the file is removed further down, as a system may refuse
    // to remove a file that is still open.
    THeldFile held(Path("out.png"));
    {
      TOutputFile dropped(Path("out.png"), kInPlace);
      dropped.Write("new", 3);
    }
    EXPECT_EQ(held.Bytes(), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});

    // A plain condition instead of SKIP_WITHOUT, so that the folder check at the end still runs
    // where limits are lacking. WhyLacking gives null when the feature is there.
    if (!WhyLacking(TSystemFeature::ResourceLimits)) {
      const std::string block(4096, 'x');
      const std::string message = MessageInChild(
          [&] {
            TOutputFile file(Path("out.png"), kInPlace);
            file.Write(block.data(), block.size());
            file.Write(block.data(), block.size());
            file.Commit();
          },
          {.FileSizeLimit = 6000});
      EXPECT_NE(message.find("“" + Path("out.png") + "”：文件太大"), std::string::npos) << message;
      // The limit is hit while the temporary is being written, before the commit starts copying,
      // so the old bytes are intact.
      EXPECT_EQ(held.Bytes(), "old");
      EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
    }
  }

  // A folder that took the name meanwhile is no file to write into.
  TOutputFile raced(Path("out.png"), kInPlace);
  raced.Write("new", 3);
  fs::remove(Path("out.png"));
  fs::create_directory(Path("out.png"));
  EXPECT_NE(MessageOf([&] { raced.Commit(); }).find("这是一个文件夹"), std::string::npos);
  // The output object is still alive here, so the failed commit itself must have removed the
  // temporary.
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
}

TEST_F(OutputFileTest, AnInPlaceCommitRefusesAFileItMayNotWriteAndLeavesIt) {
  SKIP_WITHOUT(PermissionBits);
  SKIP_WITHOUT(ChildProcesses);
  folder_.Write("out.png", "old");
  // The child's user must be able to create a temporary in the folder, so that the refusal comes
  // from the file's own bits. Root would pass over those bits, hence the unprivileged child.
  // Replacing by rename needs only write access to the folder, so this also shows that the commit
  // does not fall back to it.
  HandToUnprivilegedUser(folder_.Path());
  fs::permissions(Path("out.png"), fs::perms(0444));
  const std::string message =
      MessageInChild([&] { WriteWhole(Path("out.png"), "new", kInPlace); }, {.Unprivileged = true});
  EXPECT_NE(message.find("“" + Path("out.png") + "”"), std::string::npos) << message;
  EXPECT_EQ(Read("out.png"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
}

class RefusedOutputTest : public OutputFileTest {
 protected:
  static constexpr TOutputOptions kKeep{.Replace = TOutputReplace::Never};
  // A TOutputFile that would replace name must be refused at its start.
  void ExpectRefusedAtTheStart(const std::string& name) const {
    // Only EOutputExists counts as the refusal; another exception escapes and fails the test.
    // Meanwhile() is false because the name was there before the output began.
    try {
      TOutputFile file(Path(name), kKeep);
      ADD_FAILURE() << "not refused";
    } catch (const EOutputExists& error) {
      EXPECT_EQ(error.Path(), Path(name));
      EXPECT_FALSE(error.Meanwhile());
    }
  }
};

TEST_F(RefusedOutputTest, ADanglingLinkIsAnExistingName) {
  SKIP_WITHOUT(SymbolicLinks);
  // The target does not exist, so a check that follows links would call the name free. The link
  // itself has to count as taken.
  fs::create_symlink("nowhere", Path("dangling.was"));
  ExpectRefusedAtTheStart("dangling.was");
  EXPECT_TRUE(fs::is_symlink(Path("dangling.was")));
}

TEST_F(RefusedOutputTest, AnExistingNameIsRefusedFirstAndAtTheCommit) {
  const TOutputOptions keep = kKeep;
  folder_.Write("old.was", "old");
  ExpectRefusedAtTheStart("old.was");

  // Another writer makes the name between the start and the commit.
  TOutputFile file(Path("new.was"), keep);
  file.Write("mine", 4);
  folder_.Write("new.was", "theirs");
  try {
    file.Commit();
    ADD_FAILURE() << "replaced";
  } catch (const EOutputExists& error) {
    EXPECT_TRUE(error.Meanwhile());
  }
  // The other writer's bytes must survive, and the refused output must leave no temporary although
  // its object still exists.
  EXPECT_EQ(Read("new.was"), "theirs");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"new.was", "old.was"}));
}

TEST_F(OutputFileTest, AnExclusiveOutputRefusesASecondWriterUntilItIsDone) {
  const TOutputOptions exclusive{.Exclusive = true};
  {
    TOutputFile first(Path("manifest.json"), exclusive);
    // The claim, and where a new file cannot be without a name, the writer's hidden temporary.
    std::vector<std::string> writing = Entries();
    const auto claim = std::find(writing.begin(), writing.end(), ".manifest.json.writing");
    ASSERT_NE(claim, writing.end());
    // The claim is taken out of the list first, so that what remains is only the temporary, if the
    // system needs a named one.
    writing.erase(claim);
    if (WhyLacking(TSystemFeature::UnnamedFiles) == nullptr) {
      EXPECT_EQ(writing, std::vector<std::string>{});
    } else {
      ASSERT_EQ(writing.size(), 1u);
      EXPECT_TRUE(writing[0].starts_with(".manifest.json.")) << writing[0];
    }
    try {
      // The first output still holds the claim, so the second must be refused at its start, and
      // the error names the claim file.
      TOutputFile second(Path("manifest.json"), exclusive);
      ADD_FAILURE() << "not refused";
    } catch (const EOutputBusy& error) {
      EXPECT_EQ(error.Temporary(), Path(".manifest.json.writing"));
    }
    first.Write("1", 1);
    first.Commit();
  }
  TOutputFile third(Path("manifest.json"), exclusive);
  third.Write("3", 1);
  third.Commit();
  EXPECT_EQ(Read("manifest.json"), "3");
  // The third output has not been destroyed yet, so its commit, not its destructor, must have
  // removed the claim.
  EXPECT_EQ(Entries(), std::vector<std::string>{"manifest.json"});
}

TEST_F(OutputFileTest, AClosedOutputKeepsItsTemporaryNameUntilTheCommit) {
  TOutputFile file(Path("sheet.png"));
  file.Write("png", 3);
  file.Close();
  EXPECT_FALSE(fs::exists(Path("sheet.png")));
  // A closed file can no longer do without a name, so exactly one entry must hold its bytes until
  // the commit.
  EXPECT_EQ(Entries().size(), 1u);
  file.Commit();
  EXPECT_EQ(Read("sheet.png"), "png");
  // A second commit has nothing left to commit and must throw.
  EXPECT_NE(MessageOf([&] { file.Commit(); }), "");
}

TEST_F(OutputFileTest, ACleanupSignalRemovesLiveTemporariesUnlessTheCallerIgnoresIt) {
  SKIP_WITHOUT(ChildProcesses);
  // The order matters: the handled round leaves the folder empty, while the ignored one leaves
  // out.tga, which would spoil the other's listing if it ran first.
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "ignored" : "handled");
    const int status = ExitStatusInChild([&] {
      // Set before RemoveTemporariesOnSignals, which must find the signal ignored and leave it so.
      if (ignored) std::signal(SIGTERM, SIG_IGN);
      RemoveTemporariesOnSignals();
      TOutputFile file(Path("out.tga"));
      file.Write("part", 4);
      // When handled, the signal ends the child here with status 128 + SIGTERM, and the commit is
      // not reached. When ignored, raise returns and the commit makes the file.
      std::raise(SIGTERM);
      file.Commit();
    });
    EXPECT_EQ(status, ignored ? 0 : 128 + SIGTERM);
    EXPECT_EQ(Entries(),
              ignored ? std::vector<std::string>{"out.tga"} : std::vector<std::string>{});
  }
}

// One of many files looked up only at the commit: whatever held the name by then gets what an
// output looked up first gives it, and only its errors come later.
TEST_F(OutputFileTest, ANameLookedUpAtTheCommitEndsAsOneLookedUpFirst) {
  SKIP_WITHOUT(UnnamedFiles);
  SKIP_WITHOUT(PermissionBits);
  SKIP_WITHOUT(SymbolicLinks);
  SKIP_WITHOUT(Fifos);
  const TOutputOptions late{.LookUpNameAtCommit = true};
  // Runs meanwhile after the bytes are written and before the commit, so that whatever it puts at
  // the name is unknown to the output when it starts.
  const auto writeLate = [&](const std::string& name, const std::function<void()>& meanwhile) {
    TOutputFile file(Path(name), late);
    file.Write("new", 3);
    meanwhile();
    file.Commit();
  };
  writeLate("fresh.png", [&] { EXPECT_EQ(Entries(), std::vector<std::string>{}); });
  EXPECT_EQ(Read("fresh.png"), "new");

  writeLate("kept.png",
            [&] { fs::permissions(folder_.Write("kept.png", "old"), fs::perms(0604)); });
  EXPECT_EQ(fs::status(Path("kept.png")).permissions(), fs::perms(0604));
  EXPECT_EQ(Read("kept.png"), "new");

  // Both the link and the folder of its target appear late, and the target itself is missing. The
  // commit must follow the link and create sub/real.png.
  writeLate("link.png", [&] {
    fs::create_directory(Path("sub"));
    fs::create_symlink("sub/real.png", Path("link.png"));
  });
  EXPECT_TRUE(fs::is_symlink(Path("link.png")));
  EXPECT_EQ(Read("sub/real.png"), "new");

  {
    const std::string fifo = Path("out.ppm");
    // Written out without writeLate because only the commit opens the fifo, and that call has to
    // run while ReadFifoAround reads.
    TOutputFile file(fifo, late);
    file.Write("new", 3);
    MakeFifo(fifo);
    EXPECT_EQ(ReadFifoAround(fifo, [&] { file.Commit(); }), "new");
  }

  const std::string message =
      MessageOf([&] { writeLate("taken", [&] { fs::create_directory(Path("taken")); }); });
  EXPECT_NE(message.find("这是一个文件夹"), std::string::npos) << message;
  // "taken" is the folder made by the last case; its failed commit must add nothing else to the
  // listing.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh.png", "kept.png", "link.png", "out.ppm",
                                                 "sub", "sub/real.png", "taken"}));
}

}  // namespace
