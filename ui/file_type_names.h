#pragma once

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// The comment of the MIME type NAME in the user interface's language (the default locale's), as
// the shared MIME database's file of that type gives it: FOLDER/mime/NAME.xml, of the first of
// FOLDERS that has one. Language tags match in either form, "zh_CN" or "zh-Hans-CN". Empty
// where that file has no comment in the language, and where no folder has the file.
QString MimeTypeComment(const QString& name, const QStringList& folders);

// Names the types in the file dialogs' type column in the user interface's language, one set of
// names on every system. A child of its dialog, made after the dialog's file model, so deleted
// after it; the model asks from a thread of its own.
class TFileTypeNames : public QObject, public QFileIconProvider {
 public:
  using QObject::QObject;

  QString type(const QFileInfo& info) const override;

 private:
  QString FileType(const QFileInfo& info) const;

  mutable QMutex commentsGuard_;
  mutable QHash<QString, QString> comments_;  // by MIME type, each looked up once
};
