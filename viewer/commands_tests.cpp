/*
 * Drives the viewer's commands without a window: a fake surface records control changes, panel
 * texts and repaints, a fake shell answers the overwrite question and collects messages, and a
 * temporary folder holds the files. A typical test writes a small sprite, opens it, runs a command
 * and reads back the panels, stage, palette or disk. Much of it fixes what a failure leaves
 * behind: a path that can't be read keeps the earlier document, while a file that is read but
 * rejected drops it. Errors reach the caller as exceptions, after the surface has been brought up
 * to date.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_reader.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/testing/error_message.h"
#include "platform/testing/native_path.h"
#include "platform/testing/temp_folder.h"
#include "viewer/global.h"
#include "viewer/viewer_fakes.h"

namespace {

using enum TSurfaceControl;

// The controls that follow the loaded state. The two palette items are left out because they stay
// off even with a document open.
constexpr TSurfaceControl kFileCommands[] = {SaveMenu, SaveAsMenu,  SaveTgaMenu, CloseFileMenu,
                                             WpalMenu, ToolButton2, ToolButton4};

class Commands : public testing::Test {
 protected:
  void SetUp() override {
    viewer.AttachSurface(&surface);
    viewer.AttachShell(&shell);
  }

  // Every file command, the timer and the two palette items as UpdateControls leaves them.
  void ExpectControls(bool loaded) {
    for (TSurfaceControl control : kFileCommands) {
      SCOPED_TRACE(static_cast<int>(control));
      // Stops here if the control was never set: operator[] below would insert a false entry, and
      // a check for "off" would then pass without any call having been made.
      ASSERT_TRUE(surface.Enabled.contains(control));
      EXPECT_EQ(surface.Enabled[control], loaded);
    }
    EXPECT_FALSE(surface.Enabled.at(ExportPaletteMenu));
    EXPECT_FALSE(surface.Enabled.at(ImportPaletteMenu));
    EXPECT_EQ(surface.TimerEnabled, loaded);
  }

  void ExpectPanels(const std::string& path, const std::string& sprites,
                    const std::string& frames) {
    EXPECT_EQ(surface.Panels[0], path);
    EXPECT_EQ(surface.Panels[1], sprites);
    EXPECT_EQ(surface.Panels[2], frames);
  }

  TPalette Palette() {
    TPalette palette;
    viewer.GetPalette(palette);
    return palette;
  }

  // The folder and both fakes are declared before viewer and so outlive it, which matters because
  // viewer is given the addresses of the fakes in SetUp.
  TTempFolder folder;
  TFakeSurface surface;
  TFakeShell shell;
  TMyGlobal viewer;
};

// A valid sprite in all but its first byte, so the file can be read and is refused for its
// content.
std::vector<uint8_t> WrongTag() {
  std::vector<uint8_t> bytes = MakeSquares(1, 1);
  bytes[0] = 'X';
  return bytes;
}

TEST_F(Commands, UpdateControlsSetsEveryControlInOrder) {
  viewer.UpdateControls();
  // The whole list is compared, so an added, missing or reordered call fails. DarkBgMenu gets its
  // check mark set here, not its enabled state, and the timer comes last.
  EXPECT_EQ(surface.Calls,
            (std::vector<std::string>{"SaveMenu off", "SaveAsMenu off", "SaveTgaMenu off",
                                      "ExportPaletteMenu off", "ImportPaletteMenu off",
                                      "CloseFileMenu off", "DarkBgMenu unchecked", "WpalMenu off",
                                      "ToolButton2 off", "ToolButton4 off", "Timer1 off"}));
  EXPECT_EQ(surface.Panels, (std::array<std::string, 3>{}));
}

TEST_F(Commands, OpenShowsPathCountsAndStartsTheTimer) {
  const std::string path = folder.Write("hero.was", MakeSquares(3, 12));
  viewer.OpenFile(path);
  EXPECT_TRUE(viewer.GetLoaded());
  EXPECT_EQ(viewer.GetCurrentFrame(), 0);
  ExpectPanels(path, "精灵数: 3", "帧数: 12");
  ExpectControls(true);
  // The repaint has to come last, once the panels and controls already show the new document.
  EXPECT_EQ(surface.Calls.back(), "repaint");
  EXPECT_EQ(At(viewer.GetStage(), 320, 96), ImageColor(0));
  EXPECT_TRUE(shell.Questions.empty());
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(Commands, RejectedFileDropsTheEarlierDocumentBeforeTheErrorArrives) {
  viewer.OpenFile(folder.Write("a.was", MakeSquares(2, 3)));
  // Moves to frame 1, so that the checks below can tell a kept frame number from one set back to
  // 0.
  viewer.NextFrame();
  const std::string bad = folder.Write("bad.was", WrongTag());
  try {
    viewer.OpenFile(bad);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "错误的文件标识！");
    // Checked inside the handler to show that the panels and controls were already emptied when
    // the exception arrived, before the caller does anything about it.
    ExpectPanels("", "精灵数: 0", "帧数: 0");
    ExpectControls(false);
    EXPECT_EQ(surface.Calls.back(), "repaint");
  }
  EXPECT_FALSE(viewer.GetLoaded());
  EXPECT_FALSE(viewer.GetWasFile().GetLoaded());
  // A rejected file leaves the frame number at 1; a successful open is what sets it to 0.
  EXPECT_EQ(viewer.GetCurrentFrame(), 1);
  EXPECT_TRUE(SamePixels(EmptyStage(false), viewer.GetStage()));
}

TEST_F(Commands, DecodeErrorReachesTheCallerAsItsOwnType) {
  // A 2-pixel row code in an image whose record is patched to width 1.
  std::vector<uint8_t> bytes = MakeSprite(1, 1, [](int) { return SolidImage(2, 1, 0, 0, 1); });
  constexpr std::size_t kPaletteStart = 16;
  TByteReader table(bytes);
  table.Seek(528);
  const std::size_t offset = table.U32();
  // The offset read from the table counts from kPaletteStart, hence the sum. The pixel data still
  // describes a row of 2, so decoding runs past the patched width in row 0, the row named in the
  // message.
  bytes.at(kPaletteStart + offset + 8) = 1;
  try {
    viewer.OpenFile(folder.Write("bad.was", bytes));
    // Catching the derived type is the point: an error rethrown as a plain Exception would miss
    // this handler and fail the test. The sprite has a single image, so all three numbers are 0.
    FAIL() << "no error";
  } catch (const EWasImageError& e) {
    EXPECT_STREQ(e.what(), "第0行遇到错误数据啦！");
    EXPECT_EQ(e.ImageNumber(), 0);
    EXPECT_EQ(e.Sprite(), 0);
    EXPECT_EQ(e.Frame(), 0);
  }
  EXPECT_FALSE(viewer.GetLoaded());
  ExpectControls(false);
}

TEST_F(Commands, UnreadablePathKeepsTheEarlierDocumentAnimating) {
  const std::string path = folder.Write("a.was", MakeSquares(2, 3));
  viewer.OpenFile(path);
  viewer.NextFrame();
  const int repaints = surface.Repaints;
  EXPECT_THROW(viewer.OpenFile(folder.Path() + "/missing.was"), Exception);
  EXPECT_TRUE(viewer.GetLoaded());
  EXPECT_EQ(viewer.GetCurrentFrame(), 1);
  ExpectPanels(path, "精灵数: 2", "帧数: 3");
  ExpectControls(true);
  // The failed open still repaints once, although the document, its frame and its controls are
  // unchanged.
  EXPECT_EQ(surface.Repaints, repaints + 1);
  EXPECT_EQ(At(viewer.GetStage(), 320, 96), ImageColor(1));
}

TEST_F(Commands, UnreadablePathWithNothingLoadedShowsTheEmptyStatus) {
  EXPECT_THROW(viewer.OpenFile(folder.Path() + "/missing.was"), Exception);
  EXPECT_FALSE(viewer.GetLoaded());
  ExpectPanels("", "精灵数: 0", "帧数: 0");
  ExpectControls(false);
}

TEST_F(Commands, ReopeningTheSamePathStringDoesNothing) {
  const std::string path = folder.Write("a.was", MakeSquares(1, 4));
  viewer.OpenFile(path);
  viewer.NextFrame();
  TPalette changed = DistinctPalette();
  // The altered palette entry and frame 1 serve as markers: reading the file again would restore
  // the palette and go back to frame 0.
  changed[1] = 0x001F;
  viewer.SetPalette(changed);
  const std::size_t calls = surface.Calls.size();

  viewer.OpenFile(path);
  EXPECT_EQ(surface.Calls.size(), calls);
  EXPECT_EQ(Palette(), changed);
  EXPECT_EQ(viewer.GetCurrentFrame(), 1);

  // Another spelling of the same file is read anew.
  viewer.OpenFile(folder.Path() + "/./a.was");
  EXPECT_EQ(Palette(), DistinctPalette());
  EXPECT_EQ(viewer.GetCurrentFrame(), 0);
  EXPECT_EQ(surface.Panels[0], NativePath(folder.Path() + "/./a.was"));
}

// However a path is spelt, the status bar, the overwrite question and the messages that name the
// file show it with the system's own separators.
TEST_F(Commands, PathsAreShownWithTheSystemsSeparators) {
  folder.Write("hero.was", MakeSquares(1, 2));
  const std::string spelt = folder.Path() + "/hero.was";
  viewer.OpenFile(spelt);
  ExpectPanels(NativePath(spelt), "精灵数: 1", "帧数: 2");

  // With the answer set to no, the question can be examined while hero.was stays as it is.
  shell.Answer = false;
  viewer.SaveFileAs(spelt);
  ASSERT_EQ(shell.Questions.size(), 1u);
  EXPECT_EQ(shell.Questions[0].first, "文件" + NativePath(spelt) + "已存在\r是否覆盖？");

  const std::string missing = folder.Path() + "/gone/none.was";
  const std::string quoted = "“" + NativePath(missing) + "”";
  // The folder "gone" doesn't exist, so both saving and opening fail, and each message must quote
  // the path in its native form.
  for (const std::string& message : {MessageOf([&] { viewer.SaveFileAs(missing); }),
                                     MessageOf([&] { viewer.OpenFile(missing); })})
    EXPECT_NE(message.find(quoted), std::string::npos) << message;
  // Neither failure may disturb the document that is open.
  ExpectPanels(NativePath(spelt), "精灵数: 1", "帧数: 2");
}

TEST_F(Commands, CloseEmptiesStatusStageAndControls) {
  viewer.OpenFile(folder.Write("a.was", MakeSquares(1, 1)));
  viewer.NextFrame();
  // Forgets the calls made by opening, so the last call seen below can only come from closing.
  surface.Calls.clear();
  viewer.CloseFile();
  EXPECT_FALSE(viewer.GetLoaded());
  EXPECT_FALSE(viewer.GetWasFile().GetLoaded());
  ExpectPanels("", "精灵数: 0", "帧数: 0");
  ExpectControls(false);
  EXPECT_EQ(surface.Calls.back(), "repaint");
  EXPECT_TRUE(SamePixels(EmptyStage(false), viewer.GetStage()));
}

TEST_F(Commands, WithoutADocumentEveryCommandButOpenDoesNothing) {
  const std::string path = folder.Write("a.was", MakeSquares(1, 1));
  // Opens and closes a document first, so that a path or image left over from it would show up as
  // a written file.
  viewer.OpenFile(path);
  viewer.CloseFile();
  // With a.was gone the folder is empty; the listing at the end would reveal a file written by
  // Save, Save as or the export.
  std::filesystem::remove(path);
  surface.Calls.clear();

  viewer.SaveFile();
  viewer.SaveFileAs(folder.Path() + "/b.was");
  viewer.ExportTga();
  viewer.CloseFile();
  viewer.NextFrame();
  EXPECT_TRUE(surface.Calls.empty());
  EXPECT_TRUE(shell.Questions.empty());
  EXPECT_TRUE(shell.Messages.empty());
  EXPECT_TRUE(ListFiles(folder.Path(), "*").empty());
}

TEST_F(Commands, SaveRewritesTheOpenedFileWithTheWorkingPalette) {
  const std::string path = folder.Write("a.was", MakeSquares(1, 2));
  viewer.OpenFile(path);
  TPalette changed = DistinctPalette();
  changed[7] = 0x1234;
  viewer.SetPalette(changed);
  viewer.SaveFile();
  // Reads the result through a separate TWasFile, so the palette comes from the disk and not from
  // the viewer's working copy.
  TWasFile saved;
  saved.LoadFromFile(path);
  TPalette palette;
  saved.GetOriginalPalette(palette);
  EXPECT_EQ(palette, changed);
  // Unlike Save as, Save overwrites without a question and reports no success.
  EXPECT_TRUE(shell.Questions.empty());
  EXPECT_TRUE(shell.Messages.empty());
}

// Save as: the question only for an existing target, its exact wording, and what each answer
// leaves on disk and on screen.
TEST_F(Commands, SaveAsAsksBeforeOverwriting) {
  struct Case {
    bool exists;
    bool answer;
    bool written;
  } cases[] = {{false, true, true}, {true, true, true}, {true, false, false}};
  const std::string opened = folder.Write("a.was", MakeSquares(1, 2));
  viewer.OpenFile(opened);
  TPalette changed = DistinctPalette();
  changed[1] = 0x07E0;
  viewer.SetPalette(changed);
  // Three bytes that aren't a sprite, so an untouched target is easily told from one that was
  // written.
  const std::vector<uint8_t> old = {1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.exists << c.answer);
    const std::string target = folder.Path() + "/copy.was";
    // An earlier case may have left copy.was behind, which would bring up the question where none
    // is expected.
    std::filesystem::remove(target);
    if (c.exists) folder.Write("copy.was", old);
    shell.Answer = c.answer;
    shell.Questions.clear();
    shell.Messages.clear();

    viewer.SaveFileAs(target);
    if (c.exists) {
      ASSERT_EQ(shell.Questions.size(), 1u);
      EXPECT_EQ(shell.Questions[0].first, "文件" + NativePath(target) + "已存在\r是否覆盖？");
      EXPECT_EQ(shell.Questions[0].second, "提示");
    } else {
      EXPECT_TRUE(shell.Questions.empty());
    }
    EXPECT_EQ(shell.Messages,
              c.written ? std::vector<std::string>{"保存完毕！"} : std::vector<std::string>{});
    if (c.written) {
      TWasFile saved;
      saved.LoadFromFile(target);
      TPalette palette;
      saved.GetOriginalPalette(palette);
      EXPECT_EQ(palette, changed);
    } else {
      EXPECT_EQ(ReadWholeFile(target), old);
    }
    // Save as writes a copy only: the panel goes on showing the opened path, whatever the answer
    // was.
    EXPECT_EQ(surface.Panels[0], opened);
  }

  // The document keeps its own path: Save writes the opened file.
  changed[2] = 0xF800;
  viewer.SetPalette(changed);
  viewer.SaveFile();
  TWasFile saved;
  saved.LoadFromFile(opened);
  TPalette palette;
  saved.GetOriginalPalette(palette);
  EXPECT_EQ(palette, changed);
}

TEST_F(Commands, SaveAsThatFailsConfirmsNothing) {
  viewer.OpenFile(folder.Write("a.was", MakeSquares(1, 1)));
  // The target doesn't exist, so no question stands in the way, and the write fails for want of
  // its folder. The exception must come before any success message.
  EXPECT_THROW(viewer.SaveFileAs(folder.Path() + "/no/such/folder.was"), Exception);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(Commands, ExportConfirmsOnlyWhenEveryFileIsWritten) {
  const std::string sub = folder.Path() + "/art";
  std::filesystem::create_directory(sub);
  const std::string path = folder.Write("art/hero.was", MakeSquares(2, 1));
  viewer.OpenFile(path);
  viewer.ExportTga();
  // Files go beside the opened sprite and take its name. With two sprites of one frame each, the
  // first digit tells the sprites apart: hero0000 and hero1000.
  EXPECT_EQ(ListFiles(sub, "*.tga"), (std::vector<std::string>{"hero0000.tga", "hero1000.tga"}));
  EXPECT_EQ(shell.Messages, std::vector<std::string>{"TGA图片组导出完毕！"});

  shell.Messages.clear();
  // The document stays in memory when its folder is removed, so the export does start, and then
  // fails on writing.
  std::filesystem::remove_all(sub);
  EXPECT_THROW(viewer.ExportTga(), Exception);
  EXPECT_TRUE(shell.Messages.empty());
}

// No surface is attached here either, so opening, saving and exporting must all work without one.
TEST(CommandsWithoutShell, QuestionsCountAsCancelAndMessagesAreDropped) {
  TTempFolder folder;
  TMyGlobal viewer;
  viewer.OpenFile(folder.Write("a.was", MakeSquares(1, 1)));
  const std::vector<uint8_t> old = {9, 9};
  const std::string existing = folder.Write("old.was", old);
  // The target exists and nobody can be asked, so its two bytes must survive.
  viewer.SaveFileAs(existing);
  EXPECT_EQ(ReadWholeFile(existing), old);

  const std::string fresh = folder.Path() + "/new.was";
  // A new target needs no question, so the save goes ahead even without a shell; only its
  // confirmation is lost.
  viewer.SaveFileAs(fresh);
  EXPECT_TRUE(FileExists(fresh));
  viewer.ExportTga();
  EXPECT_TRUE(FileExists(folder.Path() + "/a0000.tga"));
}

}  // namespace
