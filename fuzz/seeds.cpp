// Seed inputs of the fuzz targets, made by the project's own encoders.

#include "fuzz/seeds.h"

#include <algorithm>

#include "codecs/image_writers.h"
#include "exchange/manifest.h"
#include "exchange/unpack.h"
#include "palette/preset_file.h"
#include "platform/byte_writer.h"
#include "sprite/was_codes.h"
#include "sprite/was_encoder.h"

namespace {

// An image whose rows show every kind of row code: opaque repeats and literals, runs and single
// cells of partial alpha, a transparent cell that keeps its index, and trailing transparency.
TWasImage MixedImage(int32_t width, int32_t height, int seed) {
  // The key point is the middle of the bottom row, so a 40 by 12 image has it at (20, 11).
  TWasImage image{width / 2, height - 1, width, height, {}};
  image.Cells.resize(static_cast<std::size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Neighbouring cells have neighbouring bands, so a row cycles through the cell kinds every
      // 12 columns, and each new row or seed shifts the cycle by one. Bands 0 to 3 give four equal
      // opaque cells, 4 to 6 opaque cells of changing index, 7 and 8 two equal cells of partial
      // alpha.
      const int band = (x + y + seed) % 12;
      // Steps by 3 from column to column, so neighbours differ and cannot merge into a repeat. The
      // cast wraps it to a byte.
      const uint8_t index = static_cast<uint8_t>(x * 3 + y + seed);
      TWasCell& cell = image.Cells[static_cast<std::size_t>(y) * width + x];
      if (x >= width - 2)
        cell = {};
      else if (band < 4)
        cell = {32, static_cast<uint8_t>(seed)};
      else if (band < 7)
        cell = {32, index};
      else if (band < 9)
        cell = {static_cast<uint8_t>(1 + seed % 31), 7};
      else if (band == 9)
        cell = {static_cast<uint8_t>(band + y % 20), index};
      else if (band == 10)
        cell = {0, index};
      else
        cell = {};
    }
  return image;
}

// 257 is 0x0101, so entry i holds the byte i twice. The entries are all different and the last,
// 255 * 257 = 65535, just fits 16 bits.
TPalette Ramp() {
  TPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<RGB565>(i * 257);
  return palette;
}

// Callers pass sprites * frames entries, std::nullopt standing for a missing image. Nonzero extra
// lengthens the header and so moves everything behind it, the palette first.
Bytes Sprite(int sprites, int frames, std::vector<std::optional<TWasImage>> images, int extra = 0) {
  TWasSource source;
  source.Header = MakeWasHeader(sprites, frames, 80, 60, 40, 50, extra);
  source.ExtraHeader.assign(static_cast<std::size_t>(extra), 0xA5);
  source.Palette = Ramp();
  source.Images = std::move(images);
  return EncodeWas(source);
}

// One image record written by hand: row r's codes at the offset rowOffsets[r] gives, or, when
// rowOffsets is empty, each row after the previous one.
Bytes RawFile(int32_t width, int32_t height, const std::vector<Bytes>& rows,
              std::vector<uint32_t> rowOffsets = {}) {
  // Starts from a valid file whose one image is missing, then makes its table entry point at a
  // record appended by hand.
  Bytes bytes = Sprite(1, 1, {std::nullopt});
  TByteWriter out(bytes);
  // Tag and header size take 4 bytes and the header 12; this holds because Sprite is called
  // without extra bytes.
  const std::size_t paletteStart = 16;
  // The table follows the 512 palette bytes, and its offsets count from the palette's start. This
  // must run before anything is appended, while the file's end is still where the record will
  // begin.
  out.U32At(paletteStart + 512, static_cast<uint32_t>(out.Size() - paletteStart));
  for (const int32_t v : {0, 0, width, height}) out.I32(v);
  // Row offsets count from the record's start: 16 bytes of key point and size, then 4 for each
  // row's offset. Two rows thus begin at 24 and six at 40, the numbers used by the seeds that pass
  // their own offsets.
  uint32_t next = 16 + 4 * static_cast<uint32_t>(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out.U32(rowOffsets.empty() ? next : rowOffsets[r]);
    next += static_cast<uint32_t>(rows[r].size());
  }
  for (const Bytes& row : rows) out.Bytes(row);
  return bytes;
}

}  // namespace

std::vector<TSeed> WasSeeds() {
  // Six images for 2 * 3 frames. The 20 extra bytes put the palette at 36, the offset table at 548
  // and the first byte behind the table at 572.
  const Bytes mixed =
      Sprite(2, 3,
             {MixedImage(40, 12, 1), MixedImage(33, 9, 2), std::nullopt, MixedImage(64, 4, 3),
              TWasImage{-5, 7, 0, 3, {}}, TWasImage{3, 3, 5, 0, {}}},
             20);
  // The worked row fills 2 + 3 + 1 + 1 = 7 of its 8 cells before the end code. In row_overflow 3
  // cells are skipped in a row of 2; in row_past_end a literal run of 4 has one index byte before
  // the file ends.
  std::vector<TSeed> seeds = {
      {"mixed", mixed},
      {"single", Sprite(1, 1, {MixedImage(120, 30, 4)})},
      {"missing", Sprite(1, 2, {std::nullopt, std::nullopt})},
      {"worked_row", RawFile(8, 1,
                             {{WasSkip(2), WasRepeatRun(3), 0x05, WasLiteralRun(1), 0x07,
                               WasAlphaPixel(2), 0x09, kWasEndOfRow}})},
      {"empty_codes",
       RawFile(2, 2,
               {{WasLiteralRun(0), WasSkip(0), WasRepeatRun(0), 0x01, WasRepeatRun(2), 0x03},
                {WasAlphaRun(3), 0xFF, 0x10}})},
      {"row_overflow", RawFile(2, 2, {{kWasEndOfRow}, {WasSkip(3)}})},
      {"row_past_end", RawFile(4, 1, {{WasLiteralRun(4), 0x01}})},
      {"row_offset_outside", RawFile(4, 2, {{kWasEndOfRow}, {kWasEndOfRow}}, {24, 0xFFFFFF00})},
      {"shared_rows",
       RawFile(3, 6, {{WasRepeatRun(3), 0x09}, {}, {}, {}, {}, {}}, {40, 40, 40, 40, 40, 40})},
      {"negative_height", RawFile(1, -1, {})},
      {"empty", {}},
      {"tag_only", {'S', 'P', 0x0C, 0x00}},
  };
  Bytes copy = mixed;
  copy[0] = 'X';
  seeds.push_back({"wrong_magic", copy});
  copy = mixed;
  // The low byte of the header size, which was 32 here (12 and the 20 extra bytes); 10 is less
  // than the fixed 12.
  copy[2] = 10;
  seeds.push_back({"header_size_10", copy});
  copy = mixed;
  copy[6] = copy[7] = 0;
  seeds.push_back({"no_frames", copy});
  // The cuts fall in the header, the palette, the offset table and the data behind it. They must
  // not exceed the size of mixed, or the iterator would pass its end.
  for (const std::size_t cut : {15u, 300u, 560u, 700u})
    seeds.push_back({"cut_" + std::to_string(cut), Bytes(mixed.begin(), mixed.begin() + cut)});
  copy = mixed;
  copy.insert(copy.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  seeds.push_back({"trailing", copy});
  return seeds;
}

std::vector<TSeed> PresetSeeds() {
  const TColorMatrix swap{{0, 0, 256, 0, 256, 0, 256, 0, 0}};
  const TColorMatrix grey{{78, 76, 29, 156, 152, 58, 78, 76, 29}};
  std::vector<PalLib> quarters;
  // Makes 0 to 63, 64 to 127, 128 to 191 and 192 to 255. One of them then gets a third preset, so
  // that the preset counts differ.
  for (int32_t b = 0; b < 256; b += 64) quarters.push_back({b, b + 63, {kIdentityMatrix, swap}});
  quarters[1].Presets.push_back(grey);
  std::vector<PalLib> five = quarters;
  // Lies wholly past 255, the last palette index.
  five.push_back({256, 299, {grey, swap}});
  Bytes trailing = EncodePresetFile({{0, 255, {kIdentityMatrix}}});
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
  const Bytes whole = EncodePresetFile({{0, 255, {kIdentityMatrix, swap, grey}}});
  return {
      {"whole", whole},
      {"quarters", EncodePresetFile(quarters)},
      {"five_segments", EncodePresetFile(five)},
      {"reversed", EncodePresetFile({{100, 49, {swap}}, {50, 199, {grey}}})},
      {"no_segments", EncodePresetFile({})},
      {"trailing", trailing},
      {"cut", Bytes(whole.begin(), whole.end() - 7)},
      {"upper_tag", {'W', 'P', 'A', 'L', 0, 0, 0, 0, 0, 0, 0, 0}},
  };
}

// Deterministic noise of a few lengths; the encoder target reads any bytes as images.
std::vector<TSeed> EncoderSeeds() {
  std::vector<TSeed> seeds;
  // Must not be zero: the xorshift steps below would then give zeros for ever. It is not reset
  // between lengths, so a longer seed does not begin with a shorter one.
  uint32_t state = 0x9E3779B9;
  for (const std::size_t length : {16u, 64u, 300u, 1000u, 3000u}) {
    Bytes bytes(length);
    for (uint8_t& b : bytes) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      b = static_cast<uint8_t>(state);
    }
    seeds.push_back({"noise_" + std::to_string(length), bytes});
  }
  return seeds;
}

std::vector<TSeed> PngSeeds() {
  TRaster32 rgba(7, 5);
  for (int y = 0; y < rgba.Height(); ++y)
    for (int x = 0; x < rgba.Width(); ++x) {
      // The alpha byte wraps: at (6, 4) it is 300 - 256 = 44.
      const uint8_t pixel[] = {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 9,
                               static_cast<uint8_t>((x + y) * 30)};
      std::copy_n(pixel, 4, rgba.Pixel(x, y));
    }
  TRaster24 rgb(3, 9);
  rgb.Pixel(1, 4)[2] = 200;
  Bytes rgbaPng, smallPng, rgbPng;
  EncodePng(rgba, rgbaPng, true);
  EncodePng(rgba, smallPng);
  EncodePng(rgb, rgbPng);
  // Cutting 20 bytes removes the closing 12-byte IEND chunk and 8 bytes before it. The first 8
  // bytes of a PNG file are its signature.
  return {
      {"rgba", rgbaPng},
      {"smallest_type", smallPng},
      {"rgb", rgbPng},
      {"cut", Bytes(rgbaPng.begin(), rgbaPng.end() - 20)},
      {"signature", Bytes(rgbaPng.begin(), rgbaPng.begin() + 8)},
  };
}

std::vector<TSeed> ManifestSeeds() {
  const Bytes sprite =
      Sprite(1, 4,
             {MixedImage(20, 6, 1), std::nullopt, TWasImage{-5, 7, 0, 3, {}},
              TWasImage{200, -100, 3, 2, std::vector<TWasCell>(6, TWasCell{32, 4})}},
             3);
  TWasFile document;
  document.LoadFromMemory(sprite, "hero.was");
  TManifest manifest = ManifestOf(document, "hero");
  // Taken before the resets below, which change the manifest in place.
  const std::string text = ManifestText(manifest);
  // The same without the drawing entries: version 1.
  manifest.EntryUses.reset();
  for (TManifestImage& image : manifest.Images) image.Entries.reset();
  const std::string first = ManifestText(manifest);
  return {
      {"sprite", Bytes(text.begin(), text.end())},
      {"version_1", Bytes(first.begin(), first.end())},
      {"cut", Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.size() / 2))},
      {"empty_object", Bytes{'{', '}'}},
  };
}
