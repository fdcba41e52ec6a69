#include "codecs/png_reader.h"

#include <png.h>

#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "codecs/icc_profile.h"
#include "codecs/pixel_limit.h"
#include "platform/byte_reader.h"
#include "platform/error.h"
#include "platform/files.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length and type, before its data; its CRC, after.
constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kChunkCrc = 4;
// The most libpng may allocate for one chunk: far above any palette or transparency chunk, the
// only ones besides the image data that a frame needs (the others are skipped unread).
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{1} << 20;
// Deflate's greatest ratio of inflated to compressed bytes, with room for the stream's ends.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// A chunk's type as text: its four letters, or its bytes in hexadecimal when they are not.
std::string ChunkTypeText(const uint8_t* type) {
  std::string text(reinterpret_cast<const char*>(type), 4);
  for (const uint8_t c : text)
    if (!std::isalpha(c)) {
      char hex[12];
      std::snprintf(hex, sizeof hex, "0x%02X%02X%02X%02X", type[0], type[1], type[2], type[3]);
      return hex;
    }
  return text;
}

// The chunk type's text with its article: "an IDAT", "a tEXt", "a 0x01020304".
std::string ChunkWithArticle(const uint8_t* type) {
  const std::string text = ChunkTypeText(type);
  return (std::strchr("AEIOUaeiou", text[0]) != nullptr ? "an " : "a ") + text;
}

// Walks the chunks up to IEND before libpng sees the file, so that no chunk can claim more bytes
// than there are and have them allocated; returns the bytes of image data the chunks hold.
uint64_t CheckChunkLengths(std::span<const uint8_t> bytes, const std::string& name) {
  uint64_t imageData = 0;
  TByteReader reader(bytes);
  if (!reader.Holds(sizeof kSignature) ||
      std::memcmp(reader.Take(sizeof kSignature), kSignature, sizeof kSignature) != 0)
    throw Exception(name + ": not a PNG file we can read (it lacks the PNG signature)");
  while (reader.Remaining() > 0) {
    if (!reader.Holds(kChunkHead))
      throw Exception(name + ": the PNG data is damaged (it ends inside a chunk)");
    const uint32_t length = reader.U32BE();
    const uint8_t* type = reader.Take(4);
    if (!reader.Holds(std::size_t{length} + kChunkCrc))
      throw Exception(name + ": the PNG data is damaged (" + ChunkWithArticle(type) +
                      " chunk claims " + std::to_string(length) +
                      " bytes, more than the file holds)");
    reader.Skip(length + kChunkCrc);
    if (std::memcmp(type, "IDAT", 4) == 0) imageData += length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  return imageData;
}

// libpng's state for one read, freed on every path out. libpng reports errors by a long jump,
// so the calls that may fail run in functions that hold nothing to destroy.
class TPngRead {
 public:
  explicit TPngRead(std::span<const uint8_t> bytes) : bytes_(bytes) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!info_) throw std::bad_alloc();
  }
  ~TPngRead() { png_destroy_read_struct(&png_, &info_, nullptr); }
  TPngRead(const TPngRead&) = delete;
  TPngRead& operator=(const TPngRead&) = delete;

  // Reads up to the image data; false on an error.
  bool ReadHeader();
  // Sets the transforms to 8-bit BGRA, which allocates libpng's row buffers; false on an error.
  bool SetTransforms();
  // Reads every row into raster, which has the image's size; false on an error.
  bool ReadRows(TRaster32& raster);

  png_uint_32 Width() const { return png_get_image_width(png_, info_); }
  png_uint_32 Height() const { return png_get_image_height(png_, info_); }
  // The bytes of the stored samples without the rows' filter bytes, as inflated.
  uint64_t SampleBytes() const {
    const uint64_t bits = uint64_t{png_get_channels(png_, info_)} * png_get_bit_depth(png_, info_);
    return (uint64_t{Width()} * Height() * bits + 7) / 8;
  }
  const char* Message() const { return message_; }
  // Why the colour chunks read say that the samples are not sRGB; empty when they are sRGB.
  std::string NotSrgb() const;

 private:
  static void OnError(png_structp png, png_const_charp message) {
    auto* self = static_cast<TPngRead*>(png_get_error_ptr(png));
    std::snprintf(self->message_, sizeof self->message_, "%s", message);
    png_longjmp(png, 1);
  }
  static void OnWarning(png_structp, png_const_charp) {}
  static void OnRead(png_structp png, png_bytep out, png_size_t size) {
    auto* self = static_cast<TPngRead*>(png_get_io_ptr(png));
    if (self->bytes_.size() - self->position_ < size) png_error(png, "the file ends early");
    std::memcpy(out, self->bytes_.data() + self->position_, size);
    self->position_ += size;
  }

  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int passes_ = 1;
  char message_[256] = "";
};

bool TPngRead::ReadHeader() {
  if (setjmp(png_jmpbuf(png_))) return false;
  png_set_read_fn(png_, this, OnRead);
  png_set_user_limits(png_, static_cast<png_uint_32>(kMaxImagePixels),
                      static_cast<png_uint_32>(kMaxImagePixels));
  png_set_chunk_malloc_max(png_, kMaxChunkBytes);
  // Every chunk but the header, palette, transparency and image data is skipped unread, but for
  // the colour chunks that say whether the samples are sRGB; they change no pixel.
  png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static constexpr png_byte kColourChunks[] = "gAMA\0sRGB\0iCCP";
  png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_AS_DEFAULT, kColourChunks, 3);
  png_read_info(png_, info_);
  return true;
}

std::string TPngRead::NotSrgb() const {
  if (png_get_valid(png_, info_, PNG_INFO_sRGB)) return "";
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (png_get_iCCP(png_, info_, &name, &compression, &profile, &length) != 0) {
    const std::string description = IccDescription({profile, length}).value_or(name);
    std::string lower = description;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("srgb") != std::string::npos) return "";
    return "its colour profile \"" + description + "\" is not sRGB";
  }
  png_fixed_point gamma = 0;
  if (png_get_gAMA_fixed(png_, info_, &gamma) == 0 || gamma <= 0) return "";
  // sRGB's 1/2.2 within 2%.
  if (std::abs(gamma * 2.2 / PNG_FP_1 - 1) <= 0.02) return "";
  char text[96];
  std::snprintf(text, sizeof text, "its gAMA chunk gives gamma %.5f, not sRGB's 1/2.2",
                double(gamma) / PNG_FP_1);
  return text;
}

bool TPngRead::SetTransforms() {
  if (setjmp(png_jmpbuf(png_))) return false;
  png_set_expand(png_);
  // Rounded to the nearest 8-bit value, not cut.
  png_set_scale_16(png_);
  png_set_gray_to_rgb(png_);
  png_set_add_alpha(png_, 0xFFFF, PNG_FILLER_AFTER);
  png_set_bgr(png_);
  passes_ = png_set_interlace_handling(png_);
  png_read_update_info(png_, info_);
  if (png_get_rowbytes(png_, info_) != 4 * std::size_t{Width()})
    png_error(png_, "unexpected layout");
  return true;
}

bool TPngRead::ReadRows(TRaster32& raster) {
  if (setjmp(png_jmpbuf(png_))) return false;
  for (int pass = 0; pass < passes_; ++pass)
    for (int y = 0; y < raster.Height(); ++y) png_read_row(png_, raster.ScanLine(y), nullptr);
  return true;
}

}  // namespace

TRaster32 DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                    std::optional<TImageSize> size, std::string* notSrgb) {
  const uint64_t imageData = CheckChunkLengths(bytes, name);
  TPngRead png(bytes);
  if (!png.ReadHeader())
    throw Exception(name + ": not a PNG file we can read (" + png.Message() + ")");
  const int64_t width = png.Width(), height = png.Height();
  if (size && (width != size->Width || height != size->Height))
    throw Exception(name + ": the image is " + SizeText(width, height) + " pixels, not " +
                    SizeText(size->Width, size->Height));
  if (width == 0 || height == 0 || width > kMaxImagePixels / height)
    throw Exception(name + ": an image of " + SizeText(width, height) +
                    " pixels is more than this tool reads");
  if (png.SampleBytes() > (imageData + kInflateSlack) * kMaxInflateRatio)
    throw Exception(name + ": the PNG data is damaged (" + std::to_string(imageData) +
                    " bytes of image data cannot hold " + SizeText(width, height) + " pixels)");
  // Only now, with the size and the data checked, may libpng allocate its rows.
  if (!png.SetTransforms())
    throw Exception(name + ": not a PNG file we can read (" + png.Message() + ")");
  TRaster32 raster(static_cast<int>(width), static_cast<int>(height));
  if (!png.ReadRows(raster))
    throw Exception(name + ": the PNG data is damaged (" + png.Message() + ")");
  if (notSrgb) *notSrgb = png.NotSrgb();
  return raster;
}

TRaster32 ReadPngFile(const std::string& path, std::optional<TImageSize> size,
                      std::string* notSrgb) {
  return DecodePng(ReadWholeFile(path), path, size, notSrgb);
}
