#include "ui/application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "ui/message_boxes.h"

namespace {

// Qt's own texts (standard buttons, file dialogs) in Simplified Chinese, whatever the desktop's
// language; the program's texts are Chinese already.
constexpr char kToolkitTranslation[] = "qtbase_zh_CN";

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Vistel2");
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(this);
  if (translator->load(kToolkitTranslation, folder))
    installTranslator(translator);
  else
    qWarning("%s.qm not found in %s: Qt's dialogs stay in English", kToolkitTranslation,
             qPrintable(folder));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {  // Exception, and whatever the library raises
    ShowException(error);
    return false;
  }
}

void TApplication::ShowException(const std::exception& error) { ShowErrorBox(error.what()); }
