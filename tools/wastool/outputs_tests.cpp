// The real program's outputs when writes fail, when it is interrupted, and when standard output
// cannot take what it prints.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <tuple>

#include "palette/preset_file.h"
#include "platform/testing/child_process.h"
#include "platform/testing/posix_files.h"
#include "platform/testing/program_run.h"
#include "platform/testing/system_promises.h"
#include "tools/wastool/testing/wastool_test_support.h"

namespace fs = std::filesystem;
using namespace wastool_test;

namespace {

// Starts the real program.
TProcess Start(const TProgramStart& start) { return StartProgram(WASTOOL_PATH, start); }

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// One sprite of frames images of side x side pixels of random colours, which no encoder makes
// small.
TWasSource NoisySource(int frames, int side, unsigned seed) {
  // The sample supplies what is not replaced here; the header must agree with the images built
  // below in their number and size.
  TWasSource source = SampleSource();
  source.Header = MakeWasHeader(1, frames, side, side, side / 2, side / 2);
  source.Images.clear();
  // A fixed seed gives the same pixels on each run, and different seeds give sprites that can be
  // told apart by their bytes.
  std::mt19937 random(seed);
  for (int f = 0; f < frames; ++f) {
    TWasImage image{side / 2, side / 2, side, side, {}};
    for (int i = 0; i < side * side; ++i)
      image.Cells.push_back({32, static_cast<uint8_t>(random())});
    source.Images.push_back(image);
  }
  return source;
}

// Every entry below folder, hidden ones too.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  // Directory iteration has no fixed order, so the names are sorted to be comparable with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own temporary folder and a file that takes the error output of the programs
// it starts.
class OutputsTest : public testing::Test {
 protected:
  // Blocks until the program ends and returns its exit status. Tests that must act while it runs
  // use Start and WaitForProgram themselves.
  int Run(const TProgramStart& start) { return WaitForProgram(Start(start)); }
  std::string Err() const { return Text(err_); }

  TTempFolder temp_;
  // Initialised from temp_, which therefore has to be declared first. The file lies beside the
  // folders that the tests list, so it does not show up in their entries.
  std::string err_ = temp_.Path("err.txt");
};

// Runs each kind of output twice, first under a file size limit that it must break, then without
// one. The second run proves that the limit alone caused the failure.
TEST_F(OutputsTest, AWriteFailingPartWayLeavesNoFileOfAnyOutputKind) {
  SKIP_WITHOUT(ResourceLimits);
  const std::string in = temp_.Path("in");
  const std::string out = temp_.Path("out");
  // Each frame has 64 * 64 = 4096 random cells against a limit of 4096 bytes below, so compression
  // cannot bring the outputs under it.
  const std::string sprite = WriteSprite(in + "/hero.was", NoisySource(2, 64, 1));
  const std::vector<uint8_t> preset =
      EncodePresetFile({{0, 255, {{{0, 256, 0, 256, 0, 0, 0, 0, 256}}}}});
  WriteText(in + "/swap.wpal", std::string(preset.begin(), preset.end()));
  fs::create_directory(out);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string failing;  // the output named in the error
  };
  // The tga case has no --out and writes beside the sprite, which is why both folders are checked
  // after each run.
  const Case cases[] = {
      {"tga", {"tga", sprite}, in + "/hero0000.tga"},
      {"png", {"png", "--out", out, sprite}, out + "/hero0000.png"},
      {"png --sheet", {"png", "--sheet", "--out", out, sprite}, out + "/hero.png"},
      {"anim webp", {"anim", "-o", out + "/a.webp", sprite}, out + "/a.webp"},
      {"anim gif", {"anim", "-o", out + "/a.gif", sprite}, out + "/a.gif"},
      {"stage png", {"stage", "--scale", "4", "-o", out + "/st.png", sprite}, out + "/st.png"},
      {"stage ppm", {"stage", "-o", out + "/st.ppm", sprite}, out + "/st.ppm"},
      {"recolor",
       {"recolor", "--preset", in + "/swap.wpal", "-o", out + "/r.was", sprite},
       out + "/r.was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run({.Args = c.args, .ErrPath = err_, .FileSizeLimit = 4096}), 1);
    // The error has to name the final path, not that of a temporary file.
    EXPECT_NE(Err().find(c.failing + "\": the file is too large"), std::string::npos) << Err();
    // The lists are exact and include hidden entries, so a leftover temporary fails the test as
    // much as a partial output does.
    EXPECT_EQ(Entries(in), (std::vector<std::string>{"hero.was", "swap.wpal"}));
    EXPECT_EQ(Entries(out), std::vector<std::string>{});
    // Without the limit the same run writes its output.
    EXPECT_EQ(Run({.Args = c.args, .ErrPath = err_}), 0) << Err();
    EXPECT_TRUE(fs::exists(c.failing));
    // Empties the output folder, as the next case expects to find nothing there after its failure.
    for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    for (const auto& entry : fs::directory_iterator(in))
      if (entry.path().extension() == ".tga") fs::remove(entry.path());
  }
}

// An unpack writes several files, so a failure at a late one must also undo those already
// finished. The cases differ in what the folder held before the run.
TEST_F(OutputsTest, AnUnpackFailingPartWayTakesBackTheImagesItWrote) {
  SKIP_WITHOUT(ResourceLimits);
  // Images 0 and 1 make small PNG files, image 2 one past the file size limit.
  TWasSource source = NoisySource(3, 64, 2);
  // Image 2 keeps its 64 x 64 noise, so the run fails only at the third image.
  source.Images[0] = source.Images[1] = TWasImage{0, 0, 1, 1, {{32, 1}}};
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), source);
  const std::string one = WriteSprite(temp_.Path("one.was"), FramesSource(1));
  struct Case {
    const char* name;
    std::string folder;
    std::function<void()> prepare;
    bool force;
    std::optional<std::vector<std::string>> left;  // the folder's entries after; none: no folder
  };
  const Case cases[] = {
      {"folders made by the run", temp_.Path("made/deep"), [] {}, false, std::nullopt},
      {"a folder of the user's", temp_.Path("mine"),
       [&] { WriteText(temp_.Path("mine/notes.txt"), "mine"); }, false,
       std::vector<std::string>{"notes.txt"}},
      // --force keeps the earlier unpack until the new one is complete.
      {"an earlier unpack", temp_.Path("earlier"),
       [&] {
         // The earlier unpack has one image, one0000.png, and its manifest. Both must survive the
         // failed run, as must the note added beside them.
         ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("earlier"), one}).Status, 0);
         WriteText(temp_.Path("earlier/notes.txt"), "mine");
       },
       true, std::vector<std::string>{"manifest.json", "notes.txt", "one0000.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    std::vector<std::string> args = {"unpack", "--out", c.folder, sprite};
    if (c.force) args.push_back("--force");
    // RunTool works within the calling process, so the limit is set in a child and does not bind
    // the test itself.
    const std::string err = RunInChild(
        [&] {
          const TRunResult run = RunTool(args);
          // Any status but 1 is returned as text, which fails the search below and shows the
          // status in its message.
          return run.Status == 1 ? run.Err : "status " + std::to_string(run.Status);
        },
        {.FileSizeLimit = 4096});
    EXPECT_NE(err.find(c.folder + "/hero0002.png\": the file is too large"), std::string::npos)
        << err;
    if (c.left) {
      EXPECT_EQ(Entries(c.folder), *c.left);
    } else {
      // Checks the parent, not just made/deep: the run created both levels and must remove both.
      EXPECT_FALSE(fs::exists(temp_.Path("made")));
    }
    // Without the limit the same run writes every image and the manifest.
    ASSERT_EQ(RunTool(args).Status, 0);
    EXPECT_TRUE(fs::exists(c.folder + "/hero0002.png"));
    EXPECT_TRUE(fs::exists(c.folder + "/manifest.json"));
  }
}

// Stops a run over 40 files of 8 frames, 320 outputs in all, once the first is finished. Whatever
// then stands under a final name must be a whole image.
TEST_F(OutputsTest, ASignalDuringAFolderRunLeavesOnlyCompleteOutputs) {
  SKIP_WITHOUT(ChildProcesses);
  // The TGA export draws each image while its file is open, so the run is stopped while
  // temporary files exist.
  constexpr int kFiles = 40;
  constexpr int kFrames = 8;
  constexpr int kSide = 128;
  const std::string set = temp_.Path("set");
  for (int i = 0; i < kFiles; ++i)
    WriteSprite(set + "/s" + std::to_string(10 + i) + ".was", NoisySource(kFrames, kSide, i));
  // After kill -9 hidden temporary files may stay; never a part of a file under its own name.
  const std::tuple<TStopSignal, const char*, bool> signals[] = {
      {TStopSignal::Interrupt, "SIGINT", false},
      {TStopSignal::Terminate, "SIGTERM", false},
      {TStopSignal::HangUp, "SIGHUP", false},
      {TStopSignal::Kill, "SIGKILL", true}};
  for (const auto& [signal, name, hiddenAllowed] : signals) {
    SCOPED_TRACE(name);
    const TProcess child = Start({.Args = {"tga", "-j", "2", set}, .ErrPath = err_});
    // Everything that is not a source sprite counts as output, hidden temporaries included.
    auto outputs = [&] {
      std::vector<std::string> names;
      for (const std::string& entry : Entries(set))
        if (!entry.ends_with(".was")) names.push_back(entry);
      return names;
    };
    // The deadline ends the wait if the program never finishes a file; the checks below then
    // report it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A name without a leading dot means that at least one output has reached its final name.
    auto finished = [&] {
      const auto names = outputs();
      return std::any_of(names.begin(), names.end(),
                         [](const std::string& name) { return !name.starts_with('.'); });
    };
    while (!finished() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int number = SignalProgram(child, signal);
    // A program stopped by a signal is reported as 128 plus its number, so SIGINT, number 2, gives
    // 130.
    EXPECT_EQ(WaitForProgram(child), 128 + number);
    const std::vector<std::string> written = outputs();
    ASSERT_FALSE(written.empty());
    // Fewer than 320 outputs show that the signal came during the run and not after its end.
    EXPECT_LT(written.size(), std::size_t{kFiles * kFrames});
    for (const std::string& entry : written) {
      SCOPED_TRACE(entry);
      if (entry.starts_with('.')) {
        EXPECT_TRUE(hiddenAllowed);
      } else {
        EXPECT_TRUE(entry.ends_with(".tga"));
        // Reading the file back and finding the full width of 128 shows that it can be decoded as
        // an image.
        EXPECT_EQ(ReadTga(set + "/" + entry).Width(), kSide);
      }
      // Removes this round's outputs, or finished() would be true at once for the next signal.
      fs::remove(set + "/" + entry);
    }
  }
}

// Every entry below folder with its bytes, hidden ones too.
std::map<std::string, std::vector<uint8_t>> Contents(const std::string& folder) {
  // Two such maps are equal only if the names and all the bytes agree, so one comparison covers
  // added, lost and changed files.
  std::map<std::string, std::vector<uint8_t>> contents;
  for (const std::string& entry : Entries(folder))
    contents[entry] = ReadBytes(folder + "/" + entry);
  return contents;
}

// Interrupts an unpack into a folder with a user's file, both with and without an earlier unpack
// there. Unlike the folder run above, nothing of the stopped run may remain.
TEST_F(OutputsTest, ASignalDuringAnUnpackLeavesTheFolderAsItWas) {
  SKIP_WITHOUT(ChildProcesses);
  // 240 images of 256 x 256 noise keep the single worker busy long enough for the signal to arrive
  // before the end.
  const std::string sprite = WriteSprite(temp_.Path("big.was"), NoisySource(240, 256, 3));
  const std::string one = WriteSprite(temp_.Path("one.was"), FramesSource(1));
  const std::pair<TStopSignal, const char*> signals[] = {{TStopSignal::Interrupt, "SIGINT"},
                                                         {TStopSignal::Terminate, "SIGTERM"},
                                                         {TStopSignal::HangUp, "SIGHUP"}};
  for (const auto& [signal, name] : signals) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(name) + (earlier ? " over an earlier unpack" : ""));
      // Each combination gets its own folder, such as uSIGINT and uSIGINTe, so no round sees the
      // files of another.
      const std::string folder = temp_.Path(std::string("u") + name + (earlier ? "e" : ""));
      fs::create_directory(folder);
      WriteText(folder + "/notes.txt", "mine");
      if (earlier) {
        ASSERT_EQ(RunTool({"unpack", "--out", folder, one}).Status, 0);
      }
      // Taken after the preparation and before the start, so it holds exactly what has to be there
      // again afterwards.
      const auto before = Contents(folder);
      std::vector<std::string> args = {"unpack", "-j", "1", "--out", folder, sprite};
      // The earlier unpack may only be replaced with --force; a folder that holds just the note
      // does not need it.
      if (earlier) args.push_back("--force");
      const TProcess child = Start({.Args = args, .ErrPath = err_});
      // Stopped once a few images are written.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      auto written = [&] {
        const auto names = Entries(folder);
        return std::count_if(names.begin(), names.end(), [](const std::string& name) {
          // Searches the whole path rather than its start, so images count even under a temporary
          // name or in a subfolder.
          return name.find("big0") != name.npos;
        });
      };
      while (written() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const int number = SignalProgram(child, signal);
      // Had the run ended before the signal, its status would not be 128 plus the number, and the
      // round would fail.
      EXPECT_EQ(WaitForProgram(child), 128 + number) << Err();
      EXPECT_EQ(Contents(folder), before);
    }
  }
}

// Races two packs for one file and two unpacks for one folder. Whichever wins, the result must
// come from one run alone.
TEST_F(OutputsTest, OfTwoRunsWithoutForceAtOnceOneWritesAndTheOtherIsRefused) {
  // Both sprites have the same shape but different seeds, so a mixture of the two would show in
  // the bytes.
  const std::string a = WriteSprite(temp_.Path("a.was"), NoisySource(24, 64, 4));
  const std::string b = WriteSprite(temp_.Path("b.was"), NoisySource(24, 64, 5));
  ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("a"), a}).Status, 0);
  constexpr int kTries = 5;
  // Which run wins depends on timing, so the race is repeated with new names.
  for (int i = 0; i < kTries; ++i) {
    SCOPED_TRACE(i);
    const std::string packed = temp_.Path("new" + std::to_string(i) + ".was");
    const std::string folder = temp_.Path("u" + std::to_string(i));
    const std::string errA = temp_.Path("errA"), errB = temp_.Path("errB");
    const TProcess packA =
        Start({.Args = {"pack", "-o", packed, temp_.Path("a")}, .ErrPath = errA});
    const TProcess packB =
        Start({.Args = {"pack", "-o", packed, temp_.Path("a")}, .ErrPath = errB});
    const TProcess unpackA = Start({.Args = {"unpack", "--out", folder, a}, .ErrPath = errA + "u"});
    const TProcess unpackB = Start({.Args = {"unpack", "--out", folder, b}, .ErrPath = errB + "u"});
    // The statuses add up to 1 only when one run succeeds with 0 and the other is refused with 1.
    EXPECT_EQ(WaitForProgram(packA) + WaitForProgram(packB), 1) << Text(errA) << Text(errB);
    EXPECT_EQ(WaitForProgram(unpackA) + WaitForProgram(unpackB), 1)
        << Text(errA + "u") << Text(errB + "u");
    // The folder holds one whole unpack, which packs back into its sprite file.
    const auto names = Entries(folder);
    const bool fromA = std::count(names.begin(), names.end(), "a0000.png") == 1;
    // 24 images and the manifest make 25 entries, so neither a leftover of the loser nor a
    // temporary fits in.
    EXPECT_EQ(names.size(), 25u);
    for (const std::string& name : names)
      EXPECT_TRUE(name == "manifest.json" || name.starts_with(fromA ? "a0" : "b0")) << name;
    ASSERT_EQ(RunTool({"pack", "--base", fromA ? a : b, "-o", folder + ".was", folder}).Status, 0);
    // Packing the images back gives the winner's sprite byte for byte, which shows that no image
    // came from the other run.
    EXPECT_EQ(ReadBytes(folder + ".was"), ReadBytes(fromA ? a : b));
  }
}

// Takes standard output through four states: a full device, a closed descriptor, a working pipe
// and a pipe without a reader.
TEST_F(OutputsTest, StandardOutputThatCannotTakeTheTextFails) {
  SKIP_WITHOUT(DeviceFiles);
  SKIP_WITHOUT(ChildProcesses);
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), SampleSource());
  // Opening /dev/full succeeds, but writes to it fail as on a full disk.
  const int full = OpenForWriting("/dev/full");
  EXPECT_EQ(Run({.Args = {"palette", sprite}, .ErrPath = err_, .OutDescriptor = full}), 1);
  CloseDescriptor(full);
  EXPECT_EQ(Err(), "wastool: cannot write to standard output: the disk is full\n");

  // With no OutDescriptor the program starts with its standard output closed, as the message
  // expected below shows.
  EXPECT_EQ(Run({.Args = {"info", sprite}, .ErrPath = err_}), 1);
  EXPECT_EQ(Err(), "wastool: cannot write to standard output: it is closed\n");
  // A command that prints nothing runs, and its outputs do not land on the closed descriptor.
  EXPECT_EQ(Run({.Args = {"png", sprite}, .ErrPath = err_}), 0) << Err();
  EXPECT_EQ(ReadPng(temp_.Path("hero0000.png")).Width(), 16);

  // An output linked to standard output: the PNG goes down the pipe.
  fs::create_symlink("/dev/stdout", temp_.Path("piped.png"));
  TPipe pipe = MakePipe();
  const TProcess stage = Start({.Args = {"stage", "-o", temp_.Path("piped.png"), sprite},
                                .ErrPath = err_,
                                .OutDescriptor = pipe.Write});
  // The test's own copy of the write end must go, or reading would never reach the end of the
  // pipe.
  CloseDescriptor(pipe.Write);
  // Reads before waiting: a program blocked on a full pipe would never exit.
  const std::string png = ReadToEnd(pipe.Read);
  EXPECT_EQ(WaitForProgram(stage), 0) << Err();
  EXPECT_TRUE(png.starts_with("\x89PNG")) << png.size();

  pipe = MakePipe();
  // With the read end closed before the start, the program's first write meets a broken pipe.
  CloseDescriptor(pipe.Read);
  // 141 is 128 + 13, the number of SIGPIPE. This ending is silent, so the error output stays
  // empty.
  EXPECT_EQ(Run({.Args = {"info", sprite}, .ErrPath = err_, .OutDescriptor = pipe.Write}), 141);
  CloseDescriptor(pipe.Write);
  EXPECT_EQ(Err(), "");
}

}  // namespace
