// A file packed over its base: unchanged, its bytes; once an image changed, laid out afresh in
// slot order with the shared records kept and no dead record.

#include "exchange/pack_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/unpack_pack.h"
#include "exchange/unpack.h"
#include "platform/byte_writer.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was_codes.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

// head (a file up to its palette) followed by an offset table whose slot i points at
// records[slots[i]], and the records in the order given.
std::vector<uint8_t> LaidOut(std::vector<uint8_t> head,
                             const std::vector<std::vector<uint8_t>>& records,
                             const std::vector<std::size_t>& slots) {
  const std::size_t paletteStart = head.size() - sizeof(TPalette);
  const std::size_t table = head.size();
  TByteWriter out(head);
  out.Zeros(4 * slots.size());
  std::vector<std::size_t> offsets;
  for (const std::vector<uint8_t>& record : records) {
    offsets.push_back(out.Size() - paletteStart);
    out.Bytes(record);
  }
  for (std::size_t i = 0; i < slots.size(); ++i)
    out.U32At(table + 4 * i, static_cast<uint32_t>(offsets[slots[i]]));
  return head;
}

// Unpacks file, draws colour at the centre of image 1 and packs the pictures over file; gives
// the packed file and image 1 as the edit should leave it.
std::pair<std::vector<uint8_t>, TWasImage> EditCentreOfImageOne(const std::vector<uint8_t>& file,
                                                                RGB565 colour, uint8_t index) {
  const auto before = Loaded(file);
  const TManifest manifest = ManifestOf(*before, "hero");
  std::vector<TRaster32> pictures = UnpackedPictures(*before, manifest);
  const TManifestImage& entry = manifest.Images[1];
  PaintPixel(pictures[1], static_cast<int>(entry.X) + 1, static_cast<int>(entry.Y) + 1, colour,
             255);
  TWasImage image = before->GetImages()[1];
  image.Cells[image.Width + 1] = {32, index};
  return {Packed(manifest, pictures, before.get()), image};
}

TEST(TPackedOverBaseTest, AnEditOverTheBaseLaysTheFileOutAfreshWithoutItsDeadRecord) {
  const TPalette palette = sprite_test::DistinctPalette();
  const std::vector<uint8_t> head =
      EncodeWasHead(MakeWasHeader(1, 3, 8, 8, 4, 4, 3), std::vector<uint8_t>{7, 8, 9}, palette);
  // Images 0 and 2 share a record written by hand, in codes the encoder would not choose; it
  // follows the record of image 1.
  std::vector<uint8_t> shared;
  TByteWriter record(shared);
  for (const int32_t field : {1, 1, 4, 2, 24, 29}) record.I32(field);
  shared.insert(shared.end(),
                std::initializer_list<uint8_t>{WasLiteralRun(4), 2, 2, 2, 2, WasSkip(1), WasSkip(1),
                                               WasRepeatRun(2), 3});
  const std::vector<uint8_t> base = LaidOut(
      head, {EncodeWasImage(sprite_test::MakeImage(3, 3, 1, 1, {32, 5})), shared}, {1, 0, 1});

  // Nothing drawn, nothing changed.
  const auto document = Loaded(base);
  const TManifest manifest = ManifestOf(*document, "hero");
  EXPECT_TRUE(sprite_test::SameBytes(
      base, Packed(manifest, UnpackedPictures(*document, manifest), document.get())));

  // In slot order, the shared record kept as it was, image 1's new one after it and nothing of
  // its old one; a second edit over the result again leaves no dead record.
  std::vector<uint8_t> from = base;
  for (const int index : {9, 11}) {
    SCOPED_TRACE(index);
    const auto [out, edited] =
        EditCentreOfImageOne(from, palette[index], static_cast<uint8_t>(index));
    EXPECT_TRUE(
        sprite_test::SameBytes(LaidOut(head, {shared, EncodeWasImage(edited)}, {0, 1, 0}), out));
    EXPECT_TRUE(sprite_test::SameCells(edited, Loaded(out)->GetImages()[1]));
    from = out;
  }
}

}  // namespace
