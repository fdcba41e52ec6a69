/*
 * Checks that sharing one sprite's export among eight workers changes nothing visible from
 * outside. Each case runs one command with -j 1 and then -j 8 in the same folder, collects the
 * files written and deletes them before the next run, then compares status, error text and bytes.
 * The one-worker run is the reference there, so a separate test pins which images a stopped export
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// 3 sprites x 5 frames made of the sample's images, the placeholder among them.
TWasSource ManyImages() {
  const TWasSource sample = SampleSource();
  TWasSource source = sample;
  const TWasHeader& h = sample.Header;
  source.Header = MakeWasHeader(3, 5, h.Width, h.Height, h.KeyX, h.KeyY);
  source.Images.clear();
  // Images count through the frames of a sprite before the next sprite: index 5 is sprite 1, frame
  // 0, whose file is named hero1000.
  for (int i = 0; i < 15; ++i) source.Images.push_back(sample.Images[i % sample.Images.size()]);
  return source;
}

// Every file of folder but the sprite itself, with its bytes.
std::map<std::string, std::vector<uint8_t>> Outputs(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  // A folder blocking an output is no regular file, so it is not listed here and stays in place
  // for the second run.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != "hero.was")
      files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  return files;
}

struct TParallelCase {
  const char* Name;
  std::vector<std::string> Args;  // the sprite's path and -o OUT are added
  const char* Output;             // for -o, or empty
  const char* Blocked;            // a folder in the way of this output, or empty
};

class TParallelTest : public testing::TestWithParam<TParallelCase> {
 protected:
  TTempFolder temp_;
};

TEST_P(TParallelTest, OneFileOnManyWorkersGivesTheFilesOfOne) {
  const TParallelCase& c = GetParam();
  const std::string path = WriteSprite(temp_.Path("hero.was"), ManyImages());
  if (*c.Blocked) fs::create_directory(temp_.Path(c.Blocked));
  std::map<std::string, std::vector<uint8_t>> outputs[2];
  TRunResult runs[2];
  const char* jobs[] = {"1", "8"};
  for (int r = 0; r < 2; ++r) {
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-j", jobs[r]});
    if (*c.Output) args.insert(args.end(), {"-o", temp_.Path(c.Output)});
    args.push_back(path);
    runs[r] = RunTool(args);
    outputs[r] = Outputs(temp_.Path());
    // Without this, files of the first run could stand in for ones the second failed to write.
    for (const auto& [name, bytes] : outputs[r]) fs::remove(temp_.Path(name));
  }
  EXPECT_EQ(runs[1].Status, runs[0].Status);
  EXPECT_EQ(runs[1].Err, runs[0].Err);
  // Comparing the runs with each other would also pass if both failed, so success is tied to the
  // case having no blocked output.
  EXPECT_EQ(runs[0].Status == kExitOk, !*c.Blocked) << runs[0].Err;
  // Two empty maps compare equal, which would hide a command that wrote nothing.
  EXPECT_FALSE(outputs[0].empty());
  EXPECT_TRUE(outputs[1] == outputs[0])
      << outputs[1].size() << " files instead of " << outputs[0].size();
}

const TParallelCase kCases[] = {
    {"Tga", {"tga"}, "", ""},
    {"Png", {"png"}, "", ""},
    {"PngScaled", {"png", "--scale", "2"}, "", ""},
    {"Sheet", {"png", "--sheet", "--scale", "3"}, "", ""},
    {"SheetTrimmedAndPadded", {"png", "--sheet", "--trim", "--padding", "2"}, "", ""},
    {"WebPOfEverySprite", {"anim", "--sprite", "all"}, "walk.webp", ""},
    {"GifOverAColour", {"anim", "--sprite", "all", "--bg", "336699"}, "walk.gif", ""},
    {"WebPOfOneSpriteOverAColour", {"anim", "--sprite", "1", "--bg", "102030"}, "one.webp", ""},
    // Images before the blocked one are written, none after it.
    {"TgaStoppedAtTheSixthImage", {"tga"}, "", "hero1000.tga"},
    {"PngStoppedAtTheSixthImage", {"png"}, "", "hero1000.png"},
};

// Each Name becomes part of a test's name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Commands, TParallelTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TParallelStopTest, ABlockedImageStopsTheExportThere) {
  TTempFolder temp;
  const std::string path = WriteSprite(temp.Path("hero.was"), ManyImages());
  fs::create_directory(temp.Path("hero1000.png"));
  const TRunResult run = RunTool({"png", "-j", "8", path});
  EXPECT_EQ(run.Status, kExitFailure);
  const std::map<std::string, std::vector<uint8_t>> outputs = Outputs(temp.Path());
  // The five frames of sprite 0 come before the blocked image. The map is sorted by name, so its
  // two ends are the first and last file.
  ASSERT_EQ(outputs.size(), 5u) << run.Err;
  EXPECT_EQ(outputs.begin()->first, "hero0000.png");
  EXPECT_EQ(outputs.rbegin()->first, "hero0004.png");
}

}  // namespace
