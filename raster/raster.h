#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A raster of BytesPerPixel-byte pixels: 3 for blue-green-red, 4 for blue-green-red-alpha. Row 0
// is the top row; every row is reached through its own start, rows are padded to 4 bytes.
template <int BytesPerPixel>
class TRaster {
 public:
  static constexpr int kBytesPerPixel = BytesPerPixel;

  TRaster() = default;
  TRaster(int width, int height) { SetSize(width, height); }

  // Resizes to width x height; every byte becomes 0. Negative sizes count as 0.
  void SetSize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    stride_ = (static_cast<std::size_t>(width_) * BytesPerPixel + 3) & ~std::size_t{3};
    bytes_.assign(stride_ * static_cast<std::size_t>(height_), 0);
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes from the start of one row to the start of the next.
  std::size_t Stride() const { return stride_; }

  uint8_t* ScanLine(int y) { return bytes_.data() + stride_ * static_cast<std::size_t>(y); }
  const uint8_t* ScanLine(int y) const {
    return bytes_.data() + stride_ * static_cast<std::size_t>(y);
  }
  uint8_t* Pixel(int x, int y) { return ScanLine(y) + static_cast<std::size_t>(x) * BytesPerPixel; }
  const uint8_t* Pixel(int x, int y) const {
    return ScanLine(y) + static_cast<std::size_t>(x) * BytesPerPixel;
  }

  // Sets every byte of every pixel (and of the row padding) to 0.
  void Clear() { bytes_.assign(bytes_.size(), 0); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  std::vector<uint8_t> bytes_;
};

using TRaster24 = TRaster<3>;
using TRaster32 = TRaster<4>;
