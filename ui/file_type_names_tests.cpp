#include "ui/file_type_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A MIME type's file as update-mime-database writes it, with a comment for each of LANGUAGES
// ("" for the untagged one) that names its language.
void WriteMimeType(const QString& folder, const QString& name, const QStringList& languages) {
  QString text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mime-type "
      "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" type=\"" +
      name + "\">\n  <glob pattern=\"*.fixture\"/>\n";
  for (const QString& language : languages)
    text += language.isEmpty()
                ? "  <comment>untagged</comment>\n"
                : "  <comment xml:lang=\"" + language + "\">" + language + " 说明</comment>\n";
  text += "</mime-type>\n";
  ASSERT_TRUE(QDir(folder).mkpath("mime/" + name.section('/', 0, 0)));
  QFile file(folder + "/mime/" + name + ".xml");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

// The user interface's locale is Chinese (China): its comment in either form of tag, Simplified
// Chinese only, from the first folder that has the type.
TEST(MimeTypeCommentTest, GivesTheCommentInTheInterfacesLanguage) {
  QTemporaryDir user, system;
  ASSERT_TRUE(user.isValid() && system.isValid());
  const QStringList folders{user.path(), system.path()};
  const struct {
    const char* Name;
    QStringList Languages;
    QString Expected;
  } cases[] = {
      {"image/bcp47", {"", "zh-Hant-TW", "zh-Hans-CN", "de"}, "zh-Hans-CN 说明"},
      {"image/posix", {"", "zh_TW", "zh_CN", "fr"}, "zh_CN 说明"},
      {"image/traditional-only", {"", "zh-Hant-TW", "zh_TW"}, ""},
      {"image/untagged-only", {""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteMimeType(system.path(), c.Name, c.Languages);
    EXPECT_EQ(MimeTypeComment(c.Name, folders), c.Expected);
  }
  EXPECT_EQ(MimeTypeComment("image/nowhere", folders), "");
  WriteMimeType(user.path(), "image/bcp47", {"zh"});
  EXPECT_EQ(MimeTypeComment("image/bcp47", folders), "zh 说明");
}

}  // namespace
