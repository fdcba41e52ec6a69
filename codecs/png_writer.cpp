#include "codecs/png_writer.h"

#include <png.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "codecs/pixel_limit.h"
#include "platform/error.h"
#include "raster/pixel_word.h"

namespace {

// Measured on generated walking figures (indexed and RGBA images) and on stages: no filter is
// smaller than libpng's adaptive choice for every colour type, since sprites are flat runs that
// filters only break up, and matches optipng -o2 within 2%. Level 9 saves another 1.5% for more
// than twice the time.
constexpr int kCompressionLevel = 6;

// Bytes deflated before they are handed to the sink.
constexpr std::size_t kOutputChunk = std::size_t{1} << 16;

// What the libpng callbacks report back; plain data, since libpng leaves them by longjmp.
struct TWriteState {
  const TByteSink* Sink = nullptr;
  std::exception_ptr SinkError;
  char Message[200] = {};
};

void WriteToSink(png_structp png, png_bytep data, png_size_t size) {
  auto* state = static_cast<TWriteState*>(png_get_io_ptr(png));
  try {
    (*state->Sink)({data, size});
  } catch (...) {
    state->SinkError = std::current_exception();
  }
  if (state->SinkError) png_error(png, "the output failed");
}

void FlushNothing(png_structp) {}

void KeepError(png_structp png, png_const_charp message) {
  auto* state = static_cast<TWriteState*>(png_get_error_ptr(png));
  std::snprintf(state->Message, sizeof state->Message, "%s", message);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

class TPngStruct {
 public:
  explicit TPngStruct(TWriteState& state) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, KeepError, IgnoreWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      png_destroy_write_struct(&png_, nullptr);
      throw std::bad_alloc();
    }
  }
  ~TPngStruct() { png_destroy_write_struct(&png_, &info_); }
  TPngStruct(const TPngStruct&) = delete;
  TPngStruct& operator=(const TPngStruct&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

int SamplesPerPixel(TPngColourType type) {
  switch (type) {
    case TPngColourType::Indexed:
    case TPngColourType::Grey:
      return 1;
    case TPngColourType::GreyAlpha:
      return 2;
    case TPngColourType::Rgb:
      return 3;
    case TPngColourType::Rgba:
      return 4;
  }
  return 4;
}

// Writes width pixels of Channels bytes as samples of Type.
template <TPngColourType Type, int Channels>
void PackRow(const uint8_t* pixels, int width, const TPngColours* colours, uint8_t* out) {
  // Runs of one colour are common; a colour of 0 is looked up only if the image holds it.
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  if constexpr (Type == TPngColourType::Indexed) lastIndex = colours->IndexOf(0);
  for (int x = 0; x < width; ++x, pixels += Channels) {
    const uint32_t bgra = ReadPixelWord(pixels, Channels);
    if constexpr (Type == TPngColourType::Indexed) {
      if (bgra != last) {
        lastIndex = colours->IndexOf(bgra);
        last = bgra;
      }
      *out++ = lastIndex;
    } else if constexpr (Type == TPngColourType::Grey) {
      *out++ = BlueOf(bgra);
    } else if constexpr (Type == TPngColourType::GreyAlpha) {
      *out++ = BlueOf(bgra);
      *out++ = AlphaOf(bgra);
    } else {
      *out++ = RedOf(bgra);
      *out++ = GreenOf(bgra);
      *out++ = BlueOf(bgra);
      if constexpr (Type == TPngColourType::Rgba) *out++ = AlphaOf(bgra);
    }
  }
}

using TPackRow = void (*)(const uint8_t*, int, const TPngColours*, uint8_t*);

template <int Channels>
TPackRow PackRowFor(TPngColourType type) {
  switch (type) {
    case TPngColourType::Indexed:
      return PackRow<TPngColourType::Indexed, Channels>;
    case TPngColourType::Grey:
      return PackRow<TPngColourType::Grey, Channels>;
    case TPngColourType::GreyAlpha:
      return PackRow<TPngColourType::GreyAlpha, Channels>;
    case TPngColourType::Rgb:
      return PackRow<TPngColourType::Rgb, Channels>;
    case TPngColourType::Rgba:
      return PackRow<TPngColourType::Rgba, Channels>;
  }
  return PackRow<TPngColourType::Rgba, Channels>;
}

// Turns rows of the source's pixels into rows of the PNG's samples.
class TRowPacker {
 public:
  TRowPacker(TPngColourType type, const TPngColours* colours, int width, int channels)
      : pack_(channels == 3 ? PackRowFor<3>(type) : PackRowFor<4>(type)),
        colours_(colours),
        width_(width) {
    row_.resize(static_cast<std::size_t>(width) * SamplesPerPixel(type));
  }

  const uint8_t* Pack(const uint8_t* pixels) {
    pack_(pixels, width_, colours_, row_.data());
    return row_.data();
  }

 private:
  TPackRow pack_;
  const TPngColours* colours_;
  int width_;
  std::vector<uint8_t> row_;
};

int PngColourType(TPngColourType type) {
  switch (type) {
    case TPngColourType::Indexed:
      return PNG_COLOR_TYPE_PALETTE;
    case TPngColourType::Grey:
      return PNG_COLOR_TYPE_GRAY;
    case TPngColourType::GreyAlpha:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case TPngColourType::Rgb:
      return PNG_COLOR_TYPE_RGB;
    case TPngColourType::Rgba:
      return PNG_COLOR_TYPE_RGB_ALPHA;
  }
  return PNG_COLOR_TYPE_RGB_ALPHA;
}

// The fewest bits an entry of a palette of size entries takes.
int PaletteBitDepth(std::size_t entries) {
  if (entries <= 2) return 1;
  if (entries <= 4) return 2;
  return entries <= 16 ? 4 : 8;
}

void SetPalette(png_structp png, png_infop info, const TPngColours& colours) {
  png_color entries[TPngColours::kMaxPalette];
  png_byte alphas[TPngColours::kMaxPalette];
  const std::vector<uint32_t>& palette = colours.Palette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    entries[i] = {RedOf(palette[i]), GreenOf(palette[i]), BlueOf(palette[i])};
    alphas[i] = AlphaOf(palette[i]);
  }
  png_set_PLTE(png, info, entries, static_cast<int>(palette.size()));
  if (colours.TranslucentCount() > 0)
    png_set_tRNS(png, info, alphas, colours.TranslucentCount(), nullptr);
}

// The libpng calls, between which libpng may leave by longjmp; false when it did. Nothing in
// this frame needs destroying.
bool WriteWithLibpng(const TPngStruct& png, const TPngRows& image, TPngColourType type,
                     const TPngColours* colours, TRowPacker& packer) {
  if (setjmp(png_jmpbuf(png.Png()))) return false;
  const int bitDepth =
      type == TPngColourType::Indexed ? PaletteBitDepth(colours->Palette().size()) : 8;
  // libpng's own limit of a million pixels a side is below what the reader takes.
  png_set_user_limits(png.Png(), static_cast<png_uint_32>(kMaxImagePixels),
                      static_cast<png_uint_32>(kMaxImagePixels));
  png_set_IHDR(png.Png(), png.Info(), static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), bitDepth, PngColourType(type),
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (type == TPngColourType::Indexed) SetPalette(png.Png(), png.Info(), *colours);
  png_set_filter(png.Png(), PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png.Png(), kCompressionLevel);
  png_set_compression_buffer_size(png.Png(), kOutputChunk);
  png_write_info(png.Png(), png.Info());
  if (bitDepth < 8) png_set_packing(png.Png());
  for (int y = 0; y < image.Height; ++y) png_write_row(png.Png(), packer.Pack(image.Row(y)));
  png_write_end(png.Png(), nullptr);
  return true;
}

void WriteAs(const TPngRows& image, TPngColourType type, const TPngColours* colours,
             const TByteSink& sink) {
  TWriteState state;
  state.Sink = &sink;
  TPngStruct png(state);
  png_set_write_fn(png.Png(), &state, WriteToSink, FlushNothing);
  TRowPacker packer(type, colours, image.Width, image.Channels);
  if (WriteWithLibpng(png, image, type, colours, packer)) return;
  if (state.SinkError) std::rethrow_exception(state.SinkError);
  throw Exception(std::string("PNG encoding failed: ") + state.Message);
}

}  // namespace

void WritePng(const TPngRows& image, const TPngColours& colours, const TByteSink& sink) {
  const TPngColourType type = colours.Type();
  WriteAs(image, type, type == TPngColourType::Indexed ? &colours : nullptr, sink);
}

void WriteTrueColourPng(const TPngRows& image, const TByteSink& sink) {
  WriteAs(image, image.Channels == 4 ? TPngColourType::Rgba : TPngColourType::Rgb, nullptr, sink);
}
