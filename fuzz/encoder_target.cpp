// Builds sprite files from arbitrary bytes (sizes, key points, runs of cells), encodes them and
// checks that loading gives back every cell, the header, the extra bytes and the palette.

#include <algorithm>
#include <optional>

#include "fuzz/fuzz_targets.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"

namespace {

constexpr int kMaxSide = 300;
constexpr int kMaxRows = 40;
constexpr int kMaxCounts = 3;
constexpr int kMaxExtra = 24;
// Alphas drawn from 0..kMaxAlpha; those above 32 must make the encoder refuse the image.
constexpr int kMaxAlpha = 34;

// Hands out the input's bytes in order, then zeros.
class TFuzzBytes {
 public:
  TFuzzBytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t Word() { return Byte() | Byte() << 8 | Byte() << 16 | uint32_t{Byte()} << 24; }
  // A number from 0 to max, taken from two bytes.
  int Upto(int max) { return (Byte() | Byte() << 8) % (max + 1); }
  bool Done() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Cells in runs of equal values, so that every kind of row code shows up.
TWasImage MakeImage(TFuzzBytes& in, bool& invalid) {
  TWasImage image;
  image.KeyX = static_cast<int32_t>(in.Word());
  image.KeyY = static_cast<int32_t>(in.Word());
  image.Width = in.Upto(kMaxSide);
  image.Height = in.Upto(kMaxRows);
  image.Cells.resize(static_cast<std::size_t>(image.Width) * image.Height);
  for (std::size_t x = 0; x < image.Cells.size() && !in.Done();) {
    const TWasCell cell{static_cast<uint8_t>(in.Byte() % (kMaxAlpha + 1)), in.Byte()};
    const std::size_t run = std::min<std::size_t>(1 + in.Byte() % 80, image.Cells.size() - x);
    invalid |= cell.Alpha > 32;
    std::fill_n(image.Cells.begin() + static_cast<std::ptrdiff_t>(x), run, cell);
    x += run;
  }
  return image;
}

bool SameImage(const TWasImage& a, const TWasImage& b) {
  return a.KeyX == b.KeyX && a.KeyY == b.KeyY && a.Width == b.Width && a.Height == b.Height &&
         a.Cells == b.Cells;
}

}  // namespace

void FuzzWasEncode(const uint8_t* data, std::size_t size) {
  TFuzzBytes in(data, size);
  const int sprites = 1 + in.Upto(kMaxCounts - 1), frames = 1 + in.Upto(kMaxCounts - 1);
  TWasSource source;
  source.ExtraHeader.resize(static_cast<std::size_t>(in.Upto(kMaxExtra)));
  for (uint8_t& b : source.ExtraHeader) b = in.Byte();
  source.Header = MakeWasHeader(sprites, frames, in.Upto(0xFFFF), in.Upto(0xFFFF), in.Upto(0xFFFF),
                                in.Upto(0xFFFF), static_cast<int>(source.ExtraHeader.size()));
  for (std::size_t i = 0; i < source.Palette.size(); ++i)
    source.Palette[i] = static_cast<RGB565>(i * 0x0101 ^ in.Byte());
  bool invalid = false;
  for (int i = 0; i < sprites * frames; ++i) {
    if (in.Byte() % 8 == 0)
      source.Images.emplace_back();
    else
      source.Images.emplace_back(MakeImage(in, invalid));
  }

  std::vector<uint8_t> bytes;
  try {
    bytes = EncodeWas(source);
  } catch (const Exception&) {
    FUZZ_CHECK(invalid);
    return;
  }
  FUZZ_CHECK(!invalid);

  TWasFile was;
  was.LoadFromMemory(bytes, "encoded.was");
  FUZZ_CHECK(was.GetHeader() == source.Header);
  FUZZ_CHECK(was.GetExtraHeader() == source.ExtraHeader);
  TPalette palette;
  was.GetPalette(palette);
  FUZZ_CHECK(palette == source.Palette);
  const TWasImage placeholder{0, 0, 1, 1, {TWasCell{}}};
  const auto& images = was.GetImages();
  FUZZ_CHECK(images.size() == source.Images.size());
  for (std::size_t i = 0; i < images.size(); ++i)
    FUZZ_CHECK(SameImage(images[i], source.Images[i].value_or(placeholder)));
}
