/*
 * Gives each test its own viewer session with the main window shown, and writes the files a test
 * needs into a temporary folder.
 */
#include "viewer/testing/window_test_support.h"

#include <QDir>
#include <QTest>
#include <fstream>

#include "sprite/was_encoder.h"

void WindowTest::SetUp() {
  ASSERT_TRUE(folder_.isValid());
  session_ = std::make_unique<TViewerSession>(std::make_unique<TMyGlobal>(), shell_);
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
}

void WindowTest::TearDown() {
  // Expectations, not assertions: after a failure here the second check and the session's end
  // still run.
  EXPECT_TRUE(answerer_.Unexpected().isEmpty())
      << "unanswered: " << answerer_.Unexpected().join(" | ").toStdString();
  EXPECT_EQ(answerer_.Pending(), 0) << "answers for windows that never opened";
  session_.reset();
}

std::string WindowTest::WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path =
      QDir(folder_.path()).filePath(QString::fromStdString(name)).toStdString();
  // The temporary stream closes at the end of this statement, before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string WindowTest::WriteSprite(const std::string& name, int sprites, int frames) {
  constexpr int kSide = 4;
  TWasSource source;
  source.Header = MakeWasHeader(sprites, frames, kSide, kSide, 0, 0);
  const RGB565 colours[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};
  for (int i = 0; i < 6; ++i) source.Palette[i + 1] = colours[i];
  // Images are stored sprite by sprite: with 2 sprites of 3 frames, frame 2 of sprite 1 is image 1
  // * 3 + 2 = 5.
  for (int s = 0; s < sprites; ++s) {
    for (int f = 0; f < frames; ++f) {
      TWasImage image;
      image.Width = image.Height = kSide;
      image.Cells.assign(kSide * kSide, TWasCell{32, static_cast<uint8_t>(f + 1)});
      source.Images.push_back(image);
    }
  }
  const std::vector<uint8_t> bytes = EncodeWas(source);
  return WriteFile(name, std::string(bytes.begin(), bytes.end()));
}
