#include "ui/testing/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kPollMs = 5;  // often enough that tests do not linger on a box

}  // namespace

TModalAnswerer::TModalAnswerer() {
  // The timer is a member, so this connection ends with the object and cannot call a destroyed
  // answerer.
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start(kPollMs);
}

TModalAnswerer& TModalAnswerer::Then(TAnswer answer) {
  answers_.push_back(std::move(answer));
  return *this;
}

void TModalAnswerer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) {
    // With no modal window showing, the next one counts as new, even if it is the same object.
    answered_ = nullptr;
    return;
  }
  // A window that stays open after its answer is met again at later ticks; it must not use up a
  // second answer. The QPointer clears itself when the window is deleted, so a new window at the
  // same address is not mistaken for it.
  if (modal == answered_) return;
  answered_ = modal;
  if (answers_.empty()) {
    QString text = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text();
    unexpected_ << text;
    modal->close();
    if (!modal->isVisible()) answered_ = nullptr;
    return;
  }
  // Taken off the queue before it runs, so Pending() no longer counts it.
  TAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  answer(modal);
  // A window that is shown again (a dialog made once and run again) is a new modal window.
  if (!modal->isVisible()) answered_ = nullptr;
}

namespace {

// A modal window of the wrong kind fails the test and is closed.
template <class T>
T* Expect(QWidget* modal) {
  // Null when the window is not a T; callers must then stop, as the window has already been told
  // to close.
  auto* window = qobject_cast<T*>(modal);
  if (!window) {
    ADD_FAILURE() << "expected a " << T::staticMetaObject.className() << ", got "
                  << modal->metaObject()->className();
    modal->close();
  }
  return window;
}

// Fills seen, if given, before the caller presses anything, so the record shows the box as it
// opened.
QMessageBox* AsBox(QWidget* modal, TBoxSeen* seen) {
  auto* box = Expect<QMessageBox>(modal);
  if (box && seen) {
    QMessageBox::StandardButtons buttons;
    // Gathers the single buttons back into one flag set that a test can compare with, say, Ok |
    // Cancel.
    for (QAbstractButton* button : box->buttons()) buttons |= box->standardButton(button);
    *seen = {box->windowTitle(),
             box->text(),
             box->icon(),
             buttons,
             box->standardButton(box->defaultButton()),
             box->isModal()};
  }
  return box;
}

}  // namespace

// The answer runs later and keeps only the pointer, so seen must live until the box has been
// answered.
TModalAnswerer::TAnswer PressBoxButton(QMessageBox::StandardButton button, TBoxSeen* seen) {
  return [button, seen](QWidget* modal) {
    QMessageBox* box = AsBox(modal, seen);
    if (!box) return;
    QAbstractButton* target = box->button(button);
    if (!target) {
      ADD_FAILURE() << "the message box has no button " << button;
      box->close();
      return;
    }
    target->click();
  };
}

TModalAnswerer::TAnswer EscapeBox(TBoxSeen* seen) {
  return [seen](QWidget* modal) {
    // Sent as a key press, so the box's own escape button decides the result.
    if (AsBox(modal, seen)) QTest::keyClick(modal, Qt::Key_Escape);
  };
}

TModalAnswerer::TAnswer ChooseFile(const QString& path, QString* shownFile, QString* shownFilter) {
  return [=](QWidget* modal) {
    auto* dialog = Expect<QFileDialog>(modal);
    if (!dialog) return;
    // Read before selectFile below replaces the selection.
    if (shownFile && !dialog->selectedFiles().isEmpty())
      *shownFile = dialog->selectedFiles().constFirst();
    if (shownFilter) *shownFilter = dialog->selectedNameFilter();
    dialog->selectFile(path);
    // selectFile leaves a focused name box alone; type the path as a user would.
    if (auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit")) nameBox->setText(path);
    static_cast<QDialog*>(dialog)->accept();  // public in QDialog, runs the file check
  };
}

TModalAnswerer::TAnswer CancelDialog() {
  return [](QWidget* modal) {
    if (auto* dialog = Expect<QDialog>(modal)) dialog->reject();
  };
}

TModalAnswerer::TAnswer PressButton(const QString& caption) {
  return [caption](QWidget* modal) {
    // The caption must equal the button's text exactly, including any "&" that marks a shortcut
    // letter.
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
      if (button->text() == caption) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    modal->close();
  };
}

namespace {

// The schemes that the desktop's browser opens for the program: web pages and local pages.
const char* const kBrowserSchemes[] = {"https", "file"};

}  // namespace

TUrlRecorder::TUrlRecorder() {
  for (const char* scheme : kBrowserSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

TUrlRecorder::~TUrlRecorder() {
  for (const char* scheme : kBrowserSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

void TUrlRecorder::Open(const QUrl& url) { Opened << url; }
