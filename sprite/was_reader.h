#pragma once

// The steps of reading a sprite file that a load of the whole document and a reader of single
// images share, each checking what a load checks, and the reader of single images itself.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/byte_reader.h"
#include "sprite/was.h"
#include "sprite/was_decode.h"

// Largest file a load accepts: the document keeps the bytes after the palette as a signed 32-bit
// length.
inline constexpr std::size_t kMaxWasFileSize = INT32_MAX;

// Where the palette and the image offset table of a file lie, and how many slots the table has.
struct TWasLayout {
  std::size_t PaletteStart = 0;
  std::size_t TableStart = 0;
  std::size_t Count = 0;
};

// Reads the fixed header and the extra header bytes at the start of the reader's bytes into
// header and extra, each kept as read when a check fails, and checks the tag, the header size
// and the counts.
void ReadWasHead(TByteReader& reader, TWasHeader& header, std::vector<uint8_t>& extra);

// The layout of a file of size bytes with header, checked to hold the palette and the whole
// offset table, and not too many slots.
TWasLayout CheckWasLayout(std::size_t size, const TWasHeader& header);

void ReadWasPalette(TByteReader& reader, const TWasLayout& layout, TPalette& palette);

// What the image records of a file announce, summed over those before the first faulty one,
// whose error is kept to be raised once the images before it are decoded.
struct TWasRecordSizes {
  int64_t Cells = 0;
  int64_t Rows = 0;
  std::optional<EWasImageError> Fault;

  // How many images, from the first, may be decoded.
  std::size_t Sound(const TWasLayout& layout) const {
    return Fault ? static_cast<std::size_t>(Fault->ImageNumber()) : layout.Count;
  }
};

// Reads the size of every image record, and refuses a file whose images announce too many cells.
TWasRecordSizes ReadWasRecordSizes(TByteReader& reader, const TWasHeader& header,
                                   const TWasLayout& layout);

// The row bytes a load of a file of size bytes may read in all.
int64_t WasRowBytes(std::size_t size, const TWasRecordSizes& sizes);

// The image a slot without one holds: one transparent cell.
inline TWasImage MissingWasImage() { return {0, 0, 1, 1, {TWasCell{}}}; }

// Decodes image number (below layout.Count) into image, a missing one as MissingWasImage. A
// failure inside it is raised as its EWasImageError.
void DecodeWasImageAt(TByteReader& reader, const TWasHeader& header, const TWasLayout& layout,
                      std::size_t number, TWasImage& image, TWasDecodeScratch& scratch);

// The images of a sprite file in memory, each decoded only when asked for. What a load checks of
// the whole file (header, palette, offset table, the size of every image record) is checked on
// construction, raising the load's errors (for a faulty record, its EWasImageError); each image
// is decoded by the load's own steps, so that Decode gives exactly the image that
// TWasFile::LoadFromMemory gives, and only the one image is kept in memory. The rows of the
// images not asked for are never read. The bytes must outlive the reader.
class TWasImageReader {
 public:
  explicit TWasImageReader(std::span<const uint8_t> bytes);

  const TWasHeader& Header() const { return header_; }
  const TPalette& Palette() const { return palette_; }
  std::size_t ImageCount() const { return layout_.Count; }

  // Decodes image number into image, raising its EWasImageError. Images decoded in ascending
  // order share the rows' read budget as a load does, so that each fails exactly where a load
  // would; in any order, all of them together read no more than a load may. A number from
  // ImageCount on is an error.
  void Decode(std::size_t number, TWasImage& image);

 private:
  TByteReader reader_;
  TWasHeader header_;
  std::vector<uint8_t> extra_;
  TWasLayout layout_;
  TPalette palette_{};
  TWasDecodeScratch scratch_;
};
