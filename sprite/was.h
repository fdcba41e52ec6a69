#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/error.h"
#include "platform/output_file.h"
#include "raster/raster.h"
#include "sprite/rgb565.h"
#include "sprite/was_draw_cache.h"

// One decoded pixel: coverage in 32nds (0 transparent, 1..31 partial, 32 opaque), palette index.
// Trivial, so that arrays of cells are zeroed and copied as plain memory; TWasCell{} is zero.
struct TWasCell {
  uint8_t Alpha;
  uint8_t Index;
  friend bool operator==(const TWasCell&, const TWasCell&) = default;
};
static_assert(sizeof(TWasCell) == 2 && std::is_trivial_v<TWasCell>);

struct TWasImage {
  int32_t KeyX = 0;
  int32_t KeyY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TWasCell> Cells;  // Width x Height, row by row from the top
};

// The fixed 16-byte file header, in file order.
struct TWasHeader {
  uint16_t Magic = 0;
  uint16_t HeaderSize = 0;
  uint16_t SpriteCount = 0;
  uint16_t FrameCount = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t KeyX = 0;
  uint16_t KeyY = 0;
  friend bool operator==(const TWasHeader&, const TWasHeader&) = default;
};
static_assert(sizeof(TWasHeader) == 16);

inline constexpr uint16_t kWasMagic = 0x5053;  // "SP"

// Largest image a load accepts and the TGA export draws: 64 Mi cells (128 MiB of cells, 256 MiB
// of RGBA pixels), far beyond any real sprite frame, small enough that a forged size cannot
// exhaust memory.
inline constexpr int64_t kMaxImageCells = int64_t{1} << 26;

// Largest total of cells over a file's images that a load accepts: 256 Mi cells (512 MiB of
// decoded cells).
inline constexpr int64_t kMaxTotalCells = int64_t{1} << 28;

// A file that ends before its header size: the loader's message is the one of an unknown header
// size, but the cause is a file cut short.
class EWasHeaderCutShort : public Exception {
 public:
  using Exception::Exception;
};

// A failure while decoding image ImageNumber, frame Frame of sprite Sprite; the message stays the
// one the user is shown.
class EWasImageError : public Exception {
 public:
  EWasImageError(const std::string& message, int imageNumber, int frameCount)
      : Exception(message),
        imageNumber_(imageNumber),
        sprite_(imageNumber / frameCount),
        frame_(imageNumber % frameCount) {}
  int ImageNumber() const { return imageNumber_; }
  int Sprite() const { return sprite_; }
  int Frame() const { return frame_; }

 private:
  int imageNumber_;
  int sprite_;
  int frame_;
};

// One WAS sprite file in memory: its header, extra header bytes and every byte after the palette
// kept as read, every image decoded into cells, and two palettes (as loaded, and working).
class TWasFile {
 public:
  TWasFile();
  ~TWasFile();
  TWasFile(const TWasFile&) = delete;
  TWasFile& operator=(const TWasFile&) = delete;

  void LoadFromFile(const std::string& path);
  // Loads from bytes already in memory, as if they had been read from path.
  void LoadFromMemory(std::span<const uint8_t> bytes, const std::string& path);
  // Through ReplaceFile, which replace is handed to.
  void SaveToFile(const std::string& path, TOutputReplace replace = TOutputReplace::Allowed) const;
  void Clear();

  int GetSpriteCount() const;
  int GetFrameCount() const;
  std::string GetFileName() const;
  bool GetLoaded() const;
  void GetPalette(TPalette& dest) const;
  void GetOriginalPalette(TPalette& dest) const;
  void SetPalette(const TPalette& source);

  // Alpha-blends image Number onto target with its key point at (X, Y).
  void DrawImage(TRaster24& target, int32_t X, int32_t Y, int32_t Number) const;
  // The same with drawing aids kept in cache instead of the document's own, so that threads with
  // a cache each can draw from one document at once. The cache serves one document while its
  // palette stays as it is.
  void DrawImage(TRaster24& target, int32_t X, int32_t Y, int32_t Number,
                 TWasDrawCache& cache) const;
  // Writes image Number, colour and alpha, into target with its key point at (X, Y).
  void DrawImageRGBA(TRaster32& target, int32_t X, int32_t Y, int32_t Number) const;
  // Writes every image as a 32-bit TGA file beside the loaded file.
  void ExportTga() const;

  // Read access for tools and tests.
  const TWasHeader& GetHeader() const { return Header; }
  const std::vector<TWasImage>& GetImages() const { return Images; }
  const std::vector<uint8_t>& GetExtraHeader() const { return ExtraHeader; }
  const std::vector<uint8_t>& GetBody() const { return Body; }

 private:
  void ResetHeader();
  void FreeImages();
  // Raises the errors that both draw routines check for, before any pixel is touched.
  void CheckDrawable(int32_t Number) const;

  TWasHeader Header;
  std::vector<TWasImage> Images;
  std::vector<uint8_t> ExtraHeader;
  int32_t ExtraSize = 0;
  TPalette OriginalPalette{};
  TPalette Palette{};
  std::string FileName;
  int32_t BodySize = 0;
  std::vector<uint8_t> Body;
  bool Loaded = false;
  // Made while drawing; an instance is used from one thread at a time.
  mutable TWasDrawCache DrawCache;
};

// For every image slot of a loaded document, whether it holds no image (offset 0 in its table).
std::vector<bool> MissingSlots(const TWasFile& document);

// 1-based position of the last occurrence of SubStr in Text, overlapping ones included; 0 if none.
int32_t LastPos(const std::string& SubStr, const std::string& Text);
