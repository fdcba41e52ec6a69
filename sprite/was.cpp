/*
 * Loads a sprite file into the document and writes it back. A load empties the document, reads
 * head and palette, decodes the images and marks the document loaded last, so a load that throws
 * leaves Loaded false. Saving encodes the head anew but writes Body as it was read, so only header
 * fields and palette can differ from the loaded file.
 */
#include "sprite/was.h"

#include "platform/byte_reader.h"
#include "platform/files.h"
#include "sprite/was_encoder.h"
#include "sprite/was_reader.h"

TWasFile::TWasFile() {
  ResetHeader();
  Loaded = false;
}

TWasFile::~TWasFile() { FreeImages(); }

void TWasFile::LoadFromFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  LoadFromMemory(bytes, path);
}

// The old content is dropped first, so bytes must not view this document's own Body.
void TWasFile::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& path) {
  FreeImages();
  ResetHeader();
  TByteReader reader(bytes);
  ReadWasHead(reader, Header, ExtraHeader);
  ExtraSize = Header.HeaderSize - 12;  // the extra bytes the header announces
  const TWasLayout layout = CheckWasLayout(bytes.size(), Header);
  Images.assign(layout.Count, TWasImage{});
  ReadWasPalette(reader, layout, OriginalPalette);

  // A faulty record is raised once the images before it are decoded, whose own faults come
  // first.
  const TWasRecordSizes sizes = ReadWasRecordSizes(reader, Header, layout);
  // Slots that decoding never reaches, because a fault stops it, keep this placeholder.
  for (TWasImage& image : Images) image = MissingWasImage();
  TWasDecodeScratch scratch;
  // One budget for the whole file: each decoded row takes its bytes from it, and decoding raises
  // once it falls below zero.
  scratch.RowBytesLeft = WasRowBytes(bytes.size(), sizes);
  for (std::size_t i = 0; i < sizes.Sound(layout); ++i)
    DecodeWasImageAt(reader, Header, layout, i, Images[i], scratch);
  if (sizes.Fault) throw *sizes.Fault;

  FileName = path;
  BodySize = static_cast<int32_t>(bytes.size() - layout.TableStart);
  Palette = OriginalPalette;
  // Body starts at the offset table, which MissingSlots relies on.
  Body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(layout.TableStart), bytes.end());
  Loaded = true;
}

void TWasFile::SaveToFile(const std::string& path, TOutputReplace replace) const {
  const std::vector<uint8_t> head = EncodeWasHead(Header, ExtraHeader, Palette);
  const std::span<const uint8_t> parts[] = {head, Body};
  ReplaceFile(path, parts, replace);
}

// Both palettes keep their values.
void TWasFile::Clear() {
  FreeImages();
  ResetHeader();
}

int TWasFile::GetSpriteCount() const { return Header.SpriteCount; }
int TWasFile::GetFrameCount() const { return Header.FrameCount; }
std::string TWasFile::GetFileName() const { return FileName; }
bool TWasFile::GetLoaded() const { return Loaded; }
void TWasFile::GetPalette(TPalette& dest) const { dest = Palette; }
void TWasFile::GetOriginalPalette(TPalette& dest) const { dest = OriginalPalette; }
void TWasFile::SetPalette(const TPalette& source) {
  Palette = source;
  DrawCache.PaletteChanged();
}

// Reads one 32-bit offset per slot from the start of Body, in image order.
std::vector<bool> MissingSlots(const TWasFile& document) {
  TByteReader reader(document.GetBody());
  std::vector<bool> missing(document.GetImages().size());
  for (std::size_t i = 0; i < missing.size(); ++i) missing[i] = reader.U32() == 0;
  return missing;
}

void TWasFile::ResetHeader() {
  Header = {};
  FileName.clear();
  BodySize = 0;
  ExtraSize = 0;
}

void TWasFile::FreeImages() {
  Images = {};
  DrawCache.Clear();
  Body = {};
  ExtraHeader = {};
  Loaded = false;
}

int32_t LastPos(const std::string& SubStr, const std::string& Text) {
  // rfind would find an empty SubStr at the end of Text. Otherwise "." in "a.b.c" is found at
  // index 3 and gives 4.
  if (SubStr.empty()) return 0;
  const std::size_t at = Text.rfind(SubStr);
  return at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}
