/*
 * Runs the tool's recolor and palette commands on sprites written to a temporary folder, and
 * checks exit status, messages and output bytes. The base fixture writes one sprite and one preset
 * file before each test; the folder fixture adds a tree of sprites and recolours single files as
 * the reference for runs over many. Expected files are made by reading the input's bytes and
 * patching palette words, so a change outside the palette shows up too. Outputs stay in the
 * temporary folder between runs of one test, and an existing output is refused without --force, so
 * the order of runs and the choice of output names matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "palette/preset_file.h"
#include "platform/byte_reader.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/testing/native_path.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;

namespace {

// Palette entries are 16-bit words, low byte first, so entry i takes bytes 16 + 2i and 17 + 2i;
// entry 2 starts at byte 20.
constexpr std::size_t kPaletteAt = 16;  // header size 12

// Palette entry i of a sprite file's bytes.
RGB565 PaletteEntry(const std::vector<uint8_t>& bytes, std::size_t i) {
  TByteReader in(bytes);
  in.Seek(kPaletteAt + 2 * i);
  return in.U16();
}
// Coefficients are in 256ths and each row yields one channel, so 256 on the diagonal gives every
// channel back unchanged.
constexpr TColorMatrix kIdentity{{256, 0, 0, 0, 256, 0, 0, 0, 256}};

// The preset mixes segments that work with one that must be skipped. Segment 2's matrix is all
// zeros, so if it were cut down to entries 4 to 255 instead of being skipped, those entries would
// turn black and the byte comparisons would fail.
class TRecolorTest : public testing::Test {
 protected:
  // Runs before each test, so a test that recolours path_ in place leaves nothing behind for the
  // next.
  void SetUp() override {
    path_ = WriteSprite(temp_.Path("hero.was"), SampleSource());
    // Segment 0 (entries 0, 1): beyond the sliders' range. Segment 1 (2, 3): identity, then a
    // mix. Segment 2 (4..299) reaches past the palette and recolours nothing.
    const std::vector<PalLib> libs = {
        {0, 1, {{{1000, 4294967040u, 0, 0, 256, 0, 0, 0, 256}}}},
        {2, 3, {kIdentity, {{200, 50, 10, 30, 300, 20, 5, 60, 400}}}},
        {4, 299, {{{0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
    };
    const std::vector<uint8_t> preset = EncodePresetFile(libs);
    // Building the string from a pair of iterators keeps the zero bytes of the binary preset;
    // building it from a char pointer would stop at the first one.
    WriteText(preset_, std::string(preset.begin(), preset.end()));
  }

  // The warning of the fixture's segment 2.
  std::string OutsideWarning() const {
    // Tests put this text before the error they expect: the warning about the preset comes out
    // first, even when the run then fails.
    return "wastool: warning: " + preset_ + ": segment 2 (4~299)" + kRecoloursNothing;
  }

  static constexpr char kRecoloursNothing[] =
      " lies outside the palette's entries 0 to 255 or ends before it starts; it recolours "
      "nothing\n";
  // Must stay declared before preset_, whose initialiser calls it; members are initialised in
  // order of declaration.
  TTempFolder temp_;
  std::string path_;
  std::string preset_ = temp_.Path("mix.wpal");
};

// Two sprites share the preset here, yet each warning is expected once: it belongs to the preset
// file, not to each sprite recoloured.
TEST_F(TRecolorTest, EachSegmentThatRecoloursNothingIsNamedOnce) {
  const TColorMatrix black{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
  // Boundaries 0, 1, -1, 5, 4: each segment ends before the next one's start.
  const std::vector<uint8_t> preset =
      EncodePresetFile({{0, 0, {black}}, {1, -2, {black}}, {-1, 4, {black}}, {5, 3, {black}}});
  // Each end is the next boundary less one: 1 - 1 = 0, -1 - 1 = -2, 5 - 1 = 4, 4 - 1 = 3. Segment
  // -1~4 touches real entries 0 to 4 but is skipped whole because it starts outside the palette.
  const std::string idle = temp_.Path("idle.wpal");
  WriteText(idle, std::string(preset.begin(), preset.end()));
  const std::string other = WriteSprite(temp_.Path("other.was"), SampleSource());
  const TRunResult run =
      RunTool({"recolor", "--preset", idle, "-o", temp_.Path("out"), path_, other});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const std::string warning = "wastool: warning: " + idle + ": segment ";
  EXPECT_EQ(run.Err, warning + "1 (1~-2)" + kRecoloursNothing + warning + "2 (-1~4)" +
                         kRecoloursNothing + warning + "3 (5~3)" + kRecoloursNothing);
  // Only segment 0 recolours: entry 0 turns black.
  std::vector<uint8_t> expected = ReadBytes(path_);
  // Black is the word 0, so both bytes of entry 0 are cleared. Entry 1 is white in the source, so
  // a segment -1~4 wrongly applied would show there.
  expected[kPaletteAt] = expected[kPaletteAt + 1] = 0;
  EXPECT_EQ(ReadBytes(temp_.Path("out/hero.was")), expected);
}

// The pick 1:1 means segment 1, preset 1, both counted from 0, which selects the mixing matrix
// instead of the identity.
TEST_F(TRecolorTest, OnlyThePaletteChangesAndItIsTheTunersTransform) {
  const std::string out = temp_.Path("red.was");
  const TRunResult run =
      RunTool({"recolor", "--preset", preset_, "--pick", "1:1", "-o", out, path_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  std::vector<uint8_t> expected = ReadBytes(path_);
  // Entry 0 = 0x1234 (2, 17, 20): red from red and from green both at 512 (clamped from 1000
  // and from 4294967040, as the slider clamps unsigned coefficients), so red saturates; entry 1
  // (white) saturates; entries 2 = 0x8410 (16, 32, 16) and 3 = 0xECD9 (29, 38, 25) mixed by the
  // picked preset, blue clamped in both.
  const std::pair<int, RGB565> changed[] = {{0, 0xFA34}, {1, 0xFFFF}, {2, 0x9D1F}, {3, 0xFE3F}};
  // Entry 2 traced: red (200*16 + 50*32 + 10*16) / 256 = 19, green (30*16 + 300*32 + 20*16) / 256
  // = 40, blue 8400 / 256 = 32, clamped to 31; packed as 5, 6 and 5 bits that is 0x9D1F. In entry
  // 0, reading 4294967040 as -256 would drive red to 0 instead of 31.
  for (const auto& [index, word] : changed) {
    expected[kPaletteAt + 2 * index] = static_cast<uint8_t>(word);
    expected[kPaletteAt + 2 * index + 1] = static_cast<uint8_t>(word >> 8);
  }
  const std::vector<uint8_t> actual = ReadBytes(out);
  // Equal sizes must be established first, since the loop indexes both vectors by the length of
  // one. Comparing byte by byte names the offset of the first difference.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
}

// Preset 0 of segment 1 is the identity, so entry 2 keeps 0x8410, while segment 0 still changes
// entry 0.
TEST_F(TRecolorTest, WithoutPicksEverySegmentTakesItsPresetZero) {
  const std::string out = temp_.Path("plain.was");
  ASSERT_EQ(RunTool({"recolor", "--preset", preset_, "-o", out, path_}).Status, kExitOk);
  const std::vector<uint8_t> bytes = ReadBytes(out);
  EXPECT_EQ(PaletteEntry(bytes, 2), 0x8410);
  EXPECT_EQ(PaletteEntry(bytes, 0), 0xFA34);
}

TEST_F(TRecolorTest, ExistingFilesAreReplacedOnlyWithForce) {
  const std::string out = temp_.Path("taken.was");
  WriteText(out, "keep me");
  // The second target is the input itself: without --force it is protected like any other existing
  // file.
  for (const std::string& target : {out, path_}) {
    SCOPED_TRACE(target);
    const std::vector<uint8_t> before = ReadBytes(target);
    const TRunResult run = RunTool({"recolor", "--preset", preset_, "-o", target, path_});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, OutsideWarning() + path_ + ": \"" + target +
                           "\" exists; give --force to replace it\n");
    EXPECT_EQ(ReadBytes(target), before);
  }
  // Recolours the sprite onto itself. This has to follow the loop, which needs path_ in its
  // original state.
  ASSERT_EQ(RunTool({"recolor", "--preset", preset_, "--force", "-o", path_, path_}).Status,
            kExitOk);
  const std::vector<uint8_t> bytes = ReadBytes(path_);
  EXPECT_EQ(PaletteEntry(bytes, 0), 0xFA34);
}

// A pick that is well formed but names a missing segment or preset fails while running, with a
// message; a pick that cannot be parsed is a usage error.
TEST_F(TRecolorTest, PicksAndPresetFilesThatDoNotFitAreRefused) {
  struct TCase {
    std::vector<std::string> Extra;
    std::string Preset;
    int Status;
    std::string Err;
  };
  const std::string out = temp_.Path("out.was");
  const std::string bad = temp_.Path("bad.wpal");
  WriteText(bad, "WPAL");
  // Numbers count from 0, so with three segments 3 is the first that does not exist, and with two
  // presets 2 is. The bad preset file gives no segment warning, as it has no segments to judge.
  const TCase cases[] = {
      {{"--pick", "3:0"},
       preset_,
       kExitFailure,
       OutsideWarning() + path_ + ": the preset file has no segment 3 (it has 3)\n"},
      {{"--pick", "1:2"},
       preset_,
       kExitFailure,
       OutsideWarning() + path_ + ": segment 1 has no preset 2 (it has 2)\n"},
      {{},
       bad,
       kExitFailure,
       path_ + ": " + bad +
           ": 这可不是有效的调色板配置文件哦！ (not a valid palette preset file)\n"},
      {{"--pick", "1"}, preset_, kExitUsage, ""},
      {{"--pick", "a:1"}, preset_, kExitUsage, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Extra.empty() ? c.Preset : c.Extra[1]);
    std::vector<std::string> args = {"recolor", "--preset", c.Preset, "-o", out, path_};
    // Options go in right after the command name, ahead of the rest.
    args.insert(args.begin() + 1, c.Extra.begin(), c.Extra.end());
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, c.Status);
    // Usage errors are checked by status alone; their empty Err is not an expected text.
    if (c.Status == kExitFailure) {
      EXPECT_EQ(run.Err, c.Err);
    }
    // The cases share one output path, so a file left by one would make the next fail for another
    // reason.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// Every regular file below folder, by its path below it.
std::vector<std::string> FilesBelow(const std::string& folder) {
  // Paths come back with forward slashes on each platform, so they compare with plain literals.
  // The folder must exist, or the iterator throws.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PathOf(folder)))
    if (entry.is_regular_file())
      files.push_back(TextOf(entry.path().lexically_relative(PathOf(folder)).generic_u8string()));
  // Directory iteration has no fixed order; sorting makes the lists comparable.
  std::sort(files.begin(), files.end());
  return files;
}

// A folder of sprites of every extension, in subfolders too, beside a file that is none.
class TRecolorFolderTest : public TRecolorTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it writes the preset that the folder runs use.
    TRecolorTest::SetUp();
    WriteSprite(folder_ + "/hero.was", SampleSource());
    WriteSprite(folder_ + "/sub/orc.WAP", FramesSource(2));
    WriteSprite(folder_ + "/sub/deep/gem.tcp", FramesSource(1));
    WriteText(folder_ + "/sub/notes.txt", "no sprite");
  }

  // What recolouring path alone into a file of its own gives.
  std::vector<uint8_t> RecolouredAlone(const std::string& path) {
    // The counter gives each call a new name, as a second run onto the same file would be refused.
    // Callers that compare with this result must pass the same pick, 1:1.
    const std::string out = temp_.Path("alone" + std::to_string(alone_++) + ".was");
    const TRunResult run =
        RunTool({"recolor", "--preset", preset_, "--pick", "1:1", "-o", out, path});
    // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    return ReadBytes(out);
  }

  std::string folder_ = temp_.Path("sprites");
  int alone_ = 0;
};

TEST_F(TRecolorFolderTest, EachFileOfAFolderIsRecolouredAsAloneBelowOut) {
  const std::string out = temp_.Path("out");
  const TRunResult run =
      RunTool({"recolor", "--preset", preset_, "--pick", "1:1", "-j", "2", "-o", out, folder_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "");
  // In sorted order, as FilesBelow returns them. The upper-case .WAP counts as a sprite, and
  // notes.txt is passed over without failing the run.
  const std::vector<std::string> names = {"hero.was", "sub/deep/gem.tcp", "sub/orc.WAP"};
  EXPECT_EQ(FilesBelow(out), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> alone = RecolouredAlone(folder_ + "/" + name);
    EXPECT_EQ(ReadBytes(out + "/" + name), alone);
    // Shows that recolouring changed the sprite; otherwise a plain copy would pass the check
    // above.
    EXPECT_NE(ReadBytes(folder_ + "/" + name), alone);
  }
}

TEST_F(TRecolorFolderTest, OutIsTheFileForOneFileAndAFolderOtherwise) {
  struct TCase {
    std::vector<std::string> Inputs;
    std::string Out;
    // Each output below Out ("" for Out itself) and the input it recolours.
    std::vector<std::pair<std::string, std::string>> Outputs;
  };
  const std::string orc = folder_ + "/sub/orc.WAP", gem = folder_ + "/sub/deep/gem.tcp";
  // A folder input makes the output a folder even when it holds one sprite. Files given directly
  // keep only their own name, so sub/orc.WAP becomes /orc.WAP.
  const TCase cases[] = {
      {{orc}, temp_.Path("one.was"), {{"", orc}}},
      {{folder_ + "/sub/deep"}, temp_.Path("deep"), {{"/gem.tcp", gem}}},
      {{orc, gem}, temp_.Path("both"), {{"/orc.WAP", orc}, {"/gem.tcp", gem}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Out);
    std::vector<std::string> args = {"recolor", "--preset", preset_, "--pick", "1:1", "-o", c.Out};
    args.insert(args.end(), c.Inputs.begin(), c.Inputs.end());
    const TRunResult run = RunTool(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    for (const auto& [below, input] : c.Outputs)
      EXPECT_EQ(ReadBytes(c.Out + below), RecolouredAlone(input)) << below;
  }
}

// One refused file makes the whole run report failure, but the other sprites are still written.
TEST_F(TRecolorFolderTest, AnExistingOutputOrAClashIsRefusedAloneWithoutForce) {
  const std::string out = temp_.Path("out");
  const std::string taken = out + "/sub/orc.WAP";
  WriteText(taken, "keep me");
  const std::vector<std::string> args = {"recolor", "--preset", preset_, "--pick",
                                         "1:1",     "-o",       out,     folder_};
  const TRunResult refused = RunTool(args);
  EXPECT_EQ(refused.Status, kExitFailure);
  EXPECT_EQ(refused.Err, OutsideWarning() + NativePath(folder_ + "/sub/orc.WAP") + ": \"" +
                             NativePath(taken) + "\" exists; give --force to replace it\n");
  EXPECT_EQ(ReadText(taken), "keep me");
  EXPECT_EQ(FilesBelow(out),
            (std::vector<std::string>{"hero.was", "sub/deep/gem.tcp", "sub/orc.WAP"}));

  std::vector<std::string> forced = args;
  forced.insert(forced.begin() + 1, "--force");
  ASSERT_EQ(RunTool(forced).Status, kExitOk);
  // The earlier outputs exist by now as well, so the forced run replaces them along with the taken
  // one.
  EXPECT_EQ(ReadBytes(taken), RecolouredAlone(folder_ + "/sub/orc.WAP"));

  // Two files of one name given directly would both be written as out/hero.was.
  const std::string other = WriteSprite(temp_.Path("other/hero.was"), FramesSource(1));
  // Force permits replacing files from before the run, not two inputs writing one output: the
  // first input keeps the name and the second is refused.
  const TRunResult clash =
      RunTool({"recolor", "--preset", preset_, "--force", "-o", temp_.Path("clash"), path_, other});
  EXPECT_EQ(clash.Status, kExitFailure);
  EXPECT_EQ(clash.Err, OutsideWarning() + other + ": its output files would overwrite those of " +
                           path_ + "\n");
  EXPECT_EQ(FilesBelow(temp_.Path("clash")), std::vector<std::string>{"hero.was"});
}

// Runs the tool with folder as the working folder.
TRunResult RunToolIn(const std::string& folder, std::vector<std::string> args) {
  // The working folder belongs to the whole process, so it is put back before returning; later
  // relative paths would otherwise resolve against folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(PathOf(folder));
  TRunResult run = RunTool(std::move(args));
  std::filesystem::current_path(before);
  return run;
}

// Three steps in order: the name is absent from the working folder and found beside the program,
// then present in both places, then in neither.
TEST_F(TRecolorTest, RelativePresetMissingHereComesFromBesideTheProgram) {
  const std::string shipped = "梦幻调色板/四段换色.wpal";
  const std::string absolute = ProgramFolder() + shipped;
  ASSERT_TRUE(FileExists(absolute));
  ASSERT_EQ(RunTool({"recolor", "--preset", absolute, "--pick", "0:1", "-o", temp_.Path("want.was"),
                     path_})
                .Status,
            kExitOk);
  // A new, empty folder, so the relative preset name cannot be found there at first.
  const std::string here = temp_.Path("elsewhere");
  std::filesystem::create_directory(PathOf(here));
  const TRunResult run =
      RunToolIn(here, {"recolor", "--preset", shipped, "--pick", "0:1", "-o", "got.was", path_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(ReadBytes(here + "/got.was"), ReadBytes(temp_.Path("want.was")));

  // A file of that name in the working folder wins.
  std::filesystem::create_directory(PathOf(here + "/梦幻调色板"));
  // Puts the fixture's preset under the shipped name; the result must then match a run given
  // preset_ directly.
  std::filesystem::copy_file(PathOf(preset_), PathOf(here + "/" + shipped));
  ASSERT_EQ(RunToolIn(here, {"recolor", "--preset", shipped, "-o", "mix.was", path_}).Status,
            kExitOk);
  ASSERT_EQ(RunTool({"recolor", "--preset", preset_, "-o", temp_.Path("mix.was"), path_}).Status,
            kExitOk);
  EXPECT_EQ(ReadBytes(here + "/mix.was"), ReadBytes(temp_.Path("mix.was")));

  // Found nowhere: the error names the path as given.
  const TRunResult missing =
      RunToolIn(here, {"recolor", "--preset", "梦幻调色板/none.wpal", "-o", "none.was", path_});
  EXPECT_EQ(missing.Status, kExitFailure);
  // Only the start of the message is compared, since what follows gives the reason for the
  // failure.
  EXPECT_TRUE(missing.Err.starts_with(path_ + ": 梦幻调色板/none.wpal: ")) << missing.Err;
}

// Channels widen by repeating their low bits: 0x1234 is (2, 17, 20), giving 2*8 + 2 = 18, 17*4 + 1
// = 69 and 20*8 + 4 = 164. Repeating the high bits would give 16 and 165 for red and blue.
TEST(TPaletteTest, GimpAndHexFormatsListAll256Entries) {
  TTempFolder temp;
  const std::string path = WriteSprite(temp.Path("hero.was"), SampleSource());
  const TRunResult gpl = RunTool({"palette", path});
  ASSERT_EQ(gpl.Status, kExitOk);
  // Entry 1 is white 0xFFFF, entry 2 is 0x8410 (16, 32, 16), expanded as in RGBA drawing.
  EXPECT_TRUE(gpl.Out.starts_with(
      "GIMP Palette\nName: hero.was\nColumns: 16\n#\n 18  69 164\t0\n255 255 255\t1\n"))
      << gpl.Out.substr(0, 80);
  // Starting the search at the end of entry 1's line also proves that entry 2 follows it directly.
  EXPECT_NE(gpl.Out.find("\t1\n128 128 128\t2\n"), std::string::npos);
  // Four header lines, then one line for each entry.
  EXPECT_EQ(std::count(gpl.Out.begin(), gpl.Out.end(), '\n'), 4 + 256);

  const TRunResult hex = RunTool({"palette", "--format", "hex", path});
  ASSERT_EQ(hex.Status, kExitOk);
  EXPECT_EQ(hex.Out.substr(0, 15), "1234\nFFFF\n8410\n");
  // Each entry is four digits and a newline, five characters, so 1280 in all with no header.
  EXPECT_EQ(hex.Out.size(), 256u * 5);
  // A file just loaded has one palette, so there is no choice of which to print.
  EXPECT_EQ(RunTool({"palette", "--original", path}).Status, kExitUsage);
}

}  // namespace
