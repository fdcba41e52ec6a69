#include "ui/file_type_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

QString Tag(QStringView language) { return language.toString().replace('_', '-'); }

}  // namespace

QString MimeTypeComment(const QString& name, const QStringList& folders) {
  QFile file;
  for (const QString& folder : folders) {
    file.setFileName(folder + "/mime/" + name + ".xml");
    if (file.open(QIODevice::ReadOnly)) break;
  }
  if (!file.isOpen()) return {};
  QHash<QString, QString> comments;  // by language tag
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"comment") continue;
    const QString language = Tag(xml.attributes().value("xml:lang"));
    comments.insert(language, xml.readElementText());
  }
  for (const QString& language : QLocale().uiLanguages()) {
    const auto found = comments.constFind(Tag(language));
    if (found != comments.cend()) return *found;
  }
  return {};
}

QString TFileTypeNames::type(const QFileInfo& info) const {
  // Qt calls a folder "File Folder" on Windows, after Explorer, and "Folder" elsewhere.
  if (info.isDir() && !info.isRoot())
    return QCoreApplication::translate("QAbstractFileIconProvider", "Folder",
                                       "All other platforms");
  if (info.isFile()) return FileType(info);
  return QFileIconProvider::type(info);
}

// A file's type is the comment of its MIME type, looked up in the shared MIME database itself:
// Qt 6.8 matches no comment tagged as shared-mime-info 2.4 tags them ("zh-Hans-CN"). That
// release lacks some Chinese comments that earlier ones had: those come from the program's own
// translation of what Qt names the type. Bytes no type claims are unknown, as Qt names an entry
// it cannot tell.
QString TFileTypeNames::FileType(const QFileInfo& info) const {
  const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(info);
  if (mimeType.isDefault())
    return QCoreApplication::translate("QAbstractFileIconProvider", "Unknown");
  const QMutexLocker lock(&commentsGuard_);
  auto found = comments_.constFind(mimeType.name());
  if (found == comments_.cend()) {
    QString comment = MimeTypeComment(
        mimeType.name(), QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (comment.isEmpty()) {
      const QByteArray named = QFileIconProvider::type(info).toUtf8();
      comment = QCoreApplication::translate("QMimeType", named.constData());
    }
    found = comments_.insert(mimeType.name(), comment);
  }
  return *found;
}
