/*
 * Runs the info command on sprites, broken files and folders and compares its plain text and JSON
 * output, its standard error and its exit status. The inputs are written into a temporary folder
 * for each test, and paths are expected in the output as they were given, escaped through InJson
 * where JSON is read. Together the tests hold info to reporting every failure while still
 * describing the good inputs beside it, and to walking folders in sorted order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_reader.h"
#include "platform/testing/system_promises.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;

namespace {

// A path as the JSON output writes it: backslashes (the separators of Windows) escaped.
std::string InJson(const std::string& path) {
  // Only backslashes are doubled, so C:\a becomes C:\\a. A path with quotes or control characters
  // would need more escaping and must not be used in these tests.
  std::string text;
  for (const char c : path) {
    if (c == '\\') text += '\\';
    text += c;
  }
  return text;
}

// Files made by one test cannot turn up in the folder walk of another, as each has its own
// temporary folder.
class TInfoTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

// The output is compared as a whole, so the order of the keys and the spacing are fixed too.
// Images is 6, sprites times frames: the missing slot is counted in it and has an entry in
// imageList as well.
TEST_F(TInfoTest, JsonDescribesHeaderCountsMissingSlotsAndImages) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const TRunResult run = RunTool({"info", "--json", "--images", path});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "[\n  {\"path\":\"" + InJson(path) +
                         "\",\"headerSize\":12,\"sprites\":2,\"frames\":3,\"width\":16,"
                         "\"height\":12,\"keyX\":8,\"keyY\":10,\"images\":6,\"missing\":1,"
                         "\"imageList\":[{\"keyX\":8,\"keyY\":10,\"width\":16,\"height\":12},"
                         "{\"keyX\":2,\"keyY\":3,\"width\":5,\"height\":4},"
                         "{\"keyX\":0,\"keyY\":0,\"width\":3,\"height\":3},"
                         "{\"keyX\":6,\"keyY\":9,\"width\":10,\"height\":11},"
                         "{\"keyX\":0,\"keyY\":0,\"width\":1,\"height\":1},"
                         "{\"keyX\":20,\"keyY\":15,\"width\":40,\"height\":30}]}\n]\n");
}

TEST_F(TInfoTest, ExtraHeaderBytesShowInTheHeaderSize) {
  TWasSource source = SampleSource();
  // The last argument is the number of extra bytes and must agree with the length of ExtraHeader
  // set below it. The header size shown is 12 + 20 = 32.
  source.Header = MakeWasHeader(2, 3, 16, 12, 8, 10, 20);
  source.ExtraHeader.assign(20, 0xAB);
  const std::string path = WriteSprite(temp_.Path("extra.wap"), source);
  const TRunResult run = RunTool({"info", path});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Out, path +
                         "\n  header size 32, sprites 2, frames 3, frame 16 x 12, key point (8, 10)"
                         "\n  images 6, missing 1\n");
}

// Three inputs that differ in how far they get: a good sprite, a file refused at its tag, and one
// whose header loads but whose image 4 holds a bad row. The failures set the exit status but do
// not keep the good file out of the output.
TEST_F(TInfoTest, InvalidFilesGetTheLoadersMessageInJsonAndOnStandardError) {
  const std::string good = WriteSprite(temp_.Path("a.was"), SampleSource());
  const std::string bad = temp_.Path("b.was");
  WriteText(bad, "XX not a sprite");
  const std::string broken = WriteSpriteWithBadRow(temp_.Path("c.was"));

  const TRunResult run = RunTool({"info", "--json", good, bad, broken});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_NE(run.Out.find("\"path\":\"" + InJson(good) + "\",\"headerSize\":12"), std::string::npos);
  // The gloss contains quotes, which JSON has to escape; on standard error the same message has
  // them bare.
  EXPECT_NE(
      run.Out.find(
          "{\"path\":\"" + InJson(bad) +
          "\",\"error\":\"错误的文件标识！ (not a sprite file: its tag is not \\\"SP\\\")\"}"),
      std::string::npos);
  // An error inside an image also carries its place as numbers. With 3 frames to a sprite, image 4
  // is sprite 4 / 3 = 1 and frame 4 % 3 = 1. The file refused at its tag has no such fields.
  EXPECT_NE(
      run.Out.find(
          "{\"path\":\"" + InJson(broken) +
          "\",\"error\":\"第0行遇到错误数据啦！ (bad data in row 0)\",\"image\":4,\"sprite\":1,"
          "\"frame\":1}"),
      std::string::npos)
      << run.Out;
  // Compared whole, so the good file must leave no trace here and the errors must keep the order
  // of the arguments.
  EXPECT_EQ(run.Err,
            bad + ": 错误的文件标识！ (not a sprite file: its tag is not \"SP\")\n" + broken +
                ": image 4 (sprite 1, frame 1): 第0行遇到错误数据啦！ (bad data in row 0)\n");
}

// The files are created in another order than the expected one, so neither creation order nor
// chance lets the test pass easily. The extensions in mixed case must be found as well.
TEST_F(TInfoTest, FoldersAreSearchedRecursivelyInSortedOrder) {
  WriteSprite(temp_.Path("set/b/two.WAS"), FramesSource(1));
  WriteSprite(temp_.Path("set/a.tcp"), FramesSource(2));
  WriteSprite(temp_.Path("set/b/one.Wap"), FramesSource(3));
  WriteText(temp_.Path("set/notes.txt"), "not a sprite");
  // Contains .was but does not end in it, so it must be left out.
  WriteText(temp_.Path("set/b/x.was.bak"), "not a sprite");
  const TRunResult run = RunTool({"info", temp_.Path("set")});
  EXPECT_EQ(run.Status, kExitOk);
  // The line break after the path ties the match to the line that starts a file's description.
  const std::size_t a = run.Out.find(temp_.Path("set/a.tcp") + "\n");
  const std::size_t one = run.Out.find(temp_.Path("set/b/one.Wap") + "\n");
  const std::size_t two = run.Out.find(temp_.Path("set/b/two.WAS") + "\n");
  // Only the first position needs this check: npos is the largest value, so a missing a.tcp is the
  // case to rule out before comparing.
  ASSERT_NE(a, std::string::npos) << run.Out;
  EXPECT_LT(a, one);
  EXPECT_LT(one, two);
  EXPECT_EQ(run.Out.find("notes"), std::string::npos);
  EXPECT_EQ(run.Out.find(".bak"), std::string::npos);
}

// The empty folder becomes an entry of its own with an error, in its place among the arguments.
// The comma and line break expected before the good file show that it follows that entry in the
// same JSON array.
TEST_F(TInfoTest, AFolderWithoutSpriteFilesIsAFailureAndTheOthersStillRun) {
  WriteText(temp_.Path("empty/readme.txt"), "nothing here");
  const std::string good = WriteSprite(temp_.Path("good.was"), FramesSource(1));
  const TRunResult run = RunTool({"info", "--json", temp_.Path("empty"), good});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, temp_.Path("empty") + ": no .was, .wap or .tcp file in this folder\n");
  EXPECT_NE(run.Out.find("\"error\""), std::string::npos);
  EXPECT_NE(run.Out.find(",\n  {\"path\":\"" + InJson(good) + "\""), std::string::npos) << run.Out;
}

// The two kinds of link are tried one after the other in the same folder, so the first run must
// succeed before the dangling link is added.
TEST_F(TInfoTest, AWalkFailsForADanglingLinkAndEndsALoopWithoutAFailure) {
  SKIP_WITHOUT(SymbolicLinks);
  WriteSprite(temp_.Path("set/a.was"), FramesSource(1));
  // The target is relative to the folder holding the link, so set/up leads to the temporary
  // folder, which contains set again. Following it without a check would go round through
  // set/up/set/up.
  std::filesystem::create_symlink("..", temp_.Path("set/up"));
  const TRunResult loop = RunTool({"info", temp_.Path("set")});
  EXPECT_EQ(loop.Status, kExitOk) << loop.Err;
  // The first and the last match are the same place, so the sprite is not listed a second time
  // through the link.
  EXPECT_EQ(loop.Out.find("set/a.was\n"), loop.Out.rfind("set/a.was\n")) << loop.Out;

  // The target does not exist. The link's own name ends in .was, and the error names the link, not
  // its target.
  std::filesystem::create_symlink("gone.was", temp_.Path("set/b.was"));
  const TRunResult dangling = RunTool({"info", temp_.Path("set")});
  EXPECT_EQ(dangling.Status, kExitFailure);
  EXPECT_EQ(dangling.Err,
            temp_.Path("set/b.was") + ": cannot follow this link: no such file or folder\n");
}

}  // namespace
