#include <gif_lib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/image_writers.h"
#include "platform/error.h"

namespace {

// Index 0 of every colour map is kept for transparent pixels.
constexpr int kTransparentIndex = 0;
constexpr std::size_t kMaxExactColours = 255;
// The fallback cube: 6 levels of red, 7 of green (the eye's most sensitive), 6 of blue.
constexpr int kCubeRed = 6;
constexpr int kCubeGreen = 7;
constexpr int kCubeBlue = 6;
// Sizes are 16-bit fields of the file.
constexpr int kMaxGifSide = 0xFFFF;

int Level(uint8_t value, int levels) { return (value * (levels - 1) + 127) / 255; }
uint8_t LevelValue(int level, int levels) {
  return static_cast<uint8_t>(level * 255 / (levels - 1));
}

// Blue in bits 0-7, green 8-15, red 16-23, as the pixel's first three bytes.
uint32_t Key(const uint8_t* pixel) { return pixel[0] | pixel[1] << 8 | pixel[2] << 16; }

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  try {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
  } catch (...) {
    return 0;
  }
}

// A frame mapped to its colours.
struct TGifFrame final : TAnimEncoder::TPreparedFrame {
  std::vector<GifColorType> Colours;
  std::vector<GifByteType> Indices;
};

struct TGifCloser {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

class TGifEncoder final : public TAnimEncoder {
 public:
  TGifEncoder(int width, int height, int frameMilliseconds)
      : width_(width), height_(height), delay_((frameMilliseconds + 5) / 10) {
    if (width > kMaxGifSide || height > kMaxGifSide)
      throw Exception("a GIF is at most " + std::to_string(kMaxGifSide) + " pixels a side");
    int error = 0;
    gif_.reset(EGifOpen(&bytes_, WriteToVector, &error));
    if (gif_ == nullptr) Fail(error);
    EGifSetGifVersion(gif_.get(), true);
    if (EGifPutScreenDesc(gif_.get(), width, height, 8, 0, nullptr) == GIF_ERROR) Fail();
    // The application extension that makes viewers loop forever (repeat count 0).
    static const GifByteType kLoopName[] = "NETSCAPE2.0";
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_.get()) == GIF_ERROR)
      Fail();
  }

  std::unique_ptr<TPreparedFrame> Prepare(const TRaster32& frame) const override {
    auto prepared = std::make_unique<TGifFrame>();
    MapFrame(frame, *prepared);
    return prepared;
  }

  void Add(std::unique_ptr<TPreparedFrame> frame) override {
    TGifFrame& gifFrame = static_cast<TGifFrame&>(*frame);
    const int used = static_cast<int>(gifFrame.Colours.size());
    int mapSize = 2;
    while (mapSize < used) mapSize *= 2;
    ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
    if (map == nullptr) throw std::bad_alloc();
    std::copy(gifFrame.Colours.begin(), gifFrame.Colours.end(), map->Colors);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;  // each frame is drawn on a cleared canvas
    control.UserInputFlag = false;
    control.DelayTime = delay_;
    control.TransparentColor = kTransparentIndex;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const bool written =
        EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) !=
            GIF_ERROR &&
        EGifPutImageDesc(gif_.get(), 0, 0, width_, height_, false, map) != GIF_ERROR &&
        EGifPutLine(gif_.get(), gifFrame.Indices.data(),
                    static_cast<int>(gifFrame.Indices.size())) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!written) Fail();
  }

  std::vector<uint8_t> Finish() override {
    int error = 0;
    if (EGifCloseFile(gif_.release(), &error) == GIF_ERROR) Fail(error);
    return std::move(bytes_);
  }

 private:
  // The frame's colour map (its first entry for transparent pixels) and each pixel's entry.
  void MapFrame(const TRaster32& frame, TGifFrame& out) const {
    std::vector<uint32_t> keys;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* pixel = frame.ScanLine(y);
      for (int x = 0; x < width_; ++x, pixel += 4)
        if (pixel[3] != 0) keys.push_back(Key(pixel));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const bool exact = keys.size() <= kMaxExactColours;
    out.Colours.push_back({0, 0, 0});
    if (exact) {
      for (uint32_t key : keys)
        out.Colours.push_back({static_cast<GifByteType>(key >> 16),
                               static_cast<GifByteType>(key >> 8), static_cast<GifByteType>(key)});
    } else {
      for (int r = 0; r < kCubeRed; ++r)
        for (int g = 0; g < kCubeGreen; ++g)
          for (int b = 0; b < kCubeBlue; ++b)
            out.Colours.push_back(
                {LevelValue(r, kCubeRed), LevelValue(g, kCubeGreen), LevelValue(b, kCubeBlue)});
    }
    out.Indices.resize(static_cast<std::size_t>(width_) * height_);
    GifByteType* index = out.Indices.data();
    for (int y = 0; y < height_; ++y) {
      const uint8_t* pixel = frame.ScanLine(y);
      for (int x = 0; x < width_; ++x, pixel += 4) *index++ = IndexOf(pixel, keys, exact);
    }
  }

  static GifByteType IndexOf(const uint8_t* pixel, const std::vector<uint32_t>& keys, bool exact) {
    if (pixel[3] == 0) return kTransparentIndex;
    if (exact)
      return static_cast<GifByteType>(
          1 + (std::lower_bound(keys.begin(), keys.end(), Key(pixel)) - keys.begin()));
    const int r = Level(pixel[2], kCubeRed);
    const int g = Level(pixel[1], kCubeGreen);
    const int b = Level(pixel[0], kCubeBlue);
    return static_cast<GifByteType>(1 + (r * kCubeGreen + g) * kCubeBlue + b);
  }

  [[noreturn]] void Fail() { Fail(gif_->Error); }
  [[noreturn]] static void Fail(int error) {
    const char* reason = GifErrorString(error);
    throw Exception(std::string("GIF encoding failed: ") + (reason ? reason : "unknown error"));
  }

  std::vector<uint8_t> bytes_;  // before gif_, which writes into it until it is closed
  std::unique_ptr<GifFileType, TGifCloser> gif_;
  int width_;
  int height_;
  int delay_;
};

}  // namespace

std::unique_ptr<TAnimEncoder> MakeGifEncoder(int width, int height, int frameMilliseconds) {
  return std::make_unique<TGifEncoder>(width, height, frameMilliseconds);
}
