/*
 * Builds the guide's candidate paths from the running program's folder and turns the first one
 * that is a file into an address, falling back to the web page.
 */
#include "viewer/user_guide.h"

#include <QUrl>
#include <filesystem>

#include "platform/files.h"
#include "platform/path_text.h"
#include "viewer/web_addresses.h"

#if !defined(VISTEL_DOC_FROM_PROGRAM) || !defined(VISTEL_RENDERED_DOC_FROM_PROGRAM)
#error "VISTEL_DOC_FROM_PROGRAM and VISTEL_RENDERED_DOC_FROM_PROGRAM must be defined by the build"
#endif

namespace {

constexpr char kGuideName[] = "guide.zh-CN.html";

}  // namespace

std::vector<std::string> GuidePlaces() {
  const std::filesystem::path program = PathOf(ProgramFolder());
  std::vector<std::string> places;
  // Normalising folds any ".." by text alone, so a place is well formed even where its folders do
  // not exist.
  for (const char* folder : {"guide", VISTEL_DOC_FROM_PROGRAM, VISTEL_RENDERED_DOC_FROM_PROGRAM})
    places.push_back(TextOf((program / folder / kGuideName).lexically_normal()));
  return places;
}

QString TutorialAddress(std::span<const std::string> places) {
  for (const std::string& place : places) {
    // Full encoding turns a # in a folder's name into %23, which would otherwise start a fragment.
    if (FileExists(place))
      return QUrl::fromLocalFile(QString::fromStdString(place)).toString(QUrl::FullyEncoded);
  }
  return kTutorialAddress;
}
