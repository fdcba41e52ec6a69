/*
 * Reduces the arguments to at most one absolute path and turns each refusal into an exit status
 * that main returns. The display check runs before the toolkit starts, while the usage box needs
 * the application to exist. The delayed open needs Form1 and a running event loop.
 */
#include "viewer/command_line.h"

#include <QFileInfo>
#include <QTimer>

#include "platform/display.h"
#include "ui/handler_guard.h"
#include "ui/message_boxes.h"
#include "viewer/MainForm.h"
#include "viewer/global.h"

TCommandLine ReadCommandLine(std::span<const std::string> args) {
  if (args.empty()) return {};
  // A file whose name begins with a dash has to be passed as ./-a.was.
  if (args.size() > 1 || args[0].empty() || args[0].front() == '-') return {false, std::nullopt};
  const QString path = QFileInfo(QString::fromStdString(args[0])).absoluteFilePath();
  return {true, path.toStdString()};
}

std::optional<int> RefuseUnfitCommandLine(const TCommandLine& line) {
  if (line.Fits) return std::nullopt;
  ShowErrorBox(kUsageText);
  return kUsageExitStatus;
}

std::optional<int> RefuseWithoutDisplay(std::ostream& err) {
  const std::vector<std::string> missing = MissingDisplayVariables();
  if (missing.empty()) return std::nullopt;
  const auto joined = [&](const std::string& between) {
    std::string text = missing.front();
    for (std::size_t i = 1; i < missing.size(); ++i) text += between + missing[i];
    return text;
  };
  err << "vistel: 需要图形显示，但没有设置 " << joined(" 或 ")
      << " (a graphical display is needed: set " << joined(" or ") << ")\n";
  return kNoDisplayExitStatus;
}

void OpenWhenStarted(const std::string& path) {
  // Captures path by value, since the timer fires after this function has returned.
  QTimer::singleShot(0, Form1, [path] { RunGuarded([&] { MyGlobal->OpenFile(path); }); });
}
