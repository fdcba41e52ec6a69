// The real program in a real window: vistel.exe, started on a sprite file, shows the stage of
// one of the file's frames pixel for pixel as wastool renders it, scaled without smoothing on a
// scaled display, under the menu bar of Chinese titles that this program's own main window
// draws; its window gives the shell and the window manager the icon of vistel.exe. Run by
// scripts/windows/check-window.sh, which sets:
//   VISTEL_VIEWER   the vistel.exe to start       VISTEL_SPRITE  the sprite file it opens
//   VISTEL_STAGES   stage_0.png ... of the file   VISTEL_SCALE   the display's scale in per cent
//   VISTEL_SHOTS    a folder for the screen shots
#include <windows.h>

#include <QDir>
#include <QGlyphRun>
#include <QImageReader>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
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
constexpr int kAnswerSeconds = 30;  // for check-window.sh to read an X property

QString Setting(const char* name) {
  const QString value = qEnvironmentVariable(name);
  if (value.isEmpty()) ADD_FAILURE() << name << " is not set";
  return value;
}

HWND WindowOf(const QWidget* widget) { return reinterpret_cast<HWND>(widget->winId()); }

// The pixels that draw(dc) leaves in a bitmap of width x height, selected into dc.
template <class TDraw>
QImage Drawn(int width, int height, TDraw draw) {
  QImage image(width, height, QImage::Format_RGB32);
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
  draw(memory, screen);
  GdiFlush();
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), static_cast<const uchar*>(bits) + y * width * 4, width * 4);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

// A window's client area as the screen shows it, in device pixels.
QImage CaptureClientArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  return Drawn(client.right, client.bottom, [&](HDC memory, HDC screen) {
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, corner.x, corner.y, SRCCOPY);
  });
}

// The whole window as the screen shows it, with the frame that the window manager draws.
QImage CaptureWindow(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  return Drawn(width, height, [&](HDC memory, HDC screen) {
    BitBlt(memory, 0, 0, width, height, screen, outer.left, outer.top, SRCCOPY);
  });
}

// The first icon of the program's file, the one Explorer shows, as Windows loads it at size x
// size pixels; null when the file holds none.
QImage ProgramIcon(const std::wstring& program, int size) {
  HMODULE file = LoadLibraryExW(program.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!file) return {};
  struct TFirst {
    std::wstring Name;
    WORD Id = 0;
  } first;
  EnumResourceNamesW(
      file, RT_GROUP_ICON,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR parameter) -> BOOL {
        auto* f = reinterpret_cast<TFirst*>(parameter);
        if (IS_INTRESOURCE(name))
          f->Id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        else
          f->Name = name;
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&first));
  QImage image;
  if (first.Id != 0 || !first.Name.empty()) {
    const LPCWSTR name = first.Id != 0 ? MAKEINTRESOURCEW(first.Id) : first.Name.c_str();
    if (auto icon =
            static_cast<HICON>(LoadImageW(file, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR))) {
      image = QImage::fromHICON(icon);
      DestroyIcon(icon);
    }
  }
  FreeLibrary(file);
  return image;
}

// The images of the icon that window gives the window manager (_NET_WM_ICON), at each size.
// Qt gives its windows their class's icon, which Wine tells no other program (GetClassLongPtrW
// answers 0 for another's window), so check-window.sh reads the X window's property: it answers
// the X window named in the shots' x-window with xprop's text in window-icon.
std::vector<QImage> WindowManagerIcon(HWND window) {
  const QDir shots(QDir::fromNativeSeparators(Setting("VISTEL_SHOTS")));
  const auto xWindow = reinterpret_cast<quintptr>(GetPropW(window, L"__wine_x11_whole_window"));
  if (xWindow == 0) {
    ADD_FAILURE() << "the viewer's window has no X window";
    return {};
  }
  QSaveFile request(shots.filePath("x-window"));
  if (!request.open(QIODevice::WriteOnly) || request.write(QByteArray::number(xWindow)) < 0 ||
      !request.commit()) {
    ADD_FAILURE() << request.errorString().toStdString();
    return {};
  }
  QFile answer(shots.filePath("window-icon"));
  if (!QTest::qWaitFor([&] { return answer.exists(); }, kAnswerSeconds * 1000) ||
      !answer.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no answer with the window's X property";
    return {};
  }
  // "_NET_WM_ICON = width, height, ARGB of each pixel row by row, width, height, ..."
  const QString text = QString::fromUtf8(answer.readAll());
  if (!text.contains('=')) {
    ADD_FAILURE() << "the window gives the window manager no icon: " << text.toStdString();
    return {};
  }
  const QStringList numbers = text.section('=', 1).split(',');
  std::vector<QImage> images;
  for (qsizetype at = 0; at + 2 <= numbers.size();) {
    const int width = numbers[at].trimmed().toInt(), height = numbers[at + 1].trimmed().toInt();
    at += 2;
    if (width <= 0 || height <= 0 || numbers.size() - at < qsizetype{width} * height) {
      ADD_FAILURE() << "a broken icon of " << width << " x " << height;
      break;
    }
    QImage& image = images.emplace_back(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(x, y, numbers[at++].trimmed().toUInt());
  }
  return images;
}

// image drawn over a plain ground, so that pixels compare as they show.
QImage OnGround(const QImage& image) {
  QImage shown(image.size(), QImage::Format_RGB32);
  shown.fill(QColor(0, 128, 128));
  QPainter(&shown).drawImage(0, 0, image);
  return shown;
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

// Starts vistel.exe on the sprite and waits for its main window, titled as this program's own;
// null when it shows none in time.
HWND StartViewer(QProcess& viewer) {
  viewer.setProcessChannelMode(QProcess::ForwardedChannels);
  // The test main's platform choice stays in this process: the viewer takes Windows' own.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  viewer.setProcessEnvironment(environment);
  viewer.start(Setting("VISTEL_VIEWER"), {Setting("VISTEL_SPRITE")});
  if (!viewer.waitForStarted()) {
    ADD_FAILURE() << viewer.errorString().toStdString();
    return nullptr;
  }
  HWND window = nullptr;
  if (!QTest::qWaitFor(
          [&] {
            window = FindWindowOf(static_cast<DWORD>(viewer.processId()), Form1->windowTitle());
            return window != nullptr;
          },
          kStartSeconds * 1000))
    ADD_FAILURE() << "vistel.exe shows no main window";
  return window;
}

// Closes the viewer's main window as its close box does; the program must end well.
void CloseViewer(QProcess& viewer, HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(viewer.waitForFinished(10000)) << "vistel.exe did not end when closed";
  EXPECT_EQ(viewer.exitCode(), 0);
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
  const HWND window = StartViewer(viewer);
  ASSERT_NE(window, nullptr);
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
  CloseViewer(viewer, window);
}

// The title bar, the taskbar and Alt+Tab show the icon that the window gives the window
// manager: at each of its sizes, the big one and the small one, vistel.exe's icon, not
// Windows' generic one.
TEST_F(RealWindowTest, ViewerShowsTheProgramsIcon) {
  Form1->hide();
  QProcess viewer;
  const HWND window = StartViewer(viewer);
  ASSERT_NE(window, nullptr);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
  QTest::qWait(500);
  Save(CaptureWindow(window), "window.png");
  const std::vector<QImage> images = WindowManagerIcon(window);
  EXPECT_GE(images.size(), 2u) << "not the big icon and the small one";
  for (const QImage& image : images) {
    const QString size = QString("%1x%2").arg(image.width()).arg(image.height());
    SCOPED_TRACE(size.toStdString());
    ASSERT_EQ(image.width(), image.height());
    const QImage own = ProgramIcon(Setting("VISTEL_VIEWER").toStdWString(), image.width());
    ASSERT_FALSE(own.isNull()) << "vistel.exe holds no icon";
    const std::string difference = PixelDifference(OnGround(own), OnGround(image));
    EXPECT_EQ(difference, "");
    if (!difference.empty()) {
      Save(own, "icon_" + size + "_expected.png");
      Save(image, "icon_" + size + ".png");
    }
  }
  CloseViewer(viewer, window);
}

}  // namespace
