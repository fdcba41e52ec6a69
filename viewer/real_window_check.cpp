// The real program in a real window: vistel.exe, started on a sprite file, shows the stage of
// one of the file's frames pixel for pixel as wastool renders it, scaled without smoothing on a
// scaled display, under the menu bar of Chinese titles that this program's own main window
// draws. Run by scripts/windows/check-window.sh, which sets:
//   VISTEL_VIEWER   the vistel.exe to start       VISTEL_SPRITE  the sprite file it opens
//   VISTEL_STAGES   stage_0.png ... of the file   VISTEL_SCALE   the display's scale in per cent
//   VISTEL_SHOTS    a folder for the screen shots
#include <windows.h>

#include <QDir>
#include <QGlyphRun>
#include <QImageReader>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTextLayout>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>

#include "ui/status_bar.h"
#include "viewer/testing/scaled_stage.h"
#include "viewer/testing/window_test_support.h"

namespace {

constexpr int kStartSeconds = 60;       // Wine's first start in a new prefix is slow
constexpr int kAnimationCaptures = 15;  // over about a second and a half
constexpr int kCaptureGapMs = 100;

QString Setting(const char* name) {
  const QString value = qEnvironmentVariable(name);
  if (value.isEmpty()) ADD_FAILURE() << name << " is not set";
  return value;
}

HWND WindowOf(const QWidget* widget) { return reinterpret_cast<HWND>(widget->winId()); }

// A window's client area as the screen shows it, in device pixels.
QImage CaptureClientArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  const int width = client.right, height = client.bottom;
  QImage shot(width, height, QImage::Format_RGB32);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, corner.x, corner.y, SRCCOPY);
  GdiFlush();
  for (int y = 0; y < height; ++y)
    std::memcpy(shot.scanLine(y), static_cast<const uchar*>(bits) + y * width * 4, width * 4);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

// The visible top-level window of process `id` with the title `title`.
HWND FindWindowOf(DWORD id, const QString& title) {
  struct TSearch {
    DWORD Id;
    std::wstring Title;
    HWND Found = nullptr;
  } search{id, title.toStdWString()};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        if (owner != s->Id || !IsWindowVisible(window) || s->Title != text) return TRUE;
        s->Found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Every character has a glyph of its own in the fonts Qt draws it with: a missing one would
// show as an empty box.
testing::AssertionResult HasEveryGlyph(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int glyphs = 0;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0)
        return testing::AssertionFailure() << "a glyph missing in " << text.toStdString();
      ++glyphs;
    }
  if (glyphs < text.size()) return testing::AssertionFailure() << "glyphs: " << glyphs;
  return testing::AssertionSuccess();
}

// Pixels of rect that differ from its top-left one: the ink of a text on a plain ground.
int InkIn(const QImage& shot, QRect rect) {
  int ink = 0;
  const QRgb ground = shot.pixel(rect.topLeft());
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) ink += shot.pixel(x, y) != ground;
  return ink;
}

// The device pixels that lie wholly inside a rectangle of logical pixels.
QRect DeviceInside(QRect logical, double factor) {
  const int left = std::ceil(logical.left() * factor), top = std::ceil(logical.top() * factor);
  const int right = std::floor((logical.right() + 1) * factor);
  const int bottom = std::floor((logical.bottom() + 1) * factor);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::vector<TRaster24> ReadStages(const QString& folder) {
  std::vector<TRaster24> stages;
  const QDir stagesFolder(QDir::fromNativeSeparators(folder));
  for (int frame = 0; stagesFolder.exists(QString("stage_%1.png").arg(frame)); ++frame) {
    QImageReader reader(stagesFolder.filePath(QString("stage_%1.png").arg(frame)));
    const QImage image = reader.read().convertToFormat(QImage::Format_BGR888);
    if (image.isNull()) {
      ADD_FAILURE() << reader.fileName().toStdString() << ": "
                    << reader.errorString().toStdString();
      return {};
    }
    TRaster24& stage = stages.emplace_back(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(stage.ScanLine(y), image.constScanLine(y), image.width() * 3);
  }
  return stages;
}

// Empty when both shots hold the same pixels; otherwise names the first that differs.
std::string PixelDifference(const QImage& expected, const QImage& actual) {
  if (expected.size() != actual.size()) return "sizes differ";
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (expected.pixel(x, y) != actual.pixel(x, y))
        return QString("pixel (%1, %2): %3, not %4")
            .arg(x)
            .arg(y)
            .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QChar('0'))
            .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QChar('0'))
            .toStdString();
  return "";
}

void Save(const QImage& shot, const QString& name) {
  shot.save(QDir(qEnvironmentVariable("VISTEL_SHOTS")).filePath(name));
}

using RealWindowTest = WindowTest;

TEST_F(RealWindowTest, ViewerShowsTheStageUnderTheChineseMenuTitles) {
  const int percent = Setting("VISTEL_SCALE").toInt();
  const int common = std::gcd(percent, 100);
  const TScale scale{percent / common, 100 / common};
  ASSERT_EQ(Form1->devicePixelRatio(), scale.Factor()) << "the display's scale did not reach Qt";
  std::vector<TRaster24> stages = ReadStages(Setting("VISTEL_STAGES"));
  ASSERT_GE(stages.size(), 2u) << "the stages of at least two frames";
  std::vector<const TRaster24*> frames;
  for (const TRaster24& stage : stages) frames.push_back(&stage);
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);

  // This program's own main window, on the top-left of the screen, as the viewer's will be.
  Form1->move(0, 0);
  QTest::qWait(500);
  const QStringList titles{"文件(&F)", "查看(&V)", "帮助(&H)"};
  const QList<QAction*> menus = Form1->MainMenu1->actions();
  ASSERT_EQ(menus.size(), titles.size());
  const QImage own = CaptureClientArea(WindowOf(Form1));
  Save(own, "own.png");
  const double factor = scale.Factor();
  for (int i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE(titles[i].toStdString());
    EXPECT_EQ(menus[i]->text(), titles[i]);
    EXPECT_TRUE(HasEveryGlyph(QString(titles[i]).remove('&'), Form1->MainMenu1->font()));
    const QRect title = Form1->MainMenu1->actionGeometry(menus[i]);
    EXPECT_GT(InkIn(own, DeviceInside(title, factor)), 20 * factor * factor) << "no text drawn";
  }
  const QRect menuBar = DeviceInside(Form1->MainMenu1->geometry(), factor);
  // Where the stage lands and the band between the bars that shows it, in device pixels.
  const QRect client = Form1->ClientRect();
  const QPointF origin = QPointF(client.topLeft() + Form1->StageOrigin()) * factor;
  const QRect band = DeviceInside(
      client.adjusted(0, Form1->CoolBar1->height(), 0, -Form1->StatusBar1->height()), factor);
  Form1->hide();

  QProcess viewer;
  viewer.setProcessChannelMode(QProcess::ForwardedChannels);
  // The test main's platform choice stays in this process: the viewer takes Windows' own.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  viewer.setProcessEnvironment(environment);
  viewer.start(Setting("VISTEL_VIEWER"), {Setting("VISTEL_SPRITE")});
  ASSERT_TRUE(viewer.waitForStarted()) << viewer.errorString().toStdString();
  HWND window = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        window = FindWindowOf(static_cast<DWORD>(viewer.processId()), Form1->windowTitle());
        return window != nullptr;
      },
      kStartSeconds * 1000))
      << "vistel.exe shows no main window";
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);

  // The first shot of a loaded frame, then shots of the animation, each showing a frame.
  QImage shot;
  TStageMatch match;
  const bool loaded = QTest::qWaitFor(
      [&] {
        shot = CaptureClientArea(window);
        match = MatchScaledStage(frames, shot, origin, band, scale);
        return match.Stage >= 0;
      },
      kStartSeconds * 1000);
  Save(shot, "viewer.png");
  ASSERT_EQ(shot.size(), own.size()) << "the client areas differ in size";
  ASSERT_TRUE(loaded) << match.Difference;
  EXPECT_EQ(PixelDifference(own.copy(menuBar), shot.copy(menuBar)), "") << "in the menu bar";
  std::set<int> shown{match.Stage};
  for (int i = 0; i < kAnimationCaptures; ++i) {
    QTest::qWait(kCaptureGapMs);
    shot = CaptureClientArea(window);
    match = MatchScaledStage(frames, shot, origin, band, scale);
    if (match.Stage < 0) Save(shot, QString("viewer_%1.png").arg(i));
    EXPECT_GE(match.Stage, 0) << "shot " << i << ": " << match.Difference;
    if (match.Stage >= 0) shown.insert(match.Stage);
  }
  EXPECT_GE(shown.size(), 3u) << "the stage does not animate";

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(viewer.waitForFinished(10000)) << "vistel.exe did not end when closed";
  EXPECT_EQ(viewer.exitCode(), 0);
}

}  // namespace
