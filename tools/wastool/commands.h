#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/wastool/args.h"
#include "tools/wastool/option_tables.h"
#include "tools/wastool/tool.h"

// One command of the tool: its options, its help and what it does with parsed arguments. The help
// is the usage and description, the options section made from the table, then the notes. Run
// returns the exit status; it raises EUsage for arguments that do not fit.
struct TCommand {
  const TOptionTable& Table;  // its name and options
  std::string_view Summary;
  std::string_view Usage;  // the usage line(s) and the description, each paragraph ending in '\n'
  std::string_view Notes;  // what the help says after the options, or empty
  int (*Run)(const TParsedArgs& args, TToolContext& context);

  std::string_view Name() const { return Table.Command; }
};

// Every command, in the order the overview lists them.
std::span<const TCommand* const> AllCommands();

// What "wastool help COMMAND" prints.
std::string HelpText(const TCommand& command);

extern const TCommand kInfoCommand;
extern const TCommand kTgaCommand;
extern const TCommand kPngCommand;
extern const TCommand kAnimCommand;
extern const TCommand kStageCommand;
extern const TCommand kThumbnailCommand;
extern const TCommand kRecolorCommand;
extern const TCommand kPaletteCommand;
extern const TCommand kUnpackCommand;
extern const TCommand kPackCommand;
