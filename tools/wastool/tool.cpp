/*
 * Takes the arguments to a command and its result to an exit status. RunWastool answers requests
 * for help and the version itself, then finds the command by its first word, parses the rest by
 * that command's option table and runs it. Help that was asked for goes to the output with status
 * 0; wrong usage goes to the error stream with status 2. Exceptions from parsing or running end
 * here as a message and a status.
 */
#include "tools/wastool/tool.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/system_error.h"
#include "platform/system_memory.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/options_help.h"
#include "tools/wastool/runner.h"

#ifndef WASTOOL_VERSION
#error "WASTOOL_VERSION must be defined by the build"
#endif

namespace {

// The overview lists the commands in this order. The size must equal the number of entries: a
// spare place would hold a null pointer, which FindCommand and PrintOverview would follow.
constexpr std::array<const TCommand*, 10> kCommands{
    &kInfoCommand,      &kTgaCommand,     &kPngCommand,     &kAnimCommand,   &kStageCommand,
    &kThumbnailCommand, &kRecolorCommand, &kPaletteCommand, &kUnpackCommand, &kPackCommand};

const TCommand* FindCommand(const std::string& name) {
  const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                               [&](const TCommand* command) { return command->Name() == name; });
  return it == kCommands.end() ? nullptr : *it;
}

}  // namespace

std::span<const TCommand* const> AllCommands() { return kCommands; }

std::string HelpText(const TCommand& command) {
  std::string help = std::string(command.Usage) + '\n' + OptionsHelp(command.Table.Options);
  if (!command.Notes.empty()) help += '\n' + std::string(command.Notes);
  return help;
}

namespace {

void PrintOverview(std::ostream& out) {
  out << "usage: wastool COMMAND [OPTIONS] PATH...\n"
         "\n"
         "Batch work on WAS sprite files (.was, .wap, .tcp). A PATH may be a folder: every\n"
         "sprite file below it is processed, in sorted order.\n"
         "\n"
         "commands:\n";
  for (const TCommand* command : kCommands) {
    // Pads names to 10 columns: "thumbnail", with 9 letters, gets one space. A name over 10 would
    // wrap the unsigned difference to a huge count and make the string constructor throw.
    out << "  " << command->Name() << std::string(10 - command->Name().size(), ' ')
        << command->Summary << '\n';
  }
  out << "\n"
         "wastool help COMMAND (or wastool COMMAND --help) tells more about one command.\n"
         "wastool --version prints the version.\n"
         "\n"
         "Exit status: 0 when every file succeeded, 1 when any failed, 2 for a usage error.\n"
         "A run stopped from outside removes its unfinished files and ends with 130 for\n"
         "Ctrl+C (or Ctrl+Break on Windows), 129 for a hang-up (on Windows, the console\n"
         "window closed, a logoff or a shutdown), 141 for a closed pipe (as by head) and,\n"
         "on Linux, 143 for kill.\n";
}

// A null command means that none was recognized, so the hint points to the general help instead.
int Usage(std::ostream& err, const std::string& message, const TCommand* command) {
  err << "wastool: " << message << '\n';
  if (command)
    err << "Try 'wastool help " << command->Name() << "'.\n";
  else
    err << "Try 'wastool --help'.\n";
  return kExitUsage;
}

// Looks at the raw words before parsing, so that help is given even when the other arguments are
// wrong or incomplete.
bool AsksForHelp(std::span<const TCommandArgument> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const TCommandArgument& arg) { return kHelpOption.Names(arg.Text); });
}

}  // namespace

int RunWastool(std::span<const TCommandArgument> args, TToolContext& context) {
  // The tool speaks English, the messages of the file layer and the system's causes too.
  SetMessageLanguage(TMessageLanguage::English);
  KeepFreedMemoryForReuse();
  if (args.empty()) {
    PrintOverview(context.Err);
    return kExitUsage;
  }
  const std::string& first = args[0].Text;
  if (kHelpOption.Names(first) || (first == "help" && args.size() == 1)) {
    PrintOverview(context.Out);
    return kExitOk;
  }
  if (kVersionOption.Names(first)) {
    context.Out << "wastool " << WASTOOL_VERSION << '\n';
    return kExitOk;
  }
  // A lone "help" was answered above, so args[1] exists here. Words after it are ignored.
  if (first == "help") {
    const TCommand* command = FindCommand(args[1].Text);
    if (!command) return Usage(context.Err, "unknown command " + args[1].Text, nullptr);
    context.Out << HelpText(*command);
    return kExitOk;
  }
  const TCommand* command = FindCommand(first);
  if (!command) return Usage(context.Err, "unknown command " + first, nullptr);
  const std::span<const TCommandArgument> rest = args.subspan(1);
  if (AsksForHelp(rest)) {
    context.Out << HelpText(*command);
    return kExitOk;
  }
  try {
    // Parsing stays inside the try block, so that its usage errors are reported with this
    // command's hint.
    return command->Run(ParseArgs(rest, command->Table.Options), context);
  } catch (const EUsage& error) {
    return Usage(context.Err, error.what(), command);
  } catch (...) {
    // Flushed first, so that what the command has already printed comes before the message where
    // both streams end in the same place.
    context.Out.flush();
    context.Err << "wastool: " << CurrentErrorMessage() << '\n';
    return kExitFailure;
  }
}

int RunWastool(std::span<const std::string> args, TToolContext& context) {
  return RunWastool(PlainArguments(args), context);
}
