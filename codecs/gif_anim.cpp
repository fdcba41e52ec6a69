#include <gif_lib.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "codecs/exact_colours.h"
#include "codecs/gif_frame_plan.h"
#include "codecs/image_writers.h"
#include "platform/error.h"
#include "raster/pixel_word.h"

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

// A pixel's colour, whatever its alpha.
uint32_t Key(const uint8_t* pixel) { return ReadPixelWord(pixel, 3) & 0xFFFFFF; }

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  try {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
  } catch (...) {
    return 0;
  }
}

// A frame mapped to its colours, and the picture it shows: 0 for transparent, otherwise its
// colour with the top byte set.
struct TGifFrame final : TAnimEncoder::TPreparedFrame {
  std::vector<GifColorType> Colours;
  std::vector<GifByteType> Indices;
  std::vector<uint32_t> Shown;
  bool Exact = false;  // Colours are the frame's own, not the cube
};

// A frame as it is written, and its colours.
struct TWrittenFrame {
  TGifPlannedFrame Plan;
  std::vector<GifColorType> Colours;
  bool Exact = false;
};

int MapBits(std::size_t colours) {
  int bits = 1;
  while ((std::size_t{1} << bits) < colours) ++bits;
  return bits;
}

uint32_t ColourKey(const GifColorType& c) { return PixelWord({c.Red, c.Green, c.Blue}); }

GifColorType GifColour(uint32_t key) { return {RedOf(key), GreenOf(key), BlueOf(key)}; }

bool SameColours(const std::vector<GifColorType>& a, const std::vector<GifColorType>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const GifColorType& x, const GifColorType& y) { return ColourKey(x) == ColourKey(y); });
}

struct TGifCloser {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

class TGifEncoder final : public TAnimEncoder {
 public:
  TGifEncoder(int width, int height, int frameMilliseconds)
      : width_(width),
        height_(height),
        delay_((frameMilliseconds + 5) / 10),
        planner_(width, height) {
    if (width > kMaxGifSide || height > kMaxGifSide)
      throw Exception("a GIF is at most " + std::to_string(kMaxGifSide) + " pixels a side");
  }

  std::unique_ptr<TPreparedFrame> Prepare(const TRaster32& frame) const override {
    auto prepared = std::make_unique<TGifFrame>();
    MapFrame(frame, *prepared);
    return prepared;
  }

  void Add(std::unique_ptr<TPreparedFrame> frame) override {
    TGifFrame& gifFrame = static_cast<TGifFrame&>(*frame);
    Keep(planner_.Add(std::move(gifFrame.Shown), std::move(gifFrame.Indices)));
    colours_.push_back({std::move(gifFrame.Colours), gifFrame.Exact});
  }

  std::vector<uint8_t> Finish() override {
    Keep(planner_.Finish());
    const std::optional<std::vector<GifColorType>> global = GlobalColours();
    int error = 0;
    gif_.reset(EGifOpen(&bytes_, WriteToVector, &error));
    if (gif_ == nullptr) Fail(error);
    EGifSetGifVersion(gif_.get(), true);
    std::unique_ptr<ColorMapObject, TMapFreer> globalMap;
    if (global) globalMap = MakeMap(*global);
    if (EGifPutScreenDesc(gif_.get(), width_, height_, 8, 0, globalMap.get()) == GIF_ERROR) Fail();
    // The application extension that makes viewers loop forever (repeat count 0).
    static const GifByteType kLoopName[] = "NETSCAPE2.0";
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_.get()) == GIF_ERROR)
      Fail();
    TExactColours globalKeys;  // the global table's entries after the first
    if (global)
      for (std::size_t c = 1; c < global->size(); ++c) globalKeys.Add(ColourKey((*global)[c]));
    for (std::size_t n = 0; n < written_.size(); ++n) {
      TWrittenFrame& frame = written_[n];
      if (global) Remap(frame, globalKeys);
      WriteFrame(frame, global ? nullptr : MakeMap(frame.Colours).get());
    }
    if (EGifCloseFile(gif_.release(), &error) == GIF_ERROR) Fail(error);
    return std::move(bytes_);
  }

 private:
  // The frame's colour map (its first entry for transparent pixels) and each pixel's entry.
  void MapFrame(const TRaster32& frame, TGifFrame& out) const {
    TExactColours keys(kMaxExactColours);
    for (int y = 0; y < height_ && !keys.TooMany(); ++y) {
      const uint8_t* pixel = frame.ScanLine(y);
      for (int x = 0; x < width_; ++x, pixel += 4)
        if (pixel[3] != 0) keys.Add(Key(pixel));
    }
    const bool exact = !keys.TooMany();
    out.Colours.push_back({0, 0, 0});
    if (exact) {
      keys.Sort();
      for (uint32_t key : keys.Colours()) out.Colours.push_back(GifColour(key));
    } else {
      for (int r = 0; r < kCubeRed; ++r)
        for (int g = 0; g < kCubeGreen; ++g)
          for (int b = 0; b < kCubeBlue; ++b)
            out.Colours.push_back(
                {LevelValue(r, kCubeRed), LevelValue(g, kCubeGreen), LevelValue(b, kCubeBlue)});
    }
    out.Exact = exact;
    const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
    out.Indices.resize(pixels);
    out.Shown.resize(pixels);
    std::size_t i = 0;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* pixel = frame.ScanLine(y);
      for (int x = 0; x < width_; ++x, pixel += 4, ++i) {
        const GifByteType index = IndexOf(pixel, keys);
        out.Indices[i] = index;
        out.Shown[i] = index == kTransparentIndex ? 0 : 1u << 24 | ColourKey(out.Colours[index]);
      }
    }
  }

  // The plan of the frame before the one just added goes with that frame's colours.
  void Keep(std::optional<TGifPlannedFrame> plan) {
    if (!plan) return;
    TColours& colours = colours_[written_.size()];
    written_.push_back({std::move(*plan), std::move(colours.Colours), colours.Exact});
  }

  // One table for every frame: the colours of them all where each frame keeps its own exactly
  // and together they fit, or the one table every frame has.
  std::optional<std::vector<GifColorType>> GlobalColours() const {
    const bool allExact = std::all_of(written_.begin(), written_.end(),
                                      [](const TWrittenFrame& f) { return f.Exact; });
    if (allExact) {
      TExactColours keys(kMaxExactColours);
      for (const TWrittenFrame& frame : written_)
        for (std::size_t c = 1; c < frame.Colours.size(); ++c)
          keys.Add(ColourKey(frame.Colours[c]));
      if (keys.TooMany()) return std::nullopt;
      return InOrderOfUse(keys);
    }
    for (const TWrittenFrame& frame : written_)
      if (!SameColours(frame.Colours, written_.front().Colours)) return std::nullopt;
    return written_.front().Colours;
  }

  // The frames that must draw fewest colours (those of pixels that change) place theirs first,
  // so that the indices of such a frame need fewer bits; of the colours one frame places, those
  // more frames draw come first, then in increasing order.
  std::vector<GifColorType> InOrderOfUse(const TExactColours& keys) const {
    std::vector<int> drawnBy(keys.Colours().size());
    std::vector<std::vector<uint8_t>> needed(written_.size());  // each frame's entries of keys
    for (std::size_t n = 0; n < written_.size(); ++n) {
      const TWrittenFrame& frame = written_[n];
      std::vector<bool> drawn(frame.Colours.size()), changes(frame.Colours.size());
      for (std::size_t i = 0; i < frame.Plan.Indices.size(); ++i) {
        drawn[frame.Plan.Indices[i]] = true;
        if (!frame.Plan.Unchanged[i]) changes[frame.Plan.Indices[i]] = true;
      }
      for (std::size_t c = 1; c < frame.Colours.size(); ++c) {
        const uint8_t entry = keys.IndexOf(ColourKey(frame.Colours[c]));
        if (drawn[c]) ++drawnBy[entry];
        if (changes[c]) needed[n].push_back(entry);
      }
    }
    std::sort(needed.begin(), needed.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<uint8_t> all(keys.Colours().size());
    std::iota(all.begin(), all.end(), uint8_t{0});
    needed.push_back(std::move(all));
    auto moreUsed = [&](uint8_t a, uint8_t b) {
      if (drawnBy[a] != drawnBy[b]) return drawnBy[a] > drawnBy[b];
      return keys.Colours()[a] < keys.Colours()[b];
    };
    std::vector<GifColorType> colours{{0, 0, 0}};
    std::vector<bool> placed(keys.Colours().size());
    for (std::vector<uint8_t>& entries : needed) {
      std::sort(entries.begin(), entries.end(), moreUsed);
      for (const uint8_t entry : entries)
        if (!placed[entry]) {
          placed[entry] = true;
          colours.push_back(GifColour(keys.Colours()[entry]));
        }
    }
    return colours;
  }

  // Points the frame's indices at the same colours of the global table.
  static void Remap(TWrittenFrame& frame, const TExactColours& global) {
    std::vector<GifByteType> to(frame.Colours.size(), kTransparentIndex);
    for (std::size_t c = 1; c < frame.Colours.size(); ++c)
      to[c] = static_cast<GifByteType>(1 + global.IndexOf(ColourKey(frame.Colours[c])));
    for (GifByteType& index : frame.Plan.Indices) index = to[index];
  }

  void WriteFrame(const TWrittenFrame& frame, ColorMapObject* map) {
    GraphicsControlBlock control{};
    control.DisposalMode = frame.Plan.RestoreBackground ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_;
    control.TransparentColor = kTransparentIndex;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const TBox& r = frame.Plan.Rect;
    if (EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif_.get(), static_cast<int>(r.X), static_cast<int>(r.Y),
                         static_cast<int>(r.Width), static_cast<int>(r.Height), false,
                         map) == GIF_ERROR)
      Fail();
    const TGifFrameCode code = CodeGifFrame(frame.Plan);
    SetCodeSize(code.CodeSize, map ? map : gif_->SColorMap);
    PutCode(code.Bytes, code.CodeSize);
  }

  // giflib ends the image descriptor with the code size of the frame's colour map; the indices
  // may need fewer bits.
  void SetCodeSize(int codeSize, const ColorMapObject* map) {
    if (bytes_.empty() || bytes_.back() != std::max(2, map->BitsPerPixel))
      throw Exception("GIF encoding failed: no code size after the image descriptor");
    bytes_.back() = static_cast<uint8_t>(codeSize);
  }

  // Writes a code stream as sub-blocks of at most 255 bytes, each after its length.
  void PutCode(const std::vector<uint8_t>& code, int codeSize) {
    constexpr std::size_t kMaxBlock = 255;
    GifByteType block[kMaxBlock + 1];
    for (std::size_t at = 0; at < code.size(); at += kMaxBlock) {
      const std::size_t length = std::min(kMaxBlock, code.size() - at);
      block[0] = static_cast<GifByteType>(length);
      std::copy_n(code.begin() + static_cast<std::ptrdiff_t>(at), length, block + 1);
      const int status =
          at == 0 ? EGifPutCode(gif_.get(), codeSize, block) : EGifPutCodeNext(gif_.get(), block);
      if (status == GIF_ERROR) Fail();
    }
    if (EGifPutCodeNext(gif_.get(), nullptr) == GIF_ERROR) Fail();
  }

  struct TMapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
  };
  static std::unique_ptr<ColorMapObject, TMapFreer> MakeMap(const std::vector<GifColorType>& c) {
    ColorMapObject* map = GifMakeMapObject(1 << MapBits(c.size()), nullptr);
    if (map == nullptr) throw std::bad_alloc();
    std::copy(c.begin(), c.end(), map->Colors);
    return std::unique_ptr<ColorMapObject, TMapFreer>(map);
  }

  static GifByteType IndexOf(const uint8_t* pixel, const TExactColours& keys) {
    if (pixel[3] == 0) return kTransparentIndex;
    if (!keys.TooMany()) return static_cast<GifByteType>(1 + keys.IndexOf(Key(pixel)));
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

  struct TColours {
    std::vector<GifColorType> Colours;
    bool Exact = false;
  };

  std::vector<uint8_t> bytes_;  // before gif_, which writes into it until it is closed
  std::unique_ptr<GifFileType, TGifCloser> gif_;
  int width_;
  int height_;
  int delay_;
  TGifFramePlanner planner_;
  std::vector<TColours> colours_;       // of every frame added
  std::vector<TWrittenFrame> written_;  // the frames planned so far
};

}  // namespace

std::unique_ptr<TAnimEncoder> MakeGifEncoder(int width, int height, int frameMilliseconds) {
  return std::make_unique<TGifEncoder>(width, height, frameMilliseconds);
}
