/*
 * Checks the preset reader against bytes built in memory, partly by the encoder and partly word by
 * word, so that the two sides do not merely confirm each other. Valid inputs are compared with the
 * resulting segments, matrices and texts. The rejection tests start from valid content, spoil one
 * aspect, such as the tag, the length or a count, and expect the same message. The tests that load
 * by file name go through a temporary folder.
 */
#include "palette/preset_file.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/byte_writer.h"
#include "platform/testing/error_message.h"
#include "platform/testing/temp_folder.h"

namespace {

const std::string kInvalid = "这可不是有效的调色板配置文件哦！";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Little-endian 32-bit words appended to prefix.
std::vector<uint8_t> Words(std::vector<uint8_t> prefix, std::initializer_list<uint32_t> words) {
  TByteWriter out(prefix);
  for (uint32_t w : words) out.U32(w);
  return prefix;
}

// Nine different coefficients, base to base + 8, so a matrix read at the wrong offset or in the
// wrong order does not compare equal.
TColorMatrix Numbered(uint32_t base) {
  TColorMatrix m;
  for (uint32_t i = 0; i < 9; ++i) m.C[i] = base + i;
  return m;
}

class PresetFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return folder_.Write(name, bytes);
  }

  TTempFolder folder_;
};

TEST_F(PresetFileTest, ReadsSmallestFileFromDisk) {
  const std::vector<uint8_t> bytes =
      Words(Bytes("wpal"), {1, 0, 256, 1, 256, 0, 0, 0, 256, 0, 0, 0, 256});
  // 4 for the tag, 4 for the count, 8 for two boundaries, 4 for the preset count and 36 for one
  // matrix.
  ASSERT_EQ(bytes.size(), 56u);
  const std::vector<PalLib> libs{{0, 255, {kIdentityMatrix}}};
  EXPECT_EQ(EncodePresetFile(libs), bytes);

  const TPresetFile file = LoadPresetFile(Write("one.wpal", bytes));
  EXPECT_EQ(file.PalLibs, libs);
  EXPECT_EQ(file.Segments, std::vector<TPalSegment>{kDefaultSegment});
  EXPECT_EQ(file.SegmentTexts, std::vector<std::string>{"0~255"});
  EXPECT_EQ(file.PresetTexts[0], std::vector<std::string>{"[0]   0~255"});
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(file.PresetTexts[k].empty()) << k;
}

TEST_F(PresetFileTest, MissingFileRaisesFileLayerError) {
  const std::string path = folder_.Path("missing.wpal");
  const std::string message = MessageOf([&] { LoadPresetFile(path); });
  EXPECT_NE(message.find(path), std::string::npos) << message;
}

TEST(ReadPresetFileTest, FourSegmentsGiveTextsAndPresetZeroAsMatrix) {
  const std::vector<PalLib> one{{0, 63, {kIdentityMatrix}},
                                {64, 127, {kIdentityMatrix}},
                                {128, 191, {kIdentityMatrix}},
                                {192, 255, {kIdentityMatrix}}};
  // 28 bytes of tag, count and five boundaries, then four times 40 for a preset count and one
  // matrix.
  EXPECT_EQ(EncodePresetFile(one).size(), 188u);

  // Preset 0 of segment 1 is beyond the slider range and must be taken unclamped.
  const TColorMatrix wide{{4294967040u, 0, 0, 0, 600, 0, 0, 0, 256}};
  std::vector<PalLib> libs = one;
  // wide starts with 2^32 - 256, which is -256 when read as a signed number.
  libs[1].Presets = {wide, Numbered(10), Numbered(20)};
  libs[3].Presets = {Numbered(30), kIdentityMatrix};
  const TPresetFile file = ReadPresetFile(EncodePresetFile(libs));

  EXPECT_EQ(file.PalLibs, libs);
  EXPECT_EQ(file.SegmentTexts, (std::vector<std::string>{"0~63", "64~127", "128~191", "192~255"}));
  const std::array<std::vector<std::string>, 4> presetTexts{
      std::vector<std::string>{"[0]   0~63"},
      {"[0]   64~127", "[1]   64~127", "[2]   64~127"},
      {"[0]   128~191"},
      {"[0]   192~255", "[1]   192~255"}};
  EXPECT_EQ(file.PresetTexts, presetTexts);
  const std::vector<TPalSegment> segments{{0, 63, kIdentityMatrix},
                                          {64, 127, wide},
                                          {128, 191, kIdentityMatrix},
                                          {192, 255, Numbered(30)}};
  EXPECT_EQ(file.Segments, segments);
}

TEST(ReadPresetFileTest, NoSegmentsGivesEmptyLists) {
  // Even with a count of 0 one boundary follows, so 12 bytes is the shortest file accepted.
  const TPresetFile file = ReadPresetFile(Words(Bytes("wpal"), {0, 0}));
  EXPECT_TRUE(file.PalLibs.empty());
  EXPECT_TRUE(file.Segments.empty());
  EXPECT_TRUE(file.SegmentTexts.empty());
  for (const auto& texts : file.PresetTexts) EXPECT_TRUE(texts.empty());
}

TEST(ReadPresetFileTest, FifthSegmentIsListedButOffersNoPresets) {
  std::vector<PalLib> libs;
  for (int32_t i = 0; i < 5; ++i)
    libs.push_back({i * 50, i * 50 + 49, {Numbered(100 * i), Numbered(100 * i + 1)}});
  const TPresetFile file = ReadPresetFile(EncodePresetFile(libs));
  EXPECT_EQ(file.PalLibs, libs);
  ASSERT_EQ(file.SegmentTexts.size(), 5u);
  EXPECT_EQ(file.SegmentTexts[4], "200~249");
  EXPECT_EQ(file.Segments[4], (TPalSegment{200, 249, Numbered(400)}));
  // PresetTexts has four lists, so the two presets of segment 4 get no texts, though PalLibs still
  // holds them.
  for (const auto& texts : file.PresetTexts) EXPECT_EQ(texts.size(), 2u);
}

TEST(ReadPresetFileTest, BoundariesAreKeptAsRead) {
  // The last boundary is INT_MIN, so the last segment ends at INT_MIN - 1 taken modulo 2^32.
  const TColorMatrix zero{};
  const std::vector<uint8_t> bytes = EncodePresetFile(
      {{-5, 99, {zero}}, {100, 49, {zero}}, {50, 299, {zero}}, {300, INT_MAX, {zero}}});
  // Skips the tag and the count to compare the five boundaries. The last is INT_MAX + 1, stored as
  // 0x80000000, and subtracting 1 on reading restores 2147483647.
  ASSERT_EQ(Words({}, {uint32_t(-5), 100, 50, 300, uint32_t(INT_MIN)}),
            std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 28));
  const TPresetFile file = ReadPresetFile(bytes);
  EXPECT_EQ(file.SegmentTexts,
            (std::vector<std::string>{"-5~99", "100~49", "50~299", "300~2147483647"}));
  EXPECT_EQ(file.PresetTexts[1], std::vector<std::string>{"[0]   100~49"});

  // None of these segments may change a palette entry.
  const TPalette source{};
  TPalette result;
  // 0x1234 marks an entry that nothing has written. -5~99 and 50~299 overlap the palette but have
  // to be skipped whole, not clipped to it.
  result.fill(0x1234);
  for (const TPalSegment& s : file.Segments)
    TransformSegment(source, result, s.StartIndex, s.EndIndex, s.Matrix);
  for (RGB565 w : result) ASSERT_EQ(w, 0x1234);
}

TEST(ReadPresetFileTest, IgnoresBytesAfterLastPreset) {
  const std::vector<PalLib> libs{{0, 127, {Numbered(1)}}, {128, 255, {Numbered(2), Numbered(3)}}};
  std::vector<uint8_t> bytes = EncodePresetFile(libs);
  // The extra bytes begin with another tag, which must not be taken for the start of a second
  // file.
  bytes.insert(bytes.end(), {'w', 'p', 'a', 'l', 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(ReadPresetFile(bytes).PalLibs, libs);
}

TEST(ReadPresetFileTest, RejectsWrongTag) {
  const std::vector<uint8_t> body = Words({}, {1, 0, 256, 1, 256, 0, 0, 0, 256, 0, 0, 0, 256});
  for (const std::string& tag :
       std::vector<std::string>{"WPAL", "wpa", "", "wpaL", std::string("\0pal", 4)}) {
    SCOPED_TRACE(tag);
    std::vector<uint8_t> bytes = Bytes(tag);
    // Short tags stay alone to test missing bytes; four-byte ones get a valid body, so the tag is
    // the sole reason to refuse them.
    if (tag.size() == 4) bytes.insert(bytes.end(), body.begin(), body.end());
    EXPECT_EQ(MessageOf([&] { ReadPresetFile(bytes); }), kInvalid);
  }
}

// Every cut of a valid file ends before some announced field.
TEST(ReadPresetFileTest, RejectsEveryTruncation) {
  const std::vector<uint8_t> bytes =
      EncodePresetFile({{0, 99, {Numbered(1), Numbered(2)}}, {100, 255, {Numbered(3)}}});
  // The file has 136 bytes, so the cuts run from 0 to 135. A cut of 4 to 7 bytes ends inside the
  // segment count, where the reader's own past-end error has to turn into the same message.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    EXPECT_EQ(MessageOf([&] { ReadPresetFile(cut); }), kInvalid);
  }
}

TEST(ReadPresetFileTest, RejectsImpossibleCounts) {
  // One segment over 0..256 with one preset; the counts are replaced case by case.
  const struct {
    const char* Name;
    uint32_t SegmentCount;
    uint32_t PresetCount;
  } cases[] = {
      {"negative segment count", uint32_t(-1), 1},
      {"lowest segment count", uint32_t(INT_MIN), 1},
      {"segment count beyond the file", 0x7FFFFFFF, 1},
      {"segment count one too many", 2, 1},
      {"no preset", 1, 0},
      {"negative preset count", 1, uint32_t(-1)},
      {"preset count beyond the file", 1, 0x7FFFFFFF},
      {"preset count one too many", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The body holds one segment with one matrix. With a segment count of 2, 92 bytes are needed
    // but 48 follow; with a preset count of 2, 36 bytes are left, enough for one matrix.
    const std::vector<uint8_t> bytes = Words(
        Bytes("wpal"), {c.SegmentCount, 0, 256, c.PresetCount, 256, 0, 0, 0, 256, 0, 0, 0, 256});
    EXPECT_EQ(MessageOf([&] { ReadPresetFile(bytes); }), kInvalid);
  }
}

}  // namespace
