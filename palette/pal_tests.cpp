/*
 * Drives the palette tuner through its handlers, real key events and modal runs, and compares the
 * sprite's working palette with one computed by plain channel arithmetic. A slider move goes to
 * the selected segment's matrix, the edit box and the palette, and the session's end decides
 * whether the colours stay. The tests cover the opening layout, that path, the ways to end a
 * session, typed numbers and the collapsible width. The small custom-segment dialog is checked
 * both through the tuner and on its own.
 */
#include "palette/pal.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/testing/palette_forms_fixture.h"
#include "platform/error.h"
#include "ui/edit_box.h"
#include "ui/file_list_box.h"
#include "ui/radio_group.h"
#include "ui/testing/modal_answerer.h"
#include "ui/track_bar.h"
#include "viewer/MainForm.h"
#include "viewer/global.h"

namespace {

using TTunerTest = TPaletteWindowsTest;

// Integer division drops the fraction just as the recolouring must: red 31 becomes 7, as does 31 *
// 64 / 256.
RGB565 QuarterRed(RGB565 w) { return MakeRgb565(Red5(w) / 4, Green6(w), Blue5(w)); }
RGB565 HalveRedAndGreen(RGB565 w) { return MakeRgb565(Red5(w) / 2, Green6(w) / 2, Blue5(w)); }

// 256 stands for a factor of one. Sliders 1, 5 and 9 are the diagonal, where red, green and blue
// act on themselves.
const std::vector<int> kIdentitySliders{256, 0, 0, 0, 256, 0, 0, 0, 256};

// The form is checked without being shown, so this state has to be complete once the fixture has
// set the windows up.
TEST_F(TTunerTest, StartsWithTheDefaultSegmentAndItsLayout) {
  EXPECT_EQ(PalForm->windowTitle(), "神奇调色板 - 默认");
  EXPECT_TRUE(PalForm->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(PalForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(PalForm->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(PalForm->size(), QSize(919, 241));
  EXPECT_EQ(PalForm->pos(), QPoint(112, 297));
  EXPECT_EQ(Items(PalForm->RadioGroup1), QStringList{"0~255"});
  EXPECT_EQ(PalForm->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(Items(PalForm->RadioGroup2), QStringList{"[0]   0~255"});
  EXPECT_EQ(PalForm->RadioGroup2->ItemIndex(), 0);
  for (TRadioGroup* list : {PalForm->RadioGroup3, PalForm->RadioGroup4, PalForm->RadioGroup5}) {
    EXPECT_EQ(list->Count(), 0);
  }
  EXPECT_EQ(Sliders(), kIdentitySliders);
  EXPECT_EQ(EditTexts(), (QStringList{"256", "0", "0", "0", "256", "0", "0", "0", "256"}));
  EXPECT_EQ(PalForm->Segments, std::vector<TPalSegment>{kDefaultSegment});

  struct TPlace {
    QWidget* Widget;
    QRect Rect;
    QString Caption;
  };
  const TPlace places[] = {
      {PalForm->RadioGroup1, {8, 8, 361, 97}, "分段"},
      {PalForm->TrackBar1, {8, 112, 81, 25}, {}},
      {PalForm->TrackBar6, {248, 144, 81, 25}, {}},
      {PalForm->TrackBar8, {128, 176, 81, 25}, {}},
      {PalForm->Edit1, {88, 115, 41, 21}, {}},
      {PalForm->Edit6, {328, 147, 41, 21}, {}},
      {PalForm->Edit8, {208, 179, 41, 21}, {}},
      {PalForm->Button1, {16, 208, 75, 25}, "确定"},
      {PalForm->Button2, {104, 208, 75, 25}, "取消"},
      {PalForm->Button3, {192, 208, 75, 25}, "应用"},
      {PalForm->Button4, {280, 208, 75, 25}, "<<"},
      {PalForm->RadioGroup2, {376, 8, 129, 225}, "1号分段"},
      {PalForm->RadioGroup5, {784, 8, 129, 225}, "4号分段"},
      {PalForm->Button5, {280, 24, 75, 25}, "LoadPP"},
      {PalForm->Button6, {280, 64, 75, 25}, "自定义"},
  };
  for (const TPlace& p : places) {
    // The parentheses make the right side a std::string first, because two plain character
    // pointers cannot be added.
    SCOPED_TRACE(p.Widget->metaObject()->className() + (" " + p.Caption).toStdString());
    EXPECT_EQ(p.Widget->geometry(), p.Rect);
    if (auto* button = qobject_cast<QPushButton*>(p.Widget)) {
      EXPECT_EQ(button->text(), p.Caption);
      // In a QDialog push buttons are auto-default unless told otherwise, and Enter in an edit box
      // would then also press one. Enter is needed there for moving the slider.
      EXPECT_FALSE(button->autoDefault() || button->isDefault());
    }
    if (auto* group = qobject_cast<QGroupBox*>(p.Widget)) {
      EXPECT_EQ(group->title(), p.Caption);
    }
  }
  // The segment items stay clear of the buttons in the group's frame.
  EXPECT_LT(PalForm->RadioGroup1->Button(0)->geometry().right() + 8, 280);
}

// Two palettes are in play: the original, from which colours are recomputed, and that of the
// opening, to which Cancel returns. The first session makes them differ, since otherwise a mix-up
// would go unnoticed.
TEST_F(TTunerTest, SliderRecoloursTheSegmentAndCancelRestoresTheOpening) {
  // A first session keeps quartered red, so the opening palette differs from the original.
  PalForm->show();
  PalForm->TrackBar1->SetPosition(64);
  PalForm->Button1Click();
  ASSERT_TRUE(SamePalette(MapEntries(MixedPalette(), 0, 255, QuarterRed), Working()));

  PalForm->show();
  // From the original, red 31 becomes 15. Starting from the quartered 7 it would become 3.
  PalForm->TrackBar1->SetPosition(128);
  EXPECT_EQ(PalForm->Edit1->text(), "128");
  EXPECT_EQ(PalForm->Segments[0].Matrix.C[0], 128u);
  // Recomputed from the original palette, not from the quartered one.
  EXPECT_TRUE(SamePalette(MapEntries(MixedPalette(), 0, 255, HalveRed), Working()));
  EXPECT_TRUE(SamePalette(Working(), PalForm->ResultPalette));
  PalForm->Button2Click();
  EXPECT_FALSE(PalForm->isVisible());
  // Cancel gives back the quartered red that the first session confirmed, not the original
  // colours.
  EXPECT_TRUE(SamePalette(MapEntries(MixedPalette(), 0, 255, QuarterRed), Working()));

  // Reopened, the sliders keep the last matrix; a change recolours from the original.
  PalForm->show();
  // Cancel restores the palette but not the segment's matrix, so the sliders say 128 while the
  // sprite shows quartered red.
  EXPECT_EQ(PalForm->TrackBar1->Position(), 128);
  // Moving the green slider applies the whole stored matrix, so the red coefficient of 128 left
  // from the cancelled session takes effect again together with green.
  PalForm->TrackBar5->SetPosition(128);
  EXPECT_TRUE(SamePalette(MapEntries(MixedPalette(), 0, 255, HalveRedAndGreen), Working()));
  PalForm->Button2Click();
}

// Apply leaves the window open and makes the colours at 128 the new point of return. The later
// move to 0 is then the one change that Cancel undoes.
TEST_F(TTunerTest, ApplyMovesThePointThatCancelReturnsTo) {
  PalForm->show();
  PalForm->TrackBar1->SetPosition(128);
  PalForm->Button3Click();
  EXPECT_TRUE(PalForm->isVisible());
  PalForm->TrackBar1->SetPosition(0);
  PalForm->Button2Click();
  EXPECT_TRUE(SamePalette(MapEntries(MixedPalette(), 0, 255, HalveRed), Working()));
}

// Runs the tuner with exec and a real click, so the button's connection is tested along with its
// handler.
TEST_F(TTunerTest, OkKeepsTheRecolouringAndSaveWritesIt) {
  WithAnswers([] { PalForm->exec(); }, {[](QWidget* modal) {
                ASSERT_EQ(modal, PalForm);
                PalForm->TrackBar1->SetPosition(128);
                PalForm->Button1->click();
              }});
  const TPalette halved = MapEntries(MixedPalette(), 0, 255, HalveRed);
  EXPECT_TRUE(SamePalette(halved, Working()));

  MyGlobal->SaveFile();
  // The file is read back into a fresh object, which shows that the colours reached the disk and
  // not merely the open document.
  TWasFile saved;
  saved.LoadFromFile(spritePath_);
  TPalette written{};
  saved.GetPalette(written);
  EXPECT_TRUE(SamePalette(halved, written));
}

// Closing the window goes through QDialog's own close handling instead of Button2, and the palette
// must be restored on that path too. Slider 9 at 0 removes blue first, so that there is something
// to restore.
TEST_F(TTunerTest, CloseBoxRestoresLikeCancel) {
  WithAnswers([] { PalForm->exec(); }, {[](QWidget* modal) {
                PalForm->TrackBar9->SetPosition(0);
                modal->close();
              }});
  EXPECT_FALSE(PalForm->isVisible());
  EXPECT_TRUE(SamePalette(MixedPalette(), Working()));
}

// A typed number is clamped to 0 ... 512 and the slider is moved there. The box is rewritten by
// the slider's change, so it keeps the typed text when the slider has no need to move: -5 clamps
// to 0, the slider is already at 0, and the box still reads -5.
TEST_F(TTunerTest, EnterMovesTheSliderToTheClampedNumber) {
  struct TCase {
    TTrackBar* Bar;
    TEditBox* Edit;
    int From;
    QString Typed;
    int Position;
    QString Shown;
  };
  // The rows cover a value above the range, spaces with a plus sign, a negative, an unchanged
  // value and the largest 32-bit int, which must clamp without overflowing.
  const TCase cases[] = {
      {PalForm->TrackBar1, PalForm->Edit1, 256, "600", 512, "512"},
      {PalForm->TrackBar1, PalForm->Edit1, 512, " +77 ", 77, "77"},
      {PalForm->TrackBar2, PalForm->Edit2, 0, "-5", 0, "-5"},
      {PalForm->TrackBar2, PalForm->Edit2, 0, "0", 0, "0"},
      {PalForm->TrackBar2, PalForm->Edit2, 0, "2147483647", 512, "512"},
  };
  PalForm->show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    // The starting position is set before the text, because moving the slider rewrites the edit
    // box.
    c.Bar->SetPosition(c.From);
    const TPalette before = Working();
    c.Edit->setText(c.Typed);
    QTest::keyClick(c.Edit, Qt::Key_Return);
    EXPECT_EQ(c.Bar->Position(), c.Position);
    EXPECT_EQ(c.Edit->text(), c.Shown);
    // The palette can be held against the earlier one just for rows in which the slider stays put.
    if (c.Position == c.From) {
      EXPECT_TRUE(SamePalette(before, Working()));
    }
  }
  // Other keys are typing only.
  PalForm->Edit3->setText("300");
  // Without Enter the 300 remains mere text and slider 3 stays at 0.
  PalForm->Edit3KeyPress(u'7');
  EXPECT_EQ(PalForm->TrackBar3->Position(), 0);
  // Neither Enter nor Escape is a button of the window.
  QTest::keyClick(PalForm->Button3, Qt::Key_Escape);
  EXPECT_TRUE(PalForm->isVisible());
  EXPECT_TRUE(PalForm->RevertOnClose);
  PalForm->Button2Click();
}

// Refused are letters, trailing characters, empty text, a number beyond 32 bits and hexadecimal
// notation. The text stays in the box as typed, and neither slider, matrix nor palette changes.
TEST_F(TTunerTest, TextThatIsNoIntegerIsRefusedAndChangesNothing) {
  PalForm->show();
  for (const QString typed : {"abc", "12x", "", "99999999999", "0x10"}) {
    SCOPED_TRACE(typed.toStdString());
    const TPalette before = Working();
    PalForm->Edit4->setText(typed);
    // The handler is called directly so that its exception arrives here. Through a key event it
    // ends up in a message box, as the last part of this test shows.
    EXPECT_THROW(PalForm->Edit4KeyPress(TEditBox::kEnterKey), Exception);
    EXPECT_EQ(PalForm->TrackBar4->Position(), 0);
    EXPECT_EQ(PalForm->Segments[0].Matrix.C[3], 0u);
    EXPECT_EQ(PalForm->Edit4->text(), typed);
    EXPECT_TRUE(SamePalette(before, Working()));
  }
  // Typed by the user, the error reaches the default handler's box.
  TBoxSeen seen;
  PalForm->Edit4->setText("abc");
  WithAnswers([] { QTest::keyClick(PalForm->Edit4, Qt::Key_Return); },
              {PressBoxButton(QMessageBox::Ok, &seen)});
  // The message has to quote the refused text and say that an integer is expected.
  EXPECT_TRUE(seen.Text.contains("abc"));
  EXPECT_TRUE(seen.Text.contains("整数"));
  EXPECT_EQ(seen.Icon, QMessageBox::Critical);
}

// Collapsed, the client is the designed outer width less the designed frame, so no part of a
// preset list shows; expanded, it is the client the window opened with.
TEST_F(TTunerTest, CollapsesAndExpandsTheClientWidth) {
  // The widths are 381 - 8 = 373 and 927 - 8 = 919, with the height unchanged. The first preset
  // list starts at x = 376, three pixels beyond the collapsed client.
  PalForm->show();
  PalForm->Button4Click();
  EXPECT_EQ(PalForm->size(), QSize(381 - 8, 241));
  EXPECT_EQ(PalForm->Button4->text(), ">>");
  for (const TRadioGroup* list :
       {PalForm->RadioGroup2, PalForm->RadioGroup3, PalForm->RadioGroup4, PalForm->RadioGroup5})
    EXPECT_GE(list->x(), PalForm->width());
  PalForm->Button2Click();
  // The collapsed width outlives closing and reopening, so the button must still expand on its
  // next click.
  PalForm->show();
  EXPECT_EQ(PalForm->size(), QSize(373, 241));
  PalForm->Button4Click();
  EXPECT_EQ(PalForm->size(), QSize(927 - 8, 241));
  EXPECT_EQ(PalForm->Button4->text(), "<<");
  PalForm->Button2Click();
}

// Button6Click blocks until the inner dialog closes. Its Button1 is disabled, so the answer leaves
// through Button2, and the tuner beneath stays open until its own Cancel.
TEST_F(TTunerTest, CustomButtonShowsThePlaceholderModally) {
  PalForm->show();
  WithAnswers([] { PalForm->Button6Click(); }, {[](QWidget* modal) {
                EXPECT_EQ(modal, InputForm);
                EXPECT_FALSE(InputForm->Button1->isEnabled());
                InputForm->Button2->click();
              }});
  EXPECT_FALSE(InputForm->isVisible());
  EXPECT_TRUE(SamePalette(MixedPalette(), Working()));
  PalForm->Button2Click();
}

TEST_F(TTunerTest, ToolButtonShowsTheTunerModallyWhileTheSpriteAnimates) {
  WithAnswers([] { Form1->ToolButton4->trigger(); }, {[](QWidget* modal) {
                EXPECT_EQ(modal, PalForm);
                // Waiting for a different frame rather than a higher one allows for the animation
                // wrapping round to its start. The wait processes events, so the frame can advance
                // while the tuner is modal.
                const int frame = MyGlobal->GetCurrentFrame();
                EXPECT_TRUE(QTest::qWaitFor([&] { return MyGlobal->GetCurrentFrame() != frame; }));
                PalForm->TrackBar1->SetPosition(128);
                PalForm->Button1->click();
              }});
  EXPECT_FALSE(PalForm->isVisible());
  EXPECT_TRUE(SamePalette(MapEntries(MixedPalette(), 0, 255, HalveRed), Working()));
}

TEST(InputFormTest, HoldsItsNoteAndButtons) {
  TInputForm form;
  EXPECT_EQ(form.windowTitle(), "自定义分段");
  EXPECT_EQ(form.size(), QSize(274, 215));
  EXPECT_EQ(form.pos(), QPoint(472, 324));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(form.Memo1->toPlainText(), "请自行添加\"自定义分段\"模块的功能");
  EXPECT_EQ(form.Memo1->geometry(), QRect(8, 8, 257, 153));
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.Button1->geometry(), QRect(56, 176, 75, 25));
  EXPECT_EQ(form.Button2->geometry(), QRect(144, 176, 75, 25));
  EXPECT_EQ(form.Button1->text(), "确定");
  EXPECT_EQ(form.Button2->text(), "取消");

  // -1 is neither Accepted nor Rejected, so the final check shows that exec returned and that the
  // close box counts as a rejection.
  int result = -1;
  WithAnswers([&] { result = form.exec(); }, {[](QWidget* modal) { modal->close(); }});
  EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
