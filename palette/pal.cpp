/*
 * Edits the colours of palette segments with nine sliders, one for each coefficient of a 3 by 3
 * matrix. A moved slider stores its value in the chosen segment's matrix and recolours that
 * segment from SourcePalette into ResultPalette, which goes to MyGlobal at once as a preview. Edit
 * boxes, segment choice and preset lists all work by moving the sliders. Showing the window takes
 * a snapshot of the working palette, and closing it puts the snapshot back unless Button1 cleared
 * RevertOnClose. Entry s of RadioGroup1, Segments and PalLibs, and preset list s + 1, belong to
 * the same segment.
 */
#include "palette/pal.h"

#include <charconv>
#include <tuple>

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "platform/error.h"
#include "platform/path_separators.h"
#include "ui/edit_box.h"
#include "ui/handler_guard.h"
#include "ui/modal_window.h"
#include "ui/radio_group.h"
#include "ui/track_bar.h"
#include "viewer/global.h"

TPalForm* PalForm = nullptr;

namespace {
constexpr int kClientWidth = 919;
constexpr int kClientHeight = 241;
// Outer widths of the window with the preset lists hidden and shown, on a frame 8 pixels wide
// (927 - 919). The client keeps its share of them; the window manager adds its own frame.
constexpr int kCollapsedWidth = 381;
constexpr int kExpandedWidth = 927;
constexpr int kDesignedFrameWidth = kExpandedWidth - kClientWidth;

// The caption doubles as the state: Button4Click compares it to learn whether the lists are shown.
const QString kCollapseCaption = QStringLiteral("<<");
const QString kExpandCaption = QStringLiteral(">>");

// Slider and edit box columns and rows, in matrix order.
constexpr std::array<int, 3> kSliderLeft{8, 128, 248};
// Slider i stands in column i % 3 and row i / 3, so i = 5 is at left 248, top 144.
constexpr std::array<int, 3> kSliderTop{112, 144, 176};
constexpr std::array<int, 3> kEditLeft{88, 208, 328};
constexpr std::array<int, 3> kEditTop{115, 147, 179};
constexpr std::array<int, TPalForm::kPresetListCount> kPresetListLeft{376, 512, 648, 784};

using THandler = void (TPalForm::*)();
using TKeyHandler = void (TPalForm::*)(char16_t);

// Entry i must be the handler of number i + 1, because the handlers are attached by position in
// the slider array.
constexpr std::array<THandler, TPalForm::kSliderCount> kTrackBarHandlers{
    &TPalForm::TrackBar1Change, &TPalForm::TrackBar2Change, &TPalForm::TrackBar3Change,
    &TPalForm::TrackBar4Change, &TPalForm::TrackBar5Change, &TPalForm::TrackBar6Change,
    &TPalForm::TrackBar7Change, &TPalForm::TrackBar8Change, &TPalForm::TrackBar9Change};
constexpr std::array<TKeyHandler, TPalForm::kSliderCount> kEditHandlers{
    &TPalForm::Edit1KeyPress, &TPalForm::Edit2KeyPress, &TPalForm::Edit3KeyPress,
    &TPalForm::Edit4KeyPress, &TPalForm::Edit5KeyPress, &TPalForm::Edit6KeyPress,
    &TPalForm::Edit7KeyPress, &TPalForm::Edit8KeyPress, &TPalForm::Edit9KeyPress};
constexpr std::array<THandler, TPalForm::kPresetListCount> kPresetListHandlers{
    &TPalForm::RadioGroup2Click, &TPalForm::RadioGroup3Click, &TPalForm::RadioGroup4Click,
    &TPalForm::RadioGroup5Click};

// The whole text as a signed 32-bit decimal number, blanks around it allowed.
int32_t StrToInt(const QString& text) {
  // Throws Exception for text that is not a number, so callers need no error value.
  const std::string digits = text.trimmed().toStdString();
  const char* first = digits.data();
  const char* last = first + digits.size();
  // std::from_chars does not accept a leading plus sign.
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Fails for empty text, for a number out of range such as 2147483648, and for "12a", where
  // parsing stops before the end.
  if (first == last || error != std::errc() || end != last) {
    throw Exception("“" + text.toStdString() + "”不是有效的整数");
  }
  return value;
}

QString Decimal(uint32_t value) { return QString::number(value); }
}  // namespace

TPalForm::TPalForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  // The components must exist before FormCreate, which fills the radio groups.
  BuildComponents();
  FormCreate();
}

// Components are made in focus order, so the tab chain follows it.
void TPalForm::BuildComponents() {
  setFixedSize(kClientWidth, kClientHeight);
  move(112, 297);

  // Captures the member pointer by value, as the returned callable outlives this call.
  auto handler = [this](THandler h) { return [this, h] { (this->*h)(); }; };
  auto makeButton = [this](const QString& caption, int left, int top, THandler h) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(left, top, 75, 25);
    // Keeps Enter in an edit box from pressing a button; there it means that the typed number is
    // taken.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, h] { RunGuarded([&] { (this->*h)(); }); });
    return button;
  };

  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->setTitle(QStringLiteral("分段"));
  RadioGroup1->setGeometry(8, 8, 361, 97);
  RadioGroup1->OnClick = handler(&TPalForm::RadioGroup1Click);

  for (int i = 0; i < kSliderCount; ++i) {
    trackBars_[i] = new TTrackBar(kMaxCoefficient, this);
    trackBars_[i]->setGeometry(kSliderLeft[i % 3], kSliderTop[i / 3], 81, 25);
    trackBars_[i]->OnChange = handler(kTrackBarHandlers[i]);
  }
  // A loop of its own, so that in the tab chain all nine sliders come before the boxes.
  for (int i = 0; i < kSliderCount; ++i) {
    edits_[i] = new TEditBox(this);
    edits_[i]->setGeometry(kEditLeft[i % 3], kEditTop[i / 3], 41, 21);
    edits_[i]->OnKeyPress = [this, h = kEditHandlers[i]](char16_t key) { (this->*h)(key); };
  }
  // The numbered members and the array point to the same widgets; the code below works through the
  // array.
  std::tie(TrackBar1, TrackBar2, TrackBar3, TrackBar4, TrackBar5, TrackBar6, TrackBar7, TrackBar8,
           TrackBar9) = std::tuple_cat(trackBars_);
  std::tie(Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9) = std::tuple_cat(edits_);

  Button1 = makeButton(QStringLiteral("确定"), 16, 208, &TPalForm::Button1Click);
  Button2 = makeButton(QStringLiteral("取消"), 104, 208, &TPalForm::Button2Click);
  Button3 = makeButton(QStringLiteral("应用"), 192, 208, &TPalForm::Button3Click);
  Button4 = makeButton(kCollapseCaption, 280, 208, &TPalForm::Button4Click);

  for (int k = 0; k < kPresetListCount; ++k) {
    presetLists_[k] = new TRadioGroup(this);
    presetLists_[k]->setTitle(QString::number(k + 1) + QStringLiteral("号分段"));
    presetLists_[k]->setGeometry(kPresetListLeft[k], 8, 129, 225);
    presetLists_[k]->OnClick = handler(kPresetListHandlers[k]);
  }
  std::tie(RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup5) = std::tuple_cat(presetLists_);

  // Made after RadioGroup1, so they lie above the right part of its frame.
  Button5 = makeButton(QStringLiteral("LoadPP"), 280, 24, &TPalForm::Button5Click);
  Button6 = makeButton(QStringLiteral("自定义"), 280, 64, &TPalForm::Button6Click);
}

void TPalForm::FormCreate() {
  // The data is set before the radio groups, whose click handlers look up their item in Segments
  // and PalLibs.
  Segments = {kDefaultSegment};
  PalLibs = {PalLib{kDefaultSegment.StartIndex, kDefaultSegment.EndIndex, {kIdentityMatrix}}};
  RadioGroup1->Clear();
  RadioGroup1->Add(QStringLiteral("0~255"));
  RadioGroup1->SetItemIndex(0);
  RadioGroup2->Clear();
  RadioGroup2->Add(QStringLiteral("[0]   0~255"));
  RadioGroup2->SetItemIndex(0);
  RadioGroup3->Clear();
  RadioGroup4->Clear();
  RadioGroup5->Clear();
  setWindowTitle(QStringLiteral("神奇调色板 - 默认"));
}

void TPalForm::FormShow() {
  RevertOnClose = true;
  MyGlobal->GetPalette(SavedPalette);
  // ResultPalette starts from the working colours, so entries outside the edited segment keep
  // them. SourcePalette takes the original ones, the base of the transforms.
  MyGlobal->GetPalette(ResultPalette);
  MyGlobal->GetOriginalPalette(SourcePalette);
}

void TPalForm::FormClose() {
  // After Button3 the snapshot is the applied palette, so closing goes back to that and not to the
  // colours from before the window opened.
  if (RevertOnClose) MyGlobal->SetPalette(SavedPalette);
}

// Numbers start at 1: slider 4 is trackBars_[3] and sets C[3], the first coefficient of the second
// row. Without a chosen segment there is nowhere to store the value, and the move is ignored.
void TPalForm::TrackBarChange(int n) {
  const int s = RadioGroup1->ItemIndex();
  if (s < 0) return;
  const int p = trackBars_[n - 1]->Position();
  edits_[n - 1]->setText(QString::number(p));
  TPalSegment& segment = Segments.at(s);
  segment.Matrix.C[n - 1] = static_cast<uint32_t>(p);
  // Uses the whole matrix, with the eight coefficients that did not change.
  ApplyMatrix(segment.StartIndex, segment.EndIndex, segment.Matrix);
  MyGlobal->ComposeStage();
}

void TPalForm::EditKeyPress(int n, char16_t Key) {
  if (Key != TEditBox::kEnterKey) return;
  // A text that is not a number throws here, before the slider is touched.
  const int32_t value = StrToInt(edits_[n - 1]->text());
  // The slider's change handler does the rest: it writes the number back to the box, stores it and
  // recolours.
  trackBars_[n - 1]->SetPosition(static_cast<int>(ClampCoefficient(value)));
}

void TPalForm::RadioGroup1Click() {
  const int s = RadioGroup1->ItemIndex();
  if (s < 0) return;
  SetSliders(Segments.at(s).Matrix);
  // Read again: the sliders that moved stored their clamped values.
  const TColorMatrix& matrix = Segments.at(s).Matrix;
  // A slider that was already in place ran no handler, so its box may still show another segment's
  // number.
  for (int i = 0; i < kSliderCount; ++i) edits_[i]->setText(Decimal(matrix.C[i]));
}

void TPalForm::PresetListClick(int k) {
  const int j = presetLists_[k - 1]->ItemIndex();
  if (j < 0) return;
  // Must come before the sliders move: TrackBarChange stores into the segment chosen here, and
  // would otherwise overwrite the matrix of the one chosen before.
  RadioGroup1->SetItemIndex(k - 1);
  SetSliders(PalLibs.at(k - 1).Presets.at(j));
}

// Each slider that moves runs its change handler, which stores and recolours.
void TPalForm::SetSliders(TColorMatrix matrix) {
  // The matrix is a copy because the handlers write to Segments during the loop, perhaps to the
  // very matrix passed in. Until the last slider is set, the preview mixes old and new
  // coefficients.
  for (int i = 0; i < kSliderCount; ++i)
    trackBars_[i]->SetPosition(static_cast<int>(ClampCoefficient(matrix.C[i])));
}

void TPalForm::Button1Click() {
  // Must be cleared before reject, which reaches FormClose through done. The dialog's result is
  // the same for OK and Cancel; this flag makes the difference.
  RevertOnClose = false;
  reject();
}

void TPalForm::Button2Click() { reject(); }

// Moves the snapshot forward, so a later Cancel undoes just the changes made since.
void TPalForm::Button3Click() { SavedPalette = ResultPalette; }

void TPalForm::Button4Click() {
  const bool collapse = Button4->text() == kCollapseCaption;
  const int outerWidth = collapse ? kCollapsedWidth : kExpandedWidth;
  // Gives a client width of 381 - 8 = 373 or 927 - 8 = 919. The first lies between the right edge
  // of RadioGroup1 at 369 and the first preset list at 376.
  setFixedSize(outerWidth - kDesignedFrameWidth, height());
  Button4->setText(collapse ? kExpandCaption : kCollapseCaption);
}

void TPalForm::Button5Click() {
  if (!WpalDialog->Execute()) return;
  const std::string fileName = NativeSeparators(WpalDialog->GetFileName());
  // Loads before any list is cleared, so a file that fails to load leaves the window as it was.
  const TPresetFile file = LoadPresetFile(fileName);
  for (int k = 0; k < kPresetListCount; ++k) {
    presetLists_[k]->Clear();
    for (const std::string& text : file.PresetTexts[k]) {
      presetLists_[k]->Add(QString::fromStdString(text));
    }
  }
  RadioGroup1->Clear();
  for (const std::string& text : file.SegmentTexts) RadioGroup1->Add(QString::fromStdString(text));
  // Comes after RadioGroup1 is filled, because a click in a preset list selects its segment there.
  // Lists without presets are left without a selection.
  for (TRadioGroup* list : presetLists_) {
    if (list->Count() > 0) list->SetItemIndex(0);
  }
  setWindowTitle(QStringLiteral("神奇调色板 - ") + QString::fromStdString(fileName));
}

void TPalForm::Button6Click() { ExecModalOverOpener(*InputForm); }

void TPalForm::ApplyMatrix(int32_t StartIndex, int32_t EndIndex, TColorMatrix Matrix) {
  // Starts from SourcePalette each time, so repeated slider moves do not pile up. When the
  // transform reports false, MyGlobal keeps its palette.
  if (TransformSegment(SourcePalette, ResultPalette, StartIndex, EndIndex, Matrix)) {
    MyGlobal->SetPalette(ResultPalette);
  }
}

TPresetFile TPalForm::LoadPresetFile(const std::string& FileName) {
  // The leading :: picks the free function; without it the method would call itself. The members
  // change after it returns, so an exception leaves the old presets in use.
  TPresetFile file = ::LoadPresetFile(FileName);
  PalLibs = file.PalLibs;
  Segments = file.Segments;
  return file;
}

void TPalForm::done(int result) {
  // QDialog's accept and reject both end in done, so the revert is handled here once for all the
  // buttons.
  FormClose();
  QDialog::done(result);
}

void TPalForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window returns.
  // Taking the snapshot again then would make Cancel keep the edits.
  if (!event->spontaneous()) FormShow();
}

// No button answers Escape.
void TPalForm::keyPressEvent(QKeyEvent* event) {
  // QDialog would answer Escape with reject. Accepting the event also keeps it from going on to
  // the parent.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
