/*
 * Checks the stage pixel by pixel, through a TMyGlobal and through RenderStage on its own. The
 * expected colour is derived from the image number, so a single point tells which image was drawn
 * there. EmptyStage supplies the pixels expected where only background and guide square show. The
 * fake surface records its calls, which lets the tests check repaints and their order.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/testing/temp_folder.h"
#include "viewer/global.h"
#include "viewer/stage.h"
#include "viewer/viewer_fakes.h"

namespace {

struct TSlot {
  int X, Y;
};
// Written out apart from kSlotPositions, so that moving a slot there makes these tests fail.
constexpr TSlot kSlots[8] = {{320, 96}, {448, 96},  {320, 224}, {448, 224},
                             {64, 352}, {192, 352}, {320, 352}, {448, 352}};

// A viewer with a fake window attached and a file made by bytes opened from a temp folder.
class LoadedStage : public testing::Test {
 protected:
  void SetUp() override { viewer.AttachSurface(&surface); }
  // The file name is the same each time, and OpenFile skips a path that is already open: call
  // CloseFile before opening other bytes.
  void Open(const std::vector<uint8_t>& bytes) { viewer.OpenFile(folder.Write("s.was", bytes)); }
  TColor StageAt(int x, int y) { return At(viewer.GetStage(), x, y); }

  TTempFolder folder;
  TFakeSurface surface;
  // Declared after the surface and so destroyed before it; the viewer never outlives the window it
  // points to.
  TMyGlobal viewer;
};

TEST(Stage, StartsAsTheLightCheckerboardWithTheGuideSquare) {
  TMyGlobal viewer;
  const TRaster24& stage = viewer.GetStage();
  ASSERT_EQ(stage.Width(), 640);
  ASSERT_EQ(stage.Height(), 480);
  // The corner belongs to the guide square, so it is blue and not a checkerboard colour.
  EXPECT_EQ(At(stage, 0, 0), kBlue);
  // Light colour A is stored blue, green, red.
  EXPECT_EQ(stage.Pixel(1, 1)[0], 0xF7);
  EXPECT_EQ(stage.Pixel(1, 1)[1], 0xC3);
  EXPECT_EQ(stage.Pixel(1, 1)[2], 0xC6);
  EXPECT_TRUE(SamePixels(EmptyStage(false), stage));
  EXPECT_FALSE(viewer.GetLoaded());
  // The frame number stays -1 until a first open succeeds and sets it to 0.
  EXPECT_EQ(viewer.GetCurrentFrame(), -1);
}

TEST(Stage, ToggleSwitchesSchemeAndCheckMark) {
  TMyGlobal viewer;
  viewer.ToggleDarkBackground();  // no window yet: stage only
  EXPECT_TRUE(SamePixels(EmptyStage(true), viewer.GetStage()));

  TFakeSurface surface;
  viewer.AttachSurface(&surface);
  viewer.ToggleDarkBackground();
  EXPECT_TRUE(SamePixels(EmptyStage(false), viewer.GetStage()));
  // Two entries and no more: attaching calls nothing on the surface, and the check mark is set
  // before the repaint.
  EXPECT_EQ(surface.Calls, (std::vector<std::string>{"DarkBgMenu unchecked", "repaint"}));
  viewer.ToggleDarkBackground();
  EXPECT_TRUE(SamePixels(EmptyStage(true), viewer.GetStage()));
  EXPECT_TRUE(surface.DarkBgChecked);
  EXPECT_TRUE(viewer.GetDarkBackground());
  EXPECT_EQ(surface.Repaints, 2);
}

TEST_F(LoadedStage, PreviewOfImageZeroUnderTheGreenKeyCross) {
  Open(MakeSquares(1, 3));
  // The arm is 5 pixels around (130, 161), so the line runs from 125 towards 135 and paints 125 to
  // 134.
  for (int x = 125; x <= 134; ++x) EXPECT_EQ(StageAt(x, 161), kGreen) << "x " << x;
  for (int y = 156; y <= 165; ++y) EXPECT_EQ(StageAt(130, y), kGreen) << "y " << y;
  // The cross stops short of its end points; the 6 x 6 preview covers x 127-132, y 158-163.
  const TRaster24 empty = EmptyStage(false);
  for (auto [x, y] : {std::pair{124, 161}, {135, 161}, {130, 155}, {130, 166}})
    EXPECT_EQ(StageAt(x, y), At(empty, x, y)) << x << ", " << y;
  // Four rounds over three frames: the slot shows images 0, 1, 2 and 0 again, while the preview
  // stays on image 0.
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(StageAt(127, 158), ImageColor(0));
    EXPECT_EQ(StageAt(132, 163), ImageColor(0));
    EXPECT_EQ(StageAt(320, 96), ImageColor(frame % 3));
    viewer.NextFrame();
  }
}

// Each used slot: its sprite on the key point and the red X mark (start points covered, end
// points left out); each unused slot shows plain background.
TEST_F(LoadedStage, SpritesFillTheFirstEightSlots) {
  // One sprite leaves seven slots unused; twelve are four more than there are slots.
  for (int sprites : {1, 12}) {
    SCOPED_TRACE(sprites);
    // Does nothing in the first round. In the second it is needed, as Open would otherwise find
    // its path already open and keep the old document.
    viewer.CloseFile();
    Open(MakeSquares(sprites, 2));
    const TRaster24 empty = EmptyStage(false);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      const auto [x, y] = kSlots[i];
      const bool used = i < sprites;
      // Images are numbered sprite by sprite, so with two frames each, frame 0 of sprite 3 is
      // image 6.
      EXPECT_EQ(StageAt(x, y), used ? ImageColor(i * 2) : At(empty, x, y));
      for (auto [mx, my] : {std::pair{x - 32, y - 16}, {x + 32, y - 16}})
        EXPECT_EQ(StageAt(mx, my), used ? kRed : At(empty, mx, my));
      for (auto [mx, my] : {std::pair{x + 32, y + 16}, {x - 32, y + 16}})
        EXPECT_EQ(StageAt(mx, my), At(empty, mx, my));
    }
    // No image of sprites 8 and up anywhere on the stage.
    const TRaster24& stage = viewer.GetStage();
    // Gathering the colours once spares a scan of the whole stage for each image looked up below.
    std::set<std::tuple<uint8_t, uint8_t, uint8_t>> shown;
    for (int y = 0; y < stage.Height(); ++y)
      for (int x = 0; x < stage.Width(); ++x) {
        const TColor c = At(stage, x, y);
        shown.insert({c.R, c.G, c.B});
      }
    // Looks for images 16 to 23 when there are twelve sprites; with one sprite the loop does not
    // run.
    for (int n = 8 * 2; n < sprites * 2; ++n) {
      const TColor c = ImageColor(n);
      EXPECT_FALSE(shown.contains({c.R, c.G, c.B})) << "image " << n;
    }
  }
}

// Mark and sprite of one slot are finished before the next slot begins, so the later slot wins
// where they overlap. The key point (100, 20) of the 200 x 40 image lands on (320, 96), which puts
// its top-left pixel at (220, 76).
TEST_F(LoadedStage, SpriteCoversItsOwnMarkAndTheNextMarkCoversIt) {
  // Sprite 0 covers x 220-419, y 76-115, reaching into the mark of slot 1; sprite 1 is tiny.
  Open(MakeSprite(2, 1, [](int n) {
    return n == 0 ? SolidImage(200, 40, 100, 20, 1) : SolidImage(4, 4, 2, 2, 2);
  }));
  EXPECT_EQ(StageAt(288, 80), ImageColor(0));  // start of slot 0's mark
  EXPECT_EQ(StageAt(320, 96), ImageColor(0));
  EXPECT_EQ(StageAt(416, 80), kRed);  // start of slot 1's mark, over sprite 0
  EXPECT_EQ(StageAt(448, 96), ImageColor(1));
}

TEST_F(LoadedStage, NextFrameWrapsToFrameZeroOfEverySprite) {
  Open(MakeSquares(2, 5));
  // Opening starts at frame 0, so four steps reach the last of the five frames.
  for (int i = 0; i < 4; ++i) viewer.NextFrame();
  EXPECT_EQ(viewer.GetCurrentFrame(), 4);
  EXPECT_EQ(StageAt(320, 96), ImageColor(4));
  // Sprite 1 begins at image 5, which makes its frame 4 image 9.
  EXPECT_EQ(StageAt(448, 96), ImageColor(9));
  const int repaints = surface.Repaints;
  viewer.NextFrame();
  EXPECT_EQ(viewer.GetCurrentFrame(), 0);
  EXPECT_EQ(StageAt(320, 96), ImageColor(0));
  EXPECT_EQ(StageAt(448, 96), ImageColor(5));
  EXPECT_EQ(surface.Repaints, repaints + 1);
}

TEST_F(LoadedStage, SingleFrameStillRecomposesAndRepaintsOnEveryTick) {
  Open(MakeSquares(1, 1));
  const int repaints = surface.Repaints;
  TPalette palette = DistinctPalette();
  palette[1] = 0xFFFF;
  viewer.SetPalette(palette);
  // With one frame (0 + 1) % 1 is 0 again, so the changed palette colour is what shows that the
  // stage was composed anew.
  viewer.NextFrame();
  EXPECT_EQ(viewer.GetCurrentFrame(), 0);
  EXPECT_EQ(StageAt(320, 96), ShiftedColor(0xFFFF));
  EXPECT_EQ(surface.Repaints, repaints + 1);
}

TEST_F(LoadedStage, PaletteShowsOnlyAtTheNextComposition) {
  Open(MakeSquares(1, 1));
  TPalette palette;
  viewer.GetPalette(palette);
  EXPECT_EQ(palette, DistinctPalette());
  palette[1] = 0xF800;
  viewer.SetPalette(palette);
  // The pixels were composed before the change and keep the old colour.
  EXPECT_EQ(StageAt(320, 96), ImageColor(0));
  viewer.ComposeStage();
  EXPECT_EQ(StageAt(320, 96), ShiftedColor(0xF800));

  TPalette got, original;
  viewer.GetPalette(got);
  viewer.GetOriginalPalette(original);
  EXPECT_EQ(got, palette);
  // SetPalette leaves the palette as loaded available beside the changed one.
  EXPECT_EQ(original, DistinctPalette());
}

TEST_F(LoadedStage, AfterCloseOnlyBackgroundAndNoAnimation) {
  Open(MakeSquares(3, 4));
  viewer.NextFrame();
  viewer.ToggleDarkBackground();
  viewer.CloseFile();
  EXPECT_TRUE(SamePixels(EmptyStage(true), viewer.GetStage()));
  // Counted after the close, which makes surface calls of its own.
  const std::size_t calls = surface.Calls.size();
  viewer.NextFrame();
  EXPECT_EQ(surface.Calls.size(), calls);
  // Closing does not reset the frame number: the one step before it left 1, and NextFrame returns
  // before counting when nothing is loaded.
  EXPECT_EQ(viewer.GetCurrentFrame(), 1);
  EXPECT_TRUE(SamePixels(EmptyStage(true), viewer.GetStage()));
}

// The stage drawn without a viewer is the viewer's own composition: the frame number, however
// large, is taken modulo the frame count, and either scheme shows.
TEST_F(LoadedStage, RenderStageIsTheViewersComposition) {
  const std::vector<uint8_t> bytes = MakeSquares(3, 3);
  Open(bytes);
  TWasFile document;
  // A second document read from the same bytes, so that the two compositions share no state.
  document.LoadFromFile(folder.Write("d.was", bytes));
  struct TCase {
    int64_t Frame;
    int Shown;
    bool Dark;
  };
  // The last number does not fit in 32 bits, so it gives the right frame only if the remainder is
  // taken before narrowing to int: 3,000,000,000,002 modulo 3 is 2.
  for (const TCase c :
       {TCase{0, 0, false}, {2, 2, true}, {4, 1, false}, {3'000'000'000'002, 2, true}}) {
    SCOPED_TRACE(c.Frame);
    while (viewer.GetCurrentFrame() != c.Shown) viewer.NextFrame();
    if (viewer.GetDarkBackground() != c.Dark) viewer.ToggleDarkBackground();
    TRaster24 stage(kStageWidth, kStageHeight);
    RenderStage(document, c.Frame, c.Dark, stage);
    EXPECT_TRUE(SamePixels(viewer.GetStage(), stage));
  }
}

TEST(Stage, RenderStageOfAnEmptyDocumentIsBackgroundAndGuideSquare) {
  const TWasFile document;
  for (bool dark : {false, true}) {
    TRaster24 stage(kStageWidth, kStageHeight);
    // The frame number 5 has no effect here: with nothing loaded RenderStage uses 0 and does not
    // divide by the frame count.
    RenderStage(document, 5, dark, stage);
    EXPECT_TRUE(SamePixels(EmptyStage(dark), stage)) << "dark " << dark;
  }
}

}  // namespace
