#include "ui/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/message_boxes.h"

namespace {

// Qt's own texts (standard buttons, file dialogs) in Simplified Chinese, whatever the desktop's
// language; the program's texts are Chinese already.
constexpr char kToolkitTranslation[] = "qtbase_zh_CN";
// The few of Qt's texts that its translation lacks, built into the program.
constexpr char kOwnTranslation[] = ":/translations/vistel_zh_CN";

void InstallTranslation(QApplication& application, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(&application);
  if (translator->load(name, folder))
    application.installTranslator(translator);
  else
    qWarning("%s.qm not found in %s: some of Qt's texts stay in English", qPrintable(name),
             qPrintable(folder));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Vistel2");
  // The user interface's locale, whatever the system's: Qt names file types in it, and the file
  // dialogs show sizes and dates in it.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  InstallTranslation(*this, kToolkitTranslation,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  InstallTranslation(*this, kOwnTranslation, {});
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
