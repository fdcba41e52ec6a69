#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

// Answers the modal windows a test opens. Whenever a new modal window is active, the next queued
// answer runs on it; a modal window with no answer left is closed and recorded as unexpected, so
// a test never hangs on a box it did not foresee.
class TModalAnswerer {
 public:
  using TAnswer = std::function<void(QWidget* modal)>;

  TModalAnswerer();

  TModalAnswerer& Then(TAnswer answer);
  int Pending() const { return static_cast<int>(answers_.size()); }
  // Window titles and texts of the modal windows that found no answer.
  const QStringList& Unexpected() const { return unexpected_; }

 private:
  void Poll();

  QTimer timer_;
  std::deque<TAnswer> answers_;
  QPointer<QWidget> answered_;
  QStringList unexpected_;
};

// What a message box showed.
struct TBoxSeen {
  QString Caption;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton Default = QMessageBox::NoButton;
  bool Modal = false;
};

// Records the message box into seen (when given) and presses button.
TModalAnswerer::TAnswer PressBoxButton(QMessageBox::StandardButton button,
                                       TBoxSeen* seen = nullptr);
// Closes the message box with Escape, as its close box does.
TModalAnswerer::TAnswer EscapeBox(TBoxSeen* seen = nullptr);
// Records the file dialog's current file and filter, then types path and confirms it.
TModalAnswerer::TAnswer ChooseFile(const QString& path, QString* shownFile = nullptr,
                                   QString* shownFilter = nullptr);
// Rejects any dialog, as Cancel does.
TModalAnswerer::TAnswer CancelDialog();
// Presses the push button whose text is caption.
TModalAnswerer::TAnswer PressButton(const QString& caption);

// Takes the place of the desktop's browser for https and file addresses while it lives.
class TUrlRecorder : public QObject {
  Q_OBJECT
 public:
  TUrlRecorder();
  ~TUrlRecorder() override;
  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& url);
};
