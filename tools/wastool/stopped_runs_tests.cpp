// Runs stopped at a point the test chooses, in a child process: what a signal or a kill during a
// commit leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/json.h"
#include "platform/process_owner.h"
#include "platform/stop_points.h"
#include "platform/temporary_files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/system_promises.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

namespace fs = std::filesystem;
using namespace wastool_test;

namespace {

constexpr int kInterrupt = SIGINT;
constexpr int kKill = 9;  // SIGKILL, where there is one

// Where the child stops: at the count-th time it reaches point for a path ending in ending.
struct TStopPlan {
  TStopPoint Point = TStopPoint::FileCommitted;
  std::string Ending;
  int Count = 1;
  int Signal = kInterrupt;
};
TStopPlan gPlan;
int gReached = 0;

void StopAsPlanned(TStopPoint point, const std::string& path) {
  if (point == gPlan.Point && path.ends_with(gPlan.Ending) && ++gReached == gPlan.Count)
    std::raise(gPlan.Signal);
}

// Runs the tool with args in a child process that ends as a signal makes the program end and
// stops as plan says; its exit status, or 128 + the signal that ended it.
int StoppedRun(const std::vector<std::string>& args, const TStopPlan& plan) {
  return ExitStatusInChild([&] {
    gPlan = plan;
    RemoveTemporariesOnSignals();
    SetStopHook(StopAsPlanned);
    RunTool(args);
  });
}

// Every entry of folder, hidden ones too, sorted.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TStoppedRunTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

TEST_F(TStoppedRunTest, AnUnpackInterruptedDuringItsCommitEndsTheCommitFirst) {
  SKIP_WITHOUT(ChildProcesses);
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), FramesSource(6));
  const std::string earlier = WriteSprite(temp_.Path("earlier.was"), FramesSource(9));
  // What an uninterrupted unpack gives.
  ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("whole"), sprite}).Status, kExitOk);
  const struct {
    const char* Name;
    const char* Earlier;  // an earlier unpack into the folder, if any
  } kCases[] = {{"a new folder", nullptr}, {"over an earlier unpack", "earlier.was"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    const std::string folder = temp_.Path(std::string("out-") + (c.Earlier ? "over" : "new"));
    if (c.Earlier) {
      ASSERT_EQ(RunTool({"unpack", "--out", folder, temp_.Path(c.Earlier)}).Status, kExitOk);
    }
    // Interrupted once the first image took its name.
    EXPECT_EQ(StoppedRun({"unpack", "--force", "--out", folder, sprite}, {.Ending = ".png"}),
              128 + kInterrupt);
    ASSERT_EQ(Entries(folder), Entries(temp_.Path("whole")));
    for (const std::string& name : Entries(folder))
      EXPECT_EQ(ReadBytes(folder + "/" + name), ReadBytes(temp_.Path("whole/" + name))) << name;
  }
}

// The pages of a sheet in folder whose image and data file do not match: the data file names
// another size than the image has.
int MismatchedPages(const std::string& folder, const std::string& name) {
  int mismatched = 0;
  for (int page = 0; fs::exists(folder + "/" + name + "-" + std::to_string(page) + ".png");
       ++page) {
    const std::string base = folder + "/" + name + "-" + std::to_string(page);
    const TRaster32 image = ReadPng(base + ".png");
    const TJson size = TJson::parse(ReadText(base + ".json")).at("meta").at("size");
    if (size.at("w") != image.Width() || size.at("h") != image.Height()) ++mismatched;
  }
  return mismatched;
}

TEST_F(TStoppedRunTest, APagedSheetStoppedInItsCommitLeavesAtMostOnePageOfMixedFiles) {
  SKIP_WITHOUT(ChildProcesses);
  // 12 sprites x 4 frames: one page a sprite at --max-size 188, 3 pages at 400.
  const std::string ring = temp_.Path("ring_12.was");
  fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / "ring_12.was", ring);
  const std::string out = temp_.Path("out");
  const auto sheet = [&](const char* maxSize) {
    return std::vector<std::string>{"png",   "--sheet", "--max-size",
                                    maxSize, "--data",  out + "/ring_12.json",
                                    "--out", out,       ring};
  };
  const std::vector<std::string> threePages = {"ring_12-0.json", "ring_12-0.png",  "ring_12-1.json",
                                               "ring_12-1.png",  "ring_12-2.json", "ring_12-2.png",
                                               "ring_12.json"};
  // The 3 pages' 6 files commit page by page, the multi-page data file gone before the first and
  // back after the last: a kill after an image leaves that page mixed, and no multi-page file.
  for (int committed = 1; committed <= 7; ++committed) {
    SCOPED_TRACE("killed after commit " + std::to_string(committed));
    fs::remove_all(out);
    ASSERT_EQ(RunTool(sheet("188")).Status, kExitOk);
    EXPECT_EQ(StoppedRun(sheet("400"), {.Ending = "", .Count = committed, .Signal = kKill}),
              128 + kKill);
    EXPECT_EQ(MismatchedPages(out, "ring_12"), committed < 7 ? committed % 2 : 0);
    EXPECT_EQ(fs::exists(out + "/ring_12.json"), committed == 7);
  }
  // A signal lets the commit end, the earlier pages beyond the new ones removed.
  fs::remove_all(out);
  ASSERT_EQ(RunTool(sheet("188")).Status, kExitOk);
  EXPECT_EQ(StoppedRun(sheet("400"), {.Ending = "", .Count = 1}), 128 + kInterrupt);
  EXPECT_EQ(MismatchedPages(out, "ring_12"), 0);
  EXPECT_EQ(Entries(out), threePages);
}

TEST_F(TStoppedRunTest, AKilledUnpacksClaimIsTakenOverWithItsTemporariesForceOrNot) {
  SKIP_WITHOUT(ChildProcesses);
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), FramesSource(6));
  ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("whole"), sprite}).Status, kExitOk);
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "--force" : "without --force");
    const std::string folder = temp_.Path(force ? "forced" : "plain");
    std::vector<std::string> args = {"unpack", "-j", "1", "--out", folder, sprite};
    if (force) args.push_back("--force");
    // Killed once its third image is complete under its temporary name.
    const TStopPlan third{TStopPoint::FileClosed, ".png", 3, kKill};
    ASSERT_EQ(StoppedRun(args, third), 128 + kKill);
    const std::string claim = folder + "/.manifest.json.writing";
    const std::optional<TProcessOwner> owner = OwnerOfLine(ReadText(claim));
    ASSERT_TRUE(owner);
    EXPECT_TRUE(OwnerGone(*owner));
    const std::vector<std::string> left = Entries(folder);
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.starts_with(".hero"); }),
              3);

    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_EQ(run.Err, "wastool: note: " + sprite + ": the claim on \"" + folder +
                           "/manifest.json\" of process " + std::to_string(owner->Id) +
                           ", which no longer runs, was taken over, and 3 hidden temporary files "
                           "of ended runs removed\n");
    EXPECT_EQ(Entries(folder), Entries(temp_.Path("whole")));
  }
}

TEST_F(TStoppedRunTest, AClaimOfALiveRunOrOfAnotherHostIsNeverTakenOver) {
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), FramesSource(1));
  const std::string folder = temp_.Path("out");
  const std::string manifest = temp_.Path("out/manifest.json");
  const std::string claim = temp_.Path("out/.manifest.json.writing");
  const TProcessOwner here = ThisProcess();
  const TProcessOwner elsewhere{1, 1, "", "elsewhere.example"};
  const struct {
    const char* Name;
    TProcessOwner Owner;
    std::string Err;
  } kCases[] = {
      {"a live run", here,
       "\"" + manifest + "\" is being written by another run (process " + std::to_string(here.Id) +
           ")"},
      {"another host", elsewhere,
       "\"" + manifest +
           "\" is claimed by process 1 on the host \"elsewhere.example\"; if no run "
           "there writes it, remove \"" +
           claim + "\""},
  };
  for (const auto& c : kCases) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (force ? " --force" : ""));
      WriteText(claim, OwnerLine(c.Owner));
      std::vector<std::string> args = {"unpack", "--out", folder, sprite};
      if (force) args.push_back("--force");
      const TRunResult run = RunTool(args);
      EXPECT_EQ(run.Status, kExitFailure);
      EXPECT_EQ(run.Err, sprite + ": " + c.Err + "\n");
      EXPECT_EQ(Entries(folder), std::vector<std::string>{".manifest.json.writing"});
      EXPECT_EQ(ReadText(claim), OwnerLine(c.Owner));
    }
  }
}

TEST_F(TStoppedRunTest, AKilledRunsTemporariesGoWithTheNextRunIntoTheirFolder) {
  SKIP_WITHOUT(ChildProcesses);
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), FramesSource(6));
  const std::string other = WriteSprite(temp_.Path("orc.was"), FramesSource(1));
  const std::string folder = temp_.Path("out");
  // Killed once the sheet is complete under its temporary name.
  const TStopPlan sheetClosed{TStopPoint::FileClosed, "hero.png", 1, kKill};
  ASSERT_EQ(StoppedRun({"png", "--sheet", "--out", folder, sprite}, sheetClosed), 128 + kKill);
  const std::vector<std::string> killed = Entries(folder);
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_TRUE(killed.front().starts_with(".hero.png.")) << killed.front();
  // What is no temporary of an ended run of this host stays.
  const std::vector<std::string> kept = {
      ".hero0009.png." + OwnerToken(ThisProcess()) + ".AbCd12",
      ".hero0009.png." + OwnerToken({1, 1, "", "elsewhere.example"}) + ".AbCd12", ".notes.txt",
      ".hero0009.png.1-1.AbCd12"};
  for (const std::string& name : kept) WriteText(folder + "/" + name, "mine");

  ASSERT_EQ(RunTool({"png", "--out", folder, other}).Status, kExitOk);
  std::vector<std::string> expected = kept;
  expected.push_back("orc0000.png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(folder), expected);
}

}  // namespace
