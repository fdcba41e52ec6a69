/*
 * Gives tests of the palette windows a known document, with helpers to read, answer and compare
 * what the windows show. SetUp writes a sprite with MixedPalette to a temporary folder, makes the
 * session, opens the sprite and then points the preset dialog at two temporary folders. The window
 * helpers go through globals such as PalForm, so the session must be made before they are called.
 */
#include "palette/testing/palette_forms_fixture.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include "palette/WDialog.h"
#include "palette/pal.h"
#include "sprite/was_encoder.h"
#include "ui/edit_box.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "viewer/MainForm.h"
#include "viewer/global.h"

// Integer division rounds down: red 31 becomes 15 and red 1 becomes 0.
RGB565 HalveRed(RGB565 w) { return MakeRgb565(Red5(w) / 2, Green6(w), Blue5(w)); }

std::vector<int> Sliders() {
  std::vector<int> positions;
  for (TTrackBar* bar : {PalForm->TrackBar1, PalForm->TrackBar2, PalForm->TrackBar3,
                         PalForm->TrackBar4, PalForm->TrackBar5, PalForm->TrackBar6,
                         PalForm->TrackBar7, PalForm->TrackBar8, PalForm->TrackBar9})
    positions.push_back(bar->Position());
  return positions;
}

QStringList EditTexts() {
  QStringList texts;
  for (TEditBox* edit :
       {PalForm->Edit1, PalForm->Edit2, PalForm->Edit3, PalForm->Edit4, PalForm->Edit5,
        PalForm->Edit6, PalForm->Edit7, PalForm->Edit8, PalForm->Edit9})
    texts << edit->text();
  return texts;
}

QStringList Items(const TRadioGroup* group) {
  QStringList items;
  for (int i = 0; i < group->Count(); ++i) items << group->Item(i);
  return items;
}

// Converts each uint32_t to int, so a matrix compares directly with what Sliders returns.
std::vector<int> Positions(const TColorMatrix& m) { return {m.C.begin(), m.C.end()}; }

TModalAnswerer::TAnswer Later(TModalAnswerer::TAnswer answer) {
  return [answer](QWidget* modal) {
    // A zero delay leaves answer to the event loop; with modal as context, Qt drops the call if
    // that window is destroyed first.
    QTimer::singleShot(0, modal, [answer, modal] { answer(modal); });
  };
}

void WithAnswers(const std::function<void()>& action,
                 std::vector<TModalAnswerer::TAnswer> answers) {
  TModalAnswerer answerer;
  for (auto& answer : answers) answerer.Then(std::move(answer));
  // The answers are queued first because the modal windows that take them open while action runs.
  action();
  EXPECT_EQ(answerer.Pending(), 0);
  EXPECT_TRUE(answerer.Unexpected().isEmpty()) << answerer.Unexpected().join("; ").toStdString();
}

TPalette MixedPalette() {
  TPalette palette{};
  // Entry 40 has red 8, green 280 % 64 = 24 and blue 23. The pattern repeats every 64 entries, so
  // entry 104 has the same colour.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = MakeRgb565(i % 32, (7 * i) % 64, 31 - i % 32);
  return palette;
}

testing::AssertionResult SamePalette(const TPalette& want, const TPalette& got) {
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) {
      return testing::AssertionFailure()
             << "entry " << i << ": expected 0x" << std::hex << want[i] << ", got 0x" << got[i];
    }
  }
  return testing::AssertionSuccess();
}

TPalette MapEntries(TPalette palette, int first, int last, RGB565 (*f)(RGB565)) {
  for (int i = first; i <= last; ++i) palette[i] = f(palette[i]);
  return palette;
}

void TPaletteWindowsTest::SetUp() {
  ASSERT_TRUE(temp_.isValid());
  TWasSource source;
  source.Header = MakeWasHeader(1, 2, 16, 16, 0, 0);
  source.Palette = MixedPalette();
  TWasImage image{0, 0, 16, 16, {}};
  // The 16 x 16 cells count through 0 to 255, one value per palette entry.
  for (int i = 0; i < 256; ++i) image.Cells.push_back({32, static_cast<uint8_t>(i)});
  source.Images = {image, image};
  const std::vector<uint8_t> bytes = EncodeWas(source);
  spritePath_ = temp_.filePath("sprite.was").toStdString();
  QFile file(QString::fromStdString(spritePath_));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // Closing flushes the bytes before OpenFile reads the path.
  file.close();

  // As at start-up: the five windows exist before any file is loaded.
  session_ = std::make_unique<TViewerSession>(std::make_unique<TMyGlobal>(), shell_);
  Form1->show();
  MyGlobal->OpenFile(spritePath_);
  ASSERT_TRUE(MyGlobal->GetLoaded());
  for (int tab = 0; tab < 2; ++tab) {
    WpalDialog->Folders[tab] = temp_.filePath(QString("presets%1").arg(tab)).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(WpalDialog->Folders[tab])));
  }
}

// googletest calls TearDown even when an ASSERT ended SetUp early; session_ may then be null, and
// reset does nothing.
void TPaletteWindowsTest::TearDown() { session_.reset(); }

TPalette TPaletteWindowsTest::Working() {
  TPalette palette{};
  MyGlobal->GetPalette(palette);
  return palette;
}

std::string TPaletteWindowsTest::WritePreset(int tab, const std::string& name,
                                             const std::vector<uint8_t>& bytes) {
  const std::string path = WpalDialog->Folders[tab] + "/" + name;
  QFile file(QString::fromStdString(path));
  // An ASSERT cannot stand here, as it returns without a value. QFile's destructor closes the file
  // on return.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}
