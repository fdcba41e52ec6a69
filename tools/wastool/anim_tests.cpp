/*
 * Tests the anim command by running the tool on sprites written to a temporary folder and decoding
 * the WebP and GIF files that come out. Both decoders give whole canvases in one byte order with
 * the end time of each frame, so the same checks fit both formats. Most expected pixels come from
 * the tool's own tga command, run on the same sprite beforehand; for GIF they go through Opaque
 * first, as that format has no partial alpha. The background test draws its expectation with
 * TWasFile instead.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstring>
#include <filesystem>

#include "raster/canvas.h"
#include "sprite/was.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// What both decoders return. Frames and EndMilliseconds grow together, one entry a frame, and the
// times count from the start of the animation.
struct TDecodedAnimation {
  std::vector<TRaster32> Frames;  // blue, green, red, alpha
  std::vector<int> EndMilliseconds;
  bool LoopsForever = false;
};

// A still WebP image reports no loop count, which reads as looping forever.
bool IsAnimatedWebP(const std::vector<uint8_t>& bytes) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  const bool animated =
      demux != nullptr && (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
  WebPDemuxDelete(demux);
  return animated;
}

// The frames of a WebP file as shown: the decoder composes each onto the full canvas, so one
// stored as a small patch still comes out whole. A file it cannot open marks the test failed and
// gives an empty result.
TDecodedAnimation DecodeWebP(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // The decoder reads from bytes without copying them, so bytes must outlive it.
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // This is the byte order of TRaster32, with colours not multiplied by alpha, so pixels can be
  // copied and compared as they are.
  options.color_mode = MODE_BGRA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  TDecodedAnimation result;
  if (decoder == nullptr) {
    ADD_FAILURE() << path << " is no animated WebP file";
    return result;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  result.LoopsForever = info.loop_count == 0 && IsAnimatedWebP(bytes);
  uint8_t* pixels = nullptr;
  int timestamp = 0;
  while (WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
    TRaster32 frame(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
    // The buffer belongs to the decoder and is reused by the next call, hence the copy. It relies
    // on the rows of TRaster32 lying one after another from ScanLine(0) at 4 bytes a pixel, as
    // they do in the buffer.
    std::memcpy(frame.ScanLine(0), pixels, frame.Stride() * frame.Height());
    result.Frames.push_back(std::move(frame));
    result.EndMilliseconds.push_back(timestamp);
  }
  WebPAnimDecoderDelete(decoder);
  return result;
}

// Every frame of a GIF file as shown, from a transparent canvas.
TDecodedAnimation DecodeGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  TDecodedAnimation result;
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << path << " is no GIF file";
    if (gif) DGifCloseFile(gif, &error);
    return result;
  }
  // Each frame drawn over what the one before left, as viewers show it.
  TRaster32 canvas(gif->SWidth, gif->SHeight);
  int end = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // The loop count sits in the block after the one that holds the name, so the search stops one
    // short of the end to keep e + 1 valid.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e)
      if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
          std::memcmp(image.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0) {
        const GifByteType* loop = image.ExtensionBlocks[e + 1].Bytes;
        // The block is an id of 1 and a 16-bit count, low byte first; a count of 0 means forever.
        result.LoopsForever = loop[0] == 1 && loop[1] == 0 && loop[2] == 0;
      }
    GraphicsControlBlock control;
    // A frame without a control block gets no delay and the transparent index -1, which no pixel
    // can equal.
    DGifSavedExtensionToGCB(gif, i, &control);
    // Only leaving and clearing a frame are imitated below; restoring the previous canvas would
    // need a saved copy.
    EXPECT_NE(control.DisposalMode, DISPOSE_PREVIOUS);
    // GIF delays are in hundredths of a second: three frames with a delay of 10 end at 100, 200
    // and 300.
    end += 10 * control.DelayTime;
    result.EndMilliseconds.push_back(end);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    EXPECT_TRUE(d.Left >= 0 && d.Top >= 0 && d.Left + d.Width <= gif->SWidth &&
                d.Top + d.Height <= gif->SHeight);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // A transparent pixel keeps what earlier frames left there, which lets a frame store only
        // what changed.
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        const uint8_t pixel[] = {c.Blue, c.Green, c.Red, 255};
        std::memcpy(canvas.Pixel(d.Left + x, d.Top + y), pixel, 4);
      }
    result.Frames.push_back(canvas);
    // Disposal comes after the canvas is recorded, because it affects only what the next frame is
    // drawn over. It clears just this frame's rectangle, to transparent.
    if (control.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = d.Top; y < d.Top + d.Height; ++y)
        std::memset(canvas.Pixel(d.Left, y), 0, 4 * static_cast<std::size_t>(d.Width));
  }
  DGifCloseFile(gif, &error);
  return result;
}

// What a GIF keeps of a frame: transparent stays 0, 0, 0, 0 and every other pixel is opaque.
TRaster32 Opaque(TRaster32 frame) {
  // Only the alpha byte changes, so a half covered pixel is expected in its full colour.
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      if (frame.Pixel(x, y)[3] != 0) frame.Pixel(x, y)[3] = 255;
  return frame;
}

// Gives each test a sample sprite, hero.was, and its frames as TGA files to compare with. If the
// tga run in SetUp fails, the test body does not run.
class TAnimTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = WriteSprite(temp_.Path("hero.was"), SampleSource());
    ASSERT_EQ(RunTool({"tga", path_}).Status, kExitOk);
  }
  // The name is the sprite number and a three-digit frame number, so Tga(1, 2) reads hero1002.tga;
  // frame must be below 10.
  TRaster32 Tga(int sprite, int frame) {
    return ReadTga(
        temp_.Path("hero" + std::to_string(sprite) + "00" + std::to_string(frame) + ".tga"));
  }

  TTempFolder temp_;
  std::string path_;
};

TEST_F(TAnimTest, WebPHoldsEveryFrameOfTheSpriteLosslesslyAtTheViewersPace) {
  const std::string out = temp_.Path("walk.webp");
  const TRunResult run = RunTool({"anim", "--sprite", "1", "-o", out, path_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const TDecodedAnimation animation = DecodeWebP(out);
  ASSERT_EQ(animation.Frames.size(), 3u);
  EXPECT_TRUE(animation.LoopsForever);
  // The viewer's pace is 100 ms a frame.
  EXPECT_EQ(animation.EndMilliseconds, (std::vector<int>{100, 200, 300}));
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(SamePixels(Tga(1, f), animation.Frames[f]));
  }
}

TEST_F(TAnimTest, GifKeepsFewColoursExactlyAndAlphaZeroTransparent) {
  const std::string out = temp_.Path("walk.gif");
  ASSERT_EQ(RunTool({"anim", "-o", out, path_}).Status, kExitOk);
  const TDecodedAnimation animation = DecodeGif(out);
  ASSERT_EQ(animation.Frames.size(), 3u);
  EXPECT_TRUE(animation.LoopsForever);
  EXPECT_EQ(animation.EndMilliseconds, (std::vector<int>{100, 200, 300}));
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    // Without --sprite the tool takes sprite 0.
    EXPECT_TRUE(SamePixels(Opaque(Tga(0, f)), animation.Frames[f]));
  }
}

TEST_F(TAnimTest, GifOfMoreThan255ColoursStaysCloseToThem) {
  TWasSource source;
  source.Header = MakeWasHeader(1, 1, 16, 16, 0, 0);
  TWasImage image{0, 0, 16, 16, {}};
  for (int i = 0; i < 256; ++i) {
    // The product puts i into both bytes and the XOR keeps the results distinct, so the 256 cells
    // have 256 different colours: 0 gives 0x5A5A, 1 gives 0x5B5B, 255 gives 0xA5A5.
    source.Palette[i] = static_cast<RGB565>(i * 0x0101 ^ 0x5A5A);
    image.Cells.push_back({32, static_cast<uint8_t>(i)});
  }
  source.Images = {image};
  const std::string path = WriteSprite(temp_.Path("rainbow.was"), source);
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  ASSERT_EQ(RunTool({"anim", "-o", temp_.Path("rainbow.gif"), path}).Status, kExitOk);
  const TRaster32 expected = ReadTga(temp_.Path("rainbow0000.tga"));
  const TDecodedAnimation animation = DecodeGif(temp_.Path("rainbow.gif"));
  ASSERT_EQ(animation.Frames.size(), 1u);
  // Half a step of the 6 x 7 x 6 cube.
  const int tolerance[] = {26, 22, 26};
  // Bytes run blue, green, red. Six levels lie 255 / 5 = 51 apart, half of which is 25.5, rounded
  // up to 26; seven levels lie 42.5 apart, which gives 21.25 and so 22.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_LE(std::abs(expected.Pixel(x, y)[c] - animation.Frames[0].Pixel(x, y)[c]),
                  tolerance[c])
            << "pixel (" << x << ", " << y << ") byte " << c;
}

TEST_F(TAnimTest, BackgroundBlendsLikeTheStageAndScaleEnlarges) {
  const std::string out = temp_.Path("walk.webp");
  ASSERT_EQ(RunTool({"anim", "--bg", "#336699", "--scale", "2", "-o", out, path_}).Status, kExitOk);
  const TDecodedAnimation animation = DecodeWebP(out);
  ASSERT_EQ(animation.Frames.size(), 3u);
  TWasFile document;
  document.LoadFromFile(path_);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    TRaster24 blended(16, 12);
    TCanvas(blended).FillRect({0, 0, 16, 12}, {0x33, 0x66, 0x99});
    document.DrawImage(blended, 8, 10, f);
    TRaster32 expected(32, 24);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) {
        // Halving the coordinates repeats each pixel as a 2 x 2 block, so columns 6 and 7 both
        // come from 3: scaling must not smooth. Alpha is 255 throughout because the background
        // fills the frame.
        std::memcpy(expected.Pixel(x, y), blended.Pixel(x / 2, y / 2), 3);
        expected.Pixel(x, y)[3] = 255;
      }
    EXPECT_TRUE(SamePixels(expected, animation.Frames[f]));
  }
}

TEST_F(TAnimTest, AllSpritesGiveOneFileEachNamedAfterTheOutput) {
  const TRunResult run = RunTool({"anim", "--sprite", "all", "-o", temp_.Path("walk.gif"), path_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // With "all", the sprite number goes before the extension, giving walk0.gif and walk1.gif, and
  // the plain name must not appear.
  EXPECT_FALSE(fs::exists(temp_.Path("walk.gif")));
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const TDecodedAnimation animation = DecodeGif(temp_.Path("walk" + std::to_string(s) + ".gif"));
    ASSERT_EQ(animation.Frames.size(), 3u);
    EXPECT_TRUE(SamePixels(Opaque(Tga(s, 2)), animation.Frames[2]));
  }
}

TEST_F(TAnimTest, IdenticalFramesStayFramesOfTheirOwn) {
  TWasSource source = FramesSource(4);
  source.Images.assign(4, source.Images[0]);
  const std::string path = WriteSprite(temp_.Path("still.was"), source);
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  const TRaster32 expected = ReadTga(temp_.Path("still0000.tga"));
  for (const bool gif : {false, true}) {
    SCOPED_TRACE(gif ? "GIF" : "WebP");
    const std::string out = temp_.Path(gif ? "still.gif" : "still.webp");
    ASSERT_EQ(RunTool({"anim", "-o", out, path}).Status, kExitOk);
    const TDecodedAnimation animation = gif ? DecodeGif(out) : DecodeWebP(out);
    EXPECT_TRUE(animation.LoopsForever);
    // There is one end time a frame, so this also checks the count: merging the equal frames would
    // leave fewer entries.
    EXPECT_EQ(animation.EndMilliseconds, (std::vector<int>{100, 200, 300, 400}));
    for (const TRaster32& frame : animation.Frames)
      EXPECT_TRUE(SamePixels(gif ? Opaque(expected) : expected, frame));
  }
}

// A block of one colour keyed at (keyX, keyY), its first pixel half covered.
TWasImage Block(int keyX, int keyY, int width, int height, uint8_t colour) {
  TWasImage image{keyX, keyY, width, height, {}};
  image.Cells.assign(static_cast<std::size_t>(width) * height, TWasCell{32, colour});
  // Half of the full 32, so WebP has a partial alpha to keep and GIF one to make opaque. The image
  // must have at least one cell.
  image.Cells[0].Alpha = 16;
  return image;
}

// On a common frame of 6 x 4 keyed at (3, 2): a 3 x 2 patch, the whole frame, one pixel, and
// another patch in the first one's place.
const TWasImage kRunImages[] = {Block(1, 1, 3, 2, 10), Block(3, 2, 6, 4, 11), Block(0, 0, 1, 1, 12),
                                Block(1, 1, 3, 2, 13)};

// Frames may use only the letters a to d, since each is turned into an index into the four images.
struct TFramesCase {
  const char* Name;
  const char* Frames;  // one letter an image of kRunImages: a for the first
};

class TAnimFramesTest : public testing::TestWithParam<TFramesCase> {};

TEST_P(TAnimFramesTest, EveryFrameIsAFrameOfItsOwnAtTheViewersPace) {
  const std::string letters = GetParam().Frames;
  const int count = static_cast<int>(letters.size());
  TWasSource source = FramesSource(1);
  // An image's left and top are the frame's key less its own: image a, keyed at (1, 1), covers
  // columns 2 to 4 and rows 1 to 2, and image c only the pixel (3, 2).
  source.Header = MakeWasHeader(1, count, 6, 4, 3, 2);
  source.Images.clear();
  for (const char letter : letters) source.Images.push_back(kRunImages[letter - 'a']);
  TTempFolder temp;
  const std::string path = WriteSprite(temp.Path("runs.was"), source);
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  std::vector<int> ends;
  // Repeated frames keep their own time, so "abbbc" must end at 100, 200, 300, 400 and 500.
  for (int f = 1; f <= count; ++f) ends.push_back(100 * f);
  for (const bool gif : {false, true}) {
    SCOPED_TRACE(gif ? "GIF" : "WebP");
    const std::string out = temp.Path(gif ? "runs.gif" : "runs.webp");
    ASSERT_EQ(RunTool({"anim", "-o", out, path}).Status, kExitOk);
    const TDecodedAnimation animation = gif ? DecodeGif(out) : DecodeWebP(out);
    // A WebP file of one frame is a still image, which has neither loop count nor duration.
    if (gif || count > 1) {
      EXPECT_TRUE(animation.LoopsForever);
      EXPECT_EQ(animation.EndMilliseconds, ends);
    } else {
      EXPECT_FALSE(IsAnimatedWebP(ReadBytes(out)));
    }
    // This has to stop the test on a mismatch, as the loop below indexes Frames by count.
    ASSERT_EQ(animation.Frames.size(), letters.size());
    for (int f = 0; f < count; ++f) {
      SCOPED_TRACE(f);
      const TRaster32 expected = ReadTga(temp.Path("runs000" + std::to_string(f) + ".tga"));
      EXPECT_TRUE(SamePixels(gif ? Opaque(expected) : expected, animation.Frames[f]));
    }
  }
}

// The images differ in size, so a change can also uncover pixels: going from b to c, all but one
// pixel of the full frame must turn transparent again.
const TFramesCase kFramesCases[] = {
    {"OneFrame", "a"},
    {"AllIdenticalFillingTheFrame", "bbb"},
    {"RunInTheMiddle", "abbbc"},
    {"RunFirstThenTheWholeFrame", "aaab"},
    {"RunAfterTheWholeFrame", "bcccd"},
    {"RunAtTheEnd", "cadd"},
    {"RunsOneAfterAnother", "aabbccdd"},
    {"NoTwoAlike", "abcda"},
};

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Runs, TAnimFramesTest, testing::ValuesIn(kFramesCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TAnimTest, ASpriteBeyondTheFileFails) {
  // Sprites count from 0, so 2 is the first number beyond a file of two.
  const TRunResult run = RunTool({"anim", "--sprite", "2", "-o", temp_.Path("x.gif"), path_});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, path_ + ": there is no sprite 2 (the file has 2)\n");
  EXPECT_FALSE(fs::exists(temp_.Path("x.gif")));
}

TEST_F(TAnimTest, FramesBeyondTheFormatsSidesAreRefused) {
  TWasSource source = FramesSource(1);
  // Scaled by 16, a width of 5000 becomes 80000, which is beyond the limits of both formats, so
  // one file serves both cases.
  source.Header = MakeWasHeader(1, 1, 5000, 1, 0, 0);
  const std::string wide = WriteSprite(temp_.Path("wide.was"), source);
  const std::pair<const char*, const char*> cases[] = {
      {"x.webp", "a WebP image is at most 16383 pixels a side"},
      {"x.gif", "a GIF is at most 65535 pixels a side"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    const TRunResult run = RunTool({"anim", "--scale", "16", "-o", temp_.Path(name), wide});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, wide + ": " + message + "\n");
    EXPECT_FALSE(fs::exists(temp_.Path(name)));
  }
}

}  // namespace
