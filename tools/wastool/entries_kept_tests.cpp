// Through the commands: a sample unpacked, every frame flipped, packed over the base and
// recoloured draws as the recoloured original flipped; packed without the base it holds every
// drawn pixel in the entry the original holds it in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/png_writer.h"
#include "codecs/testing/png_test_support.h"
#include "exchange/manifest.h"
#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/unpack_pack.h"
#include "exchange/unpack.h"
#include "platform/files.h"
#include "sprite/image_names.h"
#include "sprite/was.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;

namespace {

// Column x takes column Width - 1 - x of the same row: in a picture 4 wide, column 0 comes from
// column 3. The four bytes of a pixel are copied together, so its channels keep their order.
TRaster32 Mirrored(const TRaster32& picture) {
  TRaster32 mirrored(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      std::copy_n(picture.Pixel(picture.Width() - 1 - x, y), 4, mirrored.Pixel(x, y));
  return mirrored;
}

// The encoder asks for one row at a time and hands back the PNG in parts, which are gathered in
// memory and written in one go over the file at path.
void WritePicture(const std::string& path, const TRaster32& picture) {
  std::vector<uint8_t> bytes;
  WriteTrueColourPng(
      {picture.Width(), picture.Height(), 4,
       [&](int y) -> const uint8_t* { return picture.ScanLine(y); }},
      [&](std::span<const uint8_t> part) { bytes.insert(bytes.end(), part.begin(), part.end()); });
  WriteWholeFile(path, bytes);
}

class TEntriesKeptTest : public testing::Test {
 protected:
  // Recolours path with the shipped four-segment preset, each segment its own pick, into out.
  void Recolour(const std::string& path, const std::string& out) {
    // The picks differ between the segments, so a pixel whose entry moved into another segment can
    // show up as a colour difference. ASSERT_EQ leaves only this helper, not the test that called
    // it.
    const TRunResult run =
        RunTool({"recolor", "--preset", ProgramFolder() + "梦幻调色板/四段换色.wpal", "--pick",
                 "0:1", "--pick", "1:2", "--pick", "2:3", "--pick", "3:4", "-o", out, path});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
  }

  // GoogleTest builds a new fixture for each test, but the samples of one test share this folder,
  // hence the sample's name in the paths below.
  TTempFolder temp_;
};

TEST_F(TEntriesKeptTest, AFlippedSampleRecoloursAsTheOriginalFlippedAndAnUnbasedPackKeepsEntries) {
  for (const char* name : {"single", "ring_12", "gem_8x8"}) {
    SCOPED_TRACE(name);
    const std::string input = std::string(WASTOOL_SAMPLES_DIR) + "/" + name + ".was";
    const std::string folder = temp_.Path(name);
    TRunResult run = RunTool({"unpack", "--out", folder, input});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    TWasFile original;
    original.LoadFromFile(input);
    // Read once, before the pictures are edited: it gives the file names to flip and later the
    // common terms on which both recoloured sprites are drawn.
    const TManifest manifest = ReadManifestFile(folder + "/" + kManifestName);

    // Unedited, without the base: every drawn pixel in its entry.
    const std::string unbased = temp_.Path(std::string(name) + ".unbased.was");
    // This pack has to run before the flipping below, which overwrites the pictures in the same
    // folder.
    run = RunTool({"pack", "-o", unbased, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    TWasFile packed;
    packed.LoadFromFile(unbased);
    for (std::size_t i = 0; i < original.GetImages().size(); ++i) {
      const std::vector<TWasCell>& cells = original.GetImages()[i].Cells;
      const std::vector<TWasCell>& back = packed.GetImages()[i].Cells;
      ASSERT_EQ(back.size(), cells.size()) << i;
      for (std::size_t k = 0; k < cells.size(); ++k) {
        // A cell with alpha 0 draws nothing, so the PNG file cannot tell which entry it had, and
        // its index is left unchecked.
        if (cells[k].Alpha != 0) {
          ASSERT_EQ(back[k].Index, cells[k].Index) << i << ", " << k;
        }
      }
    }

    // Every frame flipped, packed over the base, both recoloured.
    for (const TManifestImage& image : manifest.Images) {
      // The flipped picture keeps its name, since the manifest in the folder still lists it under
      // that one.
      const std::string path = folder + "/" + image.File;
      WritePicture(path, Mirrored(ReadPng(path)));
    }
    const std::string flipped = temp_.Path(std::string(name) + ".flipped.was");
    // The base is the untouched input, not the unbased pack made above.
    run = RunTool({"pack", "--base", input, "-o", flipped, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    Recolour(input, temp_.Path(std::string(name) + ".original.recoloured.was"));
    Recolour(flipped, temp_.Path(std::string(name) + ".flipped.recoloured.was"));
    TWasFile want, got;
    want.LoadFromFile(temp_.Path(std::string(name) + ".original.recoloured.was"));
    got.LoadFromFile(temp_.Path(std::string(name) + ".flipped.recoloured.was"));
    for (std::size_t i = 0; i < manifest.Images.size(); ++i) {
      const int number = static_cast<int>(i);
      // Recolouring does not depend on where a pixel lies, so flipping after it must give the same
      // picture as flipping before it. Drawn pixels are compared here, not entries as in the first
      // half, and EXPECT_TRUE lets the remaining images be checked after a mismatch.
      EXPECT_TRUE(SamePixels(Mirrored(exchange_test::UnpackedPicture(want, manifest, number)),
                             exchange_test::UnpackedPicture(got, manifest, number)))
          << i;
    }
  }
}

}  // namespace
