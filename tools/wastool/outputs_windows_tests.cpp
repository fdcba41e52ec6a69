// The real program's outputs on Windows: devices, a full disk and console events.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "palette/preset_file.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/testing/full_disk.h"
#include "platform/testing/program_run.h"
#include "tools/wastool/testing/wastool_test_support.h"

namespace fs = std::filesystem;
using namespace wastool_test;
using namespace std::chrono_literals;

namespace {

// Waits up to timeout for process to end; false where it still runs.
bool EndsWithin(TProcess process, std::chrono::milliseconds timeout) {
  return ::WaitForSingleObject(reinterpret_cast<HANDLE>(process),
                               static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

std::string Text(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every entry below folder, hidden ones too, with "\" between names.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(PathOf(folder)))
    names.push_back(TextOf(entry.path().lexically_relative(PathOf(folder))));
  std::sort(names.begin(), names.end());
  return names;
}

class WindowsOutputsTest : public testing::Test {
 protected:
  // Runs the program to its end and returns its status.
  int Run(const std::vector<std::string>& args) {
    return WaitForProgram(StartProgram(WASTOOL_PATH, {.Args = args, .ErrPath = err_}));
  }
  std::string Err() const { return Text(err_); }
  std::string Preset() const {
    const std::vector<uint8_t> preset =
        EncodePresetFile({{0, 255, {{{0, 256, 0, 256, 0, 0, 0, 0, 256}}}}});
    WriteText(temp_.Path("swap.wpal"), std::string(preset.begin(), preset.end()));
    return temp_.Path("swap.wpal");
  }

  TTempFolder temp_;
  std::string err_ = temp_.Path("err.txt");
};

TEST_F(WindowsOutputsTest, ADeviceTakesTheOutputDirectly) {
  const std::string sprite = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string preset = Preset();
  const std::string nul = temp_.Path("NUL");
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"recolor -o DIR\\NUL", {"recolor", "--force", "--preset", preset, "-o", nul, sprite}},
      {"recolor -o \\\\.\\NUL",
       {"recolor", "--force", "--preset", preset, "-o", "\\\\.\\NUL", sprite}},
      {"pack -o DIR\\NUL",
       {"pack", "--force", "--grid", "1x1", "--key", "0,0", "-o", nul, temp_.Path("frame.png")}},
      {"the data of a sheet", {"png", "--sheet", "--data", nul, sprite}},
  };
  ASSERT_EQ(RunTool({"png", "--out", temp_.Path("frames"), sprite}).Status, 0);
  fs::rename(PathOf(temp_.Path("frames\\hero0000.png")), PathOf(temp_.Path("frame.png")));
  fs::remove_all(PathOf(temp_.Path("frames")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), 0) << Err();
    fs::remove(PathOf(temp_.Path("hero.png")));
    EXPECT_EQ(Entries(temp_.Path()),
              (std::vector<std::string>{"err.txt", "frame.png", "hero.was", "swap.wpal"}));
  }
  // A device exists, as on Linux: without --force it is not replaced.
  EXPECT_EQ(Run({"recolor", "--preset", preset, "-o", nul, sprite}), 1);
  EXPECT_NE(Err().find(nul + "\" exists; give --force"), std::string::npos) << Err();
}

TEST_F(WindowsOutputsTest, AFullDiskFailsEveryOutputAndLeavesWhatWasThere) {
  const TFullDisk disk;
  if (!disk.Missing().empty()) GTEST_SKIP() << disk.Missing();
  const std::string preset = Preset();
  const std::string here = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string there = WriteSprite(disk.Path("hero.was"), SampleSource());
  const std::string old = WriteSprite(disk.Path("old.was"), FramesSource(2));
  const std::vector<uint8_t> oldBytes = ReadWholeFile(old);
  fs::create_directory(PathOf(disk.Path("png")));
  disk.Fill();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string failing;  // the output named in the error
  };
  const Case cases[] = {
      {"tga beside the sprite", {"tga", there}, disk.Path("hero0000.tga")},
      {"png into a folder",
       {"png", "--out", disk.Path("png"), here},
       disk.Path("png\\hero0000.png")},
      // The manifest's claim, which holds its owner, is the first file unpack writes.
      {"unpack",
       {"unpack", "--out", disk.Path("unpacked"), here},
       disk.Path("unpacked\\manifest.json")},
      {"a recolour replacing a file",
       {"recolor", "--force", "--preset", preset, "-o", old, here},
       old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_NE(Err().find(c.failing), std::string::npos) << Err();
    EXPECT_NE(Err().find("\": the disk is full"), std::string::npos) << Err();
    EXPECT_EQ(Entries(disk.Folder()), (std::vector<std::string>{"hero.was", "old.was", "png"}));
    EXPECT_EQ(ReadWholeFile(old), oldBytes);
  }
}

// A console of the test's own while it lives, shared by the programs it starts: Ctrl+C sent to
// the whole console reaches no other program (the test runner's, for one), and events reach
// programs started from a script too. The test ignores Ctrl+C meanwhile.
class TOwnConsole {
 public:
  TOwnConsole() {
    ::FreeConsole();
    made_ = ::AllocConsole();
  }
  ~TOwnConsole() {
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    ::FreeConsole();
    ::AttachConsole(ATTACH_PARENT_PROCESS);
  }
  TOwnConsole(const TOwnConsole&) = delete;
  TOwnConsole& operator=(const TOwnConsole&) = delete;

  bool Made() const { return made_; }

 private:
  bool made_ = false;
};

// A console event and how it reaches the program: Ctrl+C goes to every program of the console
// (the test ignores it), Ctrl+Break to the program's own group, since a new group ignores Ctrl+C.
struct TConsoleEvent {
  const char* Name;
  DWORD Event;
  bool OwnGroup;
};

class ConsoleEventTest : public WindowsOutputsTest,
                         public testing::WithParamInterface<TConsoleEvent> {};

TEST_P(ConsoleEventTest, DuringAFolderRunLeavesOnlyCompleteOutputs) {
  // Large frames of few cells: the TGA files are large, and the run long.
  constexpr int kFiles = 40, kFrames = 8, kSide = 256;
  TWasSource source = FramesSource(kFrames);
  source.Header = MakeWasHeader(1, kFrames, kSide, kSide, kSide / 2, kSide / 2);
  const std::string set = temp_.Path("set");
  for (int i = 0; i < kFiles; ++i)
    WriteSprite(set + "\\s" + std::to_string(10 + i) + ".was", source);
  const auto outputs = [&] {
    std::vector<std::string> names;
    for (const std::string& entry : Entries(set))
      if (!entry.ends_with(".was")) names.push_back(entry);
    return names;
  };
  const TOwnConsole console;
  ASSERT_TRUE(console.Made()) << ::GetLastError();
  const TProcess tool = StartProgram(
      WASTOOL_PATH,
      {.Args = {"tga", "-j", "2", set}, .ErrPath = err_, .OwnConsoleGroup = GetParam().OwnGroup});
  // Ignored here only once the program runs, which would otherwise inherit that.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  const auto begun = [&] {
    const auto names = outputs();
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return !name.starts_with('.'); });
  };
  while (!begun() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  const DWORD group = GetParam().OwnGroup ? ::GetProcessId(reinterpret_cast<HANDLE>(tool)) : 0;
  const bool sent = ::GenerateConsoleCtrlEvent(GetParam().Event, group);
  const DWORD error = ::GetLastError();
  const bool ended = EndsWithin(tool, 30s);
  if (!ended) ::TerminateProcess(reinterpret_cast<HANDLE>(tool), 1);
  const int status = WaitForProgram(tool);
  if (!sent)
    GTEST_SKIP() << GetParam().Name << " cannot be sent here: GenerateConsoleCtrlEvent fails with "
                 << "error " << error;
  EXPECT_TRUE(ended) << GetParam().Name << " did not end the run";
  EXPECT_EQ(status, 130) << Err();
  const std::vector<std::string> written = outputs();
  ASSERT_FALSE(written.empty());
  EXPECT_LT(written.size(), std::size_t{kFiles * kFrames});
  for (const std::string& entry : written) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(entry.ends_with(".tga") && !entry.starts_with('.'));
    EXPECT_EQ(ReadTga(set + "\\" + entry).Width(), kSide);
  }
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEventTest,
                         testing::Values(TConsoleEvent{"Ctrl+C", CTRL_C_EVENT, false},
                                         TConsoleEvent{"Ctrl+Break", CTRL_BREAK_EVENT, true}),
                         [](const auto& info) {
                           return std::string(info.param.Event == CTRL_C_EVENT ? "CtrlC"
                                                                               : "CtrlBreak");
                         });

}  // namespace
