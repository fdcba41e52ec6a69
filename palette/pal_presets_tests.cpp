/*
 * Loads preset files into the live tuner and checks what reaches its lists, sliders, segments and
 * the sprite's palette. A test encodes segments to a file, shows the global PalForm, then presses
 * the load button with an answer ready for the chooser that opens modally. Expected colours are
 * computed from the mixed palette with plain channel functions, independently of the matrix code.
 * Failed loads are judged by comparing snapshots of the tuner taken before and after. Tests that
 * show the tuner finish with Button2Click, which closes it and takes the recolouring back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "palette/WDialog.h"
#include "palette/pal.h"
#include "palette/testing/palette_forms_fixture.h"
#include "platform/error.h"
#include "platform/testing/native_path.h"
#include "ui/edit_box.h"
#include "ui/file_list_box.h"
#include "ui/radio_group.h"
#include "ui/testing/modal_answerer.h"
#include "ui/track_bar.h"
#include "viewer/global.h"

namespace {

using TTunerPresetTest = TPaletteWindowsTest;

// Black and NoBlue give the colours that kZero and kNoBlue must produce, worked out per entry
// without any matrix.
RGB565 Black(RGB565) { return 0; }
RGB565 NoBlue(RGB565 w) { return MakeRgb565(Red5(w), Green6(w), 0); }

// Coefficients are in 256ths and the three given here sit on the diagonal, so a channel depends on
// itself alone. With red at 128 a red of 31 becomes 31 * 128 / 256 = 15, fraction dropped.
TColorMatrix Scaled(uint32_t red, uint32_t green, uint32_t blue) {
  return {{red, 0, 0, 0, green, 0, 0, 0, blue}};
}
const TColorMatrix kHalfRed = Scaled(128, 256, 256);
const TColorMatrix kZero{};
const TColorMatrix kNoBlue = Scaled(256, 256, 0);
// Nine different values, all within the sliders' 0 ... 512, so two swapped coefficients would show
// up in a comparison.
const TColorMatrix kMixed{{10, 20, 30, 40, 50, 60, 70, 80, 90}};

// Segment 0 keeps the identity first, so selecting it moves no slider.
const std::vector<PalLib> kFourSegments{
    {0, 63, {kIdentityMatrix, kNoBlue}},
    {64, 127, {kHalfRed, kMixed, kZero}},
    {128, 191, {kZero}},
    {192, 255, {kNoBlue}},
};

// Picks name in the chooser's first tab and confirms it.
TModalAnswerer::TAnswer ChoosePreset(const QString& name) {
  // The answer runs later, inside the chooser's modal loop, so it holds its own copy of name. A
  // failed ASSERT leaves just this lambda, before an item is touched or Ok is clicked.
  return [name](QWidget* modal) {
    ASSERT_EQ(modal, WpalDialog);
    const auto found = WpalDialog->FileListBox1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.first()->setSelected(true);
    WpalDialog->Ok_Button->click();
  };
}

// Presses LoadPP and picks name in the chooser.
void LoadPreset(const QString& name) {
  // Button5Click does not return until the chooser closes, so the answer has to be handed over
  // together with the call. An error raised by the load comes out of here, and the rejection test
  // relies on that.
  WithAnswers([] { PalForm->Button5Click(); }, {ChoosePreset(name)});
}

// The tuner's focus chain, as component names; a group's items count once.
QStringList FocusChain() {
  // The buttons of a group share one name, its title. An empty group adds no entry and so cannot
  // appear in the chain.
  QMap<QWidget*, QString> names;
  for (TRadioGroup* g : {PalForm->RadioGroup1, PalForm->RadioGroup2, PalForm->RadioGroup3,
                         PalForm->RadioGroup4, PalForm->RadioGroup5}) {
    for (int i = 0; i < g->Count(); ++i) names[g->Button(i)] = g->title();
  }
  const QList<QWidget*> controls{
      PalForm->TrackBar1, PalForm->TrackBar2, PalForm->TrackBar3, PalForm->TrackBar4,
      PalForm->TrackBar5, PalForm->TrackBar6, PalForm->TrackBar7, PalForm->TrackBar8,
      PalForm->TrackBar9, PalForm->Edit1,     PalForm->Edit2,     PalForm->Edit3,
      PalForm->Edit4,     PalForm->Edit5,     PalForm->Edit6,     PalForm->Edit7,
      PalForm->Edit8,     PalForm->Edit9,     PalForm->Button1,   PalForm->Button2,
      PalForm->Button3,   PalForm->Button4,   PalForm->Button5,   PalForm->Button6};
  // The numbers follow the list above: sliders 0 ... 8, edit boxes 9 ... 17, Button1 to Button4 18
  // ... 21, Button5 22 and Button6 23.
  for (int i = 0; i < controls.size(); ++i) names[controls[i]] = QString::number(i);
  QStringList chain;
  // Qt's focus chain is a ring, so the walk ends when it is back at the form. Widgets without a
  // name, such as frames, are passed over.
  for (QWidget* w = PalForm->nextInFocusChain(); w != PalForm; w = w->nextInFocusChain()) {
    // A name is dropped just when it repeats the one before it. A group whose items are split by
    // another control therefore appears twice and fails the comparison.
    if (names.contains(w) && (chain.isEmpty() || chain.last() != names[w])) chain << names[w];
  }
  return chain;
}

// Sliders, edit boxes and the first four buttons, numbered 0 ... 21, between the segment list and
// the preset lists; the two buttons inside the segment list's frame come last.
QStringList WantedChain(const QStringList& presetLists) {
  QStringList want{"分段"};
  // 22 is nine sliders, nine edit boxes and four buttons.
  for (int i = 0; i < 22; ++i) want << QString::number(i);
  return want << presetLists << "22"
              << "23";
}

// State of the tuner that a failed or cancelled load must leave alone.
struct TTunerState {
  // The palette is not part of this state, so a test that cares about it compares it separately.
  // The defaulted comparison covers all members, and a new member must also be filled in Now.
  QString Caption;
  std::vector<QStringList> Lists;
  std::vector<int> Indexes;
  std::vector<int> SliderPositions;
  std::vector<TPalSegment> Segments;
  std::vector<PalLib> PalLibs;
  bool operator==(const TTunerState&) const = default;

  static TTunerState Now() {
    // The values follow the order of the member declarations. The two empty braces are Lists and
    // Indexes, filled by the loop below.
    TTunerState s{PalForm->windowTitle(), {}, {}, Sliders(), PalForm->Segments, PalForm->PalLibs};
    for (TRadioGroup* g : {PalForm->RadioGroup1, PalForm->RadioGroup2, PalForm->RadioGroup3,
                           PalForm->RadioGroup4, PalForm->RadioGroup5}) {
      s.Lists.push_back(Items(g));
      s.Indexes.push_back(g->ItemIndex());
    }
    return s;
  }
};

// After a load the first preset of each segment is in effect, not just that of the selected one.
// The sliders can show one matrix, here that of segment 3.
TEST_F(TTunerPresetTest, LoadingFourSegmentsFillsTheListsAndSelectsTheLastOfThem) {
  const std::string path = WritePreset(0, "four.wpal", EncodePresetFile(kFourSegments));
  PalForm->show();
  LoadPreset("four.wpal");

  EXPECT_EQ(PalForm->windowTitle(), QString::fromStdString("神奇调色板 - " + NativePath(path)));
  EXPECT_EQ(Items(PalForm->RadioGroup1), (QStringList{"0~63", "64~127", "128~191", "192~255"}));
  EXPECT_EQ(Items(PalForm->RadioGroup2), (QStringList{"[0]   0~63", "[1]   0~63"}));
  EXPECT_EQ(Items(PalForm->RadioGroup3),
            (QStringList{"[0]   64~127", "[1]   64~127", "[2]   64~127"}));
  EXPECT_EQ(Items(PalForm->RadioGroup5), QStringList{"[0]   192~255"});
  EXPECT_EQ(PalForm->RadioGroup1->ItemIndex(), 3);
  for (TRadioGroup* list :
       {PalForm->RadioGroup2, PalForm->RadioGroup3, PalForm->RadioGroup4, PalForm->RadioGroup5}) {
    EXPECT_EQ(list->ItemIndex(), 0);
  }
  EXPECT_EQ(Sliders(), Positions(kNoBlue));
  EXPECT_EQ(PalForm->PalLibs, kFourSegments);

  // Entries 0 ... 63 stay as they were because segment 0 starts with the identity. The other
  // ranges include both ends and do not overlap, so the order of these three steps does not
  // matter.
  TPalette want = MixedPalette();
  want = MapEntries(want, 64, 127, HalveRed);
  want = MapEntries(want, 128, 191, Black);
  want = MapEntries(want, 192, 255, NoBlue);
  EXPECT_TRUE(SamePalette(want, Working()));
  PalForm->Button2Click();
}

// Before the load one preset list has items, afterwards all four do. The buttons made by the load
// must enter the chain ahead of Button5 and Button6, where merely appending them would put them
// last.
TEST_F(TTunerPresetTest, FocusFollowsTheLayoutBeforeAndAfterALoad) {
  EXPECT_EQ(FocusChain(), WantedChain({"1号分段"}));
  WritePreset(0, "four.wpal", EncodePresetFile(kFourSegments));
  PalForm->show();
  LoadPreset("four.wpal");
  EXPECT_EQ(FocusChain(), WantedChain({"1号分段", "2号分段", "3号分段", "4号分段"}));
  PalForm->Button2Click();
}

// A moved slider writes into the selected segment. If the sliders were set before the selection
// changed from segment 0 to 1, kMixed would end up in segment 0 and recolour entries 0 ... 63.
TEST_F(TTunerPresetTest, ChoosingAPresetSelectsItsSegmentFirst) {
  WritePreset(0, "four.wpal", EncodePresetFile(kFourSegments));
  PalForm->show();
  LoadPreset("four.wpal");
  PalForm->RadioGroup1->SetItemIndex(0);
  EXPECT_EQ(Sliders(), Positions(kIdentityMatrix));
  const TPalette before = Working();

  QTest::mouseClick(PalForm->RadioGroup3->Button(1), Qt::LeftButton);
  EXPECT_EQ(PalForm->RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(Sliders(), Positions(kMixed));
  EXPECT_EQ(PalForm->Segments[1].Matrix, kMixed);
  // Segment 0 got nothing of the preset.
  EXPECT_EQ(PalForm->Segments[0].Matrix, kIdentityMatrix);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Working()[i], before[i]) << "entry " << i;

  // Choosing the selected preset again does nothing.
  PalForm->TrackBar1->SetPosition(300);
  // The preset's first coefficient is 10, so a reload would pull slider 1 back from 300.
  QTest::mouseClick(PalForm->RadioGroup3->Button(1), Qt::LeftButton);
  EXPECT_EQ(PalForm->TrackBar1->Position(), 300);
  EXPECT_EQ(PalForm->Segments[1].Matrix.C[0], 300u);
  PalForm->Button2Click();
}

// A slider stores its clamped position when it moves, and a slider already at the clamped position
// does not move. The file's 1000 thus survives under a slider standing at 512, while 600 takes
// slider 3 from 0 to 512 and is stored as 512. Read as signed, 4294967040 would be -256 and clamp
// to 0 instead.
TEST_F(TTunerPresetTest, CoefficientsBeyondTheSliderRangeAreClampedWhereASliderMoves) {
  // 2^32 - 256 counts as a large number, like every coefficient.
  const TColorMatrix wide{{1000, 4294967040u, 600, 0, 256, 0, 0, 0, 256}};
  WritePreset(0, "wide.wpal", EncodePresetFile({{0, 255, {wide}}}));
  PalForm->show();
  // This has to come before the load: sliders 1 and 2 must already stand where the clamped values
  // will put them.
  PalForm->TrackBar1->SetPosition(512);
  PalForm->TrackBar2->SetPosition(512);
  LoadPreset("wide.wpal");
  EXPECT_EQ(Sliders(), (std::vector<int>{512, 512, 512, 0, 256, 0, 0, 0, 256}));
  // Sliders 1 and 2 stood at 512 already and kept the file's values; slider 3 moved.
  EXPECT_EQ(PalForm->Segments[0].Matrix,
            (TColorMatrix{{1000, 4294967040u, 512, 0, 256, 0, 0, 0, 256}}));
  // The boxes show the stored coefficients, so 1 and 2 differ from their sliders' 512.
  EXPECT_EQ(PalForm->Edit1->text(), "1000");
  EXPECT_EQ(PalForm->Edit2->text(), "4294967040");
  EXPECT_EQ(PalForm->Edit3->text(), "512");
  PalForm->Button2Click();
}

// With no segment selected the index is -1, and a slider change must stop before it looks up a
// segment. The unchanged edit text and palette show that it did.
TEST_F(TTunerPresetTest, AFileWithNoSegmentsLeavesTheSlidersWithoutEffect) {
  WritePreset(0, "none.wpal", EncodePresetFile({}));
  PalForm->show();
  LoadPreset("none.wpal");
  for (TRadioGroup* g : {PalForm->RadioGroup1, PalForm->RadioGroup2, PalForm->RadioGroup3,
                         PalForm->RadioGroup4, PalForm->RadioGroup5}) {
    EXPECT_EQ(g->Count(), 0);
    EXPECT_EQ(g->ItemIndex(), -1);
  }
  EXPECT_TRUE(PalForm->Segments.empty());
  const QString shown = PalForm->Edit1->text();
  PalForm->TrackBar1->SetPosition(10);
  EXPECT_EQ(PalForm->Edit1->text(), shown);
  EXPECT_TRUE(SamePalette(MixedPalette(), Working()));
  PalForm->Button2Click();
}

TEST_F(TTunerPresetTest, ARejectedOrCancelledChoiceChangesNothing) {
  WritePreset(0, "four.wpal", EncodePresetFile(kFourSegments));
  std::vector<uint8_t> upper = EncodePresetFile(kFourSegments);
  // This file differs from a good one in its first byte alone, and the next one is three bytes
  // long. Both must give the same message.
  upper[0] = 'W';
  WritePreset(0, "upper.wpal", upper);
  WritePreset(0, "short.wpal", {'w', 'p', 'a'});
  PalForm->show();
  LoadPreset("four.wpal");
  // 99 is in no preset of the file, so a load that reset the sliders on its way to failing would
  // be noticed.
  PalForm->TrackBar2->SetPosition(99);
  const TTunerState before = TTunerState::Now();
  const TPalette palette = Working();

  for (const QString name : {"upper.wpal", "short.wpal"}) {
    SCOPED_TRACE(name.toStdString());
    try {
      LoadPreset(name);
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_STREQ(error.what(), "这可不是有效的调色板配置文件哦！");
    }
    EXPECT_TRUE(TTunerState::Now() == before);
    EXPECT_TRUE(SamePalette(palette, Working()));
  }
  WithAnswers([] { PalForm->Button5Click(); }, {CancelDialog()});
  EXPECT_TRUE(TTunerState::Now() == before);

  // A file gone once chosen: the message names it with the system's own separators.
  const std::string gone = WritePreset(0, "gone.wpal", EncodePresetFile(kFourSegments));
  // The file is removed while the chooser is open and has listed it. Removed earlier, it would
  // leave no item to pick and the load would not be reached.
  const auto chooseGone = [&](QWidget* modal) {
    ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));
    ChoosePreset("gone.wpal")(modal);
  };
  try {
    WithAnswers([] { PalForm->Button5Click(); }, {chooseGone});
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_NE(std::string(error.what()).find("“" + NativePath(gone) + "”"), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(TTunerState::Now() == before);

  // The kept presets still work.
  QTest::mouseClick(PalForm->RadioGroup3->Button(2), Qt::LeftButton);
  EXPECT_EQ(PalForm->RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(Sliders(), Positions(kZero));
  PalForm->Button2Click();
}

}  // namespace
