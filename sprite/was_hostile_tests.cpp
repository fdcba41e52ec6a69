// Hostile sprite files: announced sizes that would exhaust memory, rows that share data, and a
// save that fails part-way.

#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "platform/byte_writer.h"
#include "platform/files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was.h"
#include "sprite/was_codes.h"
#include "sprite/was_reader.h"

using namespace sprite_test;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Address space of the child that loads a hostile file: the test program and a few small
// buffers fit, the decoded cells of a forged size do not.
constexpr std::uint64_t kLoadAddressSpace = std::uint64_t{512} << 20;

// A file of sprites x frames slots, every one pointing at one image record of width x height
// whose rows all start at rowData, placed after the row table.
Bytes SharedRecordFile(int sprites, int frames, int32_t width, int32_t height, const Bytes& rowData,
                       uint32_t tableRows) {
  Bytes bytes = MakeFile(std::vector<std::optional<TWasImage>>(sprites * frames), sprites, frames);
  TByteWriter out(bytes);
  const std::size_t paletteStart = 16;
  const std::size_t record = out.Size();
  for (int i = 0; i < sprites * frames; ++i)
    out.U32At(paletteStart + 512 + 4 * i, static_cast<uint32_t>(record - paletteStart));
  for (const int32_t v : {0, 0, width, height}) out.I32(v);
  const uint32_t rowStart = 16 + 4 * tableRows;
  for (uint32_t r = 0; r < tableRows; ++r) out.U32(rowStart);
  out.Bytes(rowData);
  return bytes;
}

// What a load in a child process came to.
enum class TOutcome { Loaded, Rejected, Crashed };

// Loads bytes in a child process limited to kLoadAddressSpace, so that a load that tries to
// allocate what the file announces fails instead of taking the machine's memory. Under
// AddressSanitizer, which reserves far more address space than the limit, and on a system without
// such limits, it loads in-process.
TOutcome LoadLimited(const Bytes& bytes) {
  auto load = [&] {
    TWasFile was;
    try {
      was.LoadFromMemory(bytes, "hostile.was");
    } catch (const Exception&) {
      return TOutcome::Rejected;
    }
    return TOutcome::Loaded;
  };
  if (kAddressSanitizer || WhyLacking(TSystemFeature::ResourceLimits)) return load();
  try {
    const std::string outcome = RunInChild([&] { return std::string(1, char(load())); },
                                           {.AddressSpaceLimit = kLoadAddressSpace});
    return static_cast<TOutcome>(outcome.at(0));
  } catch (const std::runtime_error&) {
    return TOutcome::Crashed;
  }
}

TEST(WasHostile, SmallFilesAnnouncingHugeSizesAreRejectedWithoutAllocatingThem) {
  const Bytes endOfRow{kWasEndOfRow};
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes countsOnly = MakeFile({std::nullopt}, 1, 1);
  countsOnly[4] = countsOnly[5] = countsOnly[6] = countsOnly[7] = 0xFF;
  const Case cases[] = {
      {"65535 x 65535 images, offset table missing", countsOnly},
      {"image of 2^31-1 x 2^31-1 cells", SharedRecordFile(1, 1, INT32_MAX, INT32_MAX, {}, 0)},
      {"2^30 rows, row table missing", SharedRecordFile(1, 1, 1, 1 << 30, endOfRow, 1)},
      {"8 slots sharing one image of 8192 x 8192 cells",
       SharedRecordFile(2, 4, 8192, 8192, endOfRow, 8192)},
      {"9000 slots sharing one image of 9000 empty rows",
       SharedRecordFile(90, 100, 0, 9000, {}, 9000)},
      {"8000 slots sharing one image of 8000 one-cell rows",
       SharedRecordFile(80, 100, 1, 8000, endOfRow, 8000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.bytes.size(), 100'000u);
    EXPECT_EQ(LoadLimited(c.bytes), TOutcome::Rejected);
  }
}

TEST(WasHostile, LargeImagesWithinTheLimitsLoadUnderTheAddressSpaceLimit) {
  // 16 Mi cells, 32 MiB decoded, from a file of a few hundred bytes.
  EXPECT_EQ(LoadLimited(SharedRecordFile(1, 1, 1 << 24, 1, {kWasEndOfRow}, 1)), TOutcome::Loaded);
  // Slots sharing one image decode it once each.
  EXPECT_EQ(LoadLimited(SharedRecordFile(4, 4, 4096, 256, {kWasEndOfRow}, 256)), TOutcome::Loaded);
  EXPECT_EQ(LoadLimited(SharedRecordFile(40, 100, 1, 4000, {kWasEndOfRow}, 4000)),
            TOutcome::Loaded);
}

TEST(WasHostile, RowsSharingTheirDataDecodeEachTimeInFull) {
  // All 300 rows of all 6 images read the same 6 bytes: a repeat run, a skip, a literal run.
  const Bytes row{WasRepeatRun(3), 0x05, WasSkip(2), WasLiteralRun(2), 0x07, 0x08};
  const Bytes bytes = SharedRecordFile(2, 3, 7, 300, row, 300);
  TWasFile was;
  was.LoadFromMemory(bytes, "shared.was");
  TWasImage expected = MakeImage(7, 300);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 3; ++x) At(expected, x, y) = {32, 5};
    At(expected, 5, y) = {32, 7};
    At(expected, 6, y) = {32, 8};
  }
  ASSERT_EQ(was.GetImages().size(), 6u);
  for (const TWasImage& image : was.GetImages()) EXPECT_TRUE(SameCells(expected, image));
}

TEST(WasHostile, RowsThatRereadCodesWithoutPixelsAreRejected) {
  // Every one of 5000 rows of one cell reads the same 20000 codes that produce nothing before
  // their end-of-row: 10^8 codes from a file of 40 KB. Such a file is refused, once the bytes
  // its rows have read exceed what its size and cells can account for.
  Bytes row(20000, WasLiteralRun(0));
  row.push_back(kWasEndOfRow);
  const Bytes bytes = SharedRecordFile(1, 1, 1, 5000, row, 5000);
  TWasFile was;
  EXPECT_EQ(MessageOf([&] { was.LoadFromMemory(bytes, "loops.was"); }),
            "图片的行数据重复读取太多，无法载入！");
  EXPECT_FALSE(was.GetLoaded());
  // So is a decode of the image alone.
  TWasImage image;
  EXPECT_EQ(MessageOf([&] { TWasImageReader(bytes).Decode(0, image); }),
            "图片的行数据重复读取太多，无法载入！");

  // The same codes read once, or rows sharing a few of them, still load.
  EXPECT_EQ(LoadLimited(SharedRecordFile(1, 1, 1, 1, row, 1)), TOutcome::Loaded);
  const Bytes fewEmpty{WasLiteralRun(0), WasSkip(0), WasRepeatRun(0), 0x00, WasRepeatRun(1), 0x03};
  EXPECT_EQ(LoadLimited(SharedRecordFile(1, 1, 1, 5000, fewEmpty, 5000)), TOutcome::Loaded);
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(WasHostile, ASaveThatFailsPartWayLeavesTheFileAsItWas) {
  SKIP_WITHOUT(ResourceLimits);
  TTempFolder folder;
  const std::string path = folder.Path("hero.was");
  TWasImage image = MakeImage(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) At(image, x, y) = {32, static_cast<uint8_t>(x * 7 + y)};
  const Bytes original = OneImageFile(image);
  ASSERT_GT(original.size(), 8192u);
  {
    const std::span<const uint8_t> parts[] = {original};
    ReplaceFile(path, parts);
  }

  // The child saves over the loaded file with writes limited to 4 KiB: the first part of the
  // file goes out, the next write fails with EFBIG.
  const std::string message = MessageInChild(
      [&] {
        TWasFile was;
        was.LoadFromFile(path);
        TPalette palette{};
        palette.fill(0x1234);
        was.SetPalette(palette);
        was.SaveToFile(path);
      },
      {.FileSizeLimit = 4096});

  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_TRUE(SameBytes(original, ReadWholeFile(path)));
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"hero.was"});
}

}  // namespace
