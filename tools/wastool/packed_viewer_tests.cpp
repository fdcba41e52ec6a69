// The viewer's main window opens packed sprite files and shows them as it shows the original.

#include <gtest/gtest.h>

#include <vector>

#include "codecs/image_writers.h"
#include "platform/output_file.h"
#include "platform/testing/temp_folder.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"
#include "ui/status_bar.h"
#include "viewer/testing/window_test_support.h"

using wastool_test::RunTool;
using wastool_test::SampleSource;

namespace {

// The program's start-up (the shared window fixture), and a folder for the files packed.
class TPackedInViewerTest : public WindowTest {
 protected:
  // Opens path in the window; returns the stage it shows at frame 0.
  std::vector<uint8_t> Open(const std::string& path, const QString& sprites,
                            const QString& frames) {
    EXPECT_NO_THROW(MyGlobal->OpenFile(path));
    EXPECT_TRUE(MyGlobal->GetLoaded());
    EXPECT_EQ(Form1->StatusBar1->PanelText(0), QString::fromStdString(path));
    EXPECT_EQ(Form1->StatusBar1->PanelText(1), sprites);
    EXPECT_EQ(Form1->StatusBar1->PanelText(2), frames);
    const TRaster24& stage = MyGlobal->GetStage();
    return {stage.ScanLine(0), stage.ScanLine(0) + stage.Stride() * stage.Height()};
  }

  TTempFolder temp_;
};

TEST_F(TPackedInViewerTest, OpensWhatPackMadeAndShowsItAsTheOriginal) {
  const std::string original = wastool_test::WriteSprite(temp_.Path("hero.was"), SampleSource());
  ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("hero"), original}).Status, kExitOk);
  ASSERT_EQ(RunTool({"pack", "-o", temp_.Path("packed.was"), temp_.Path("hero")}).Status, kExitOk);
  const std::vector<uint8_t> shown = Open(original, "精灵数: 2", "帧数: 3");
  EXPECT_EQ(Open(temp_.Path("packed.was"), "精灵数: 2", "帧数: 3"), shown);

  // A new sprite from frames.
  TRaster32 frame(5, 4);
  frame.Pixel(2, 1)[1] = frame.Pixel(2, 1)[3] = 255;
  std::vector<uint8_t> png;
  EncodePng(frame, png);
  WriteWholeFile(temp_.Path("frame.png"), png);
  ASSERT_EQ(RunTool({"pack", "--grid", "1x2", "--key", "2,3", "-o", temp_.Path("new.was"),
                     temp_.Path("frame.png"), temp_.Path("frame.png")})
                .Status,
            kExitOk);
  EXPECT_NE(Open(temp_.Path("new.was"), "精灵数: 1", "帧数: 2"), shown);
}

}  // namespace
