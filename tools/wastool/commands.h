#pragma once

#include <span>
#include <string_view>

#include "tools/wastool/args.h"
#include "tools/wastool/tool.h"

// One command of the tool: its options, its help text and what it does with parsed arguments.
// Run returns the exit status; it raises EUsage for arguments that do not fit.
struct TCommand {
  std::string_view Name;
  std::string_view Summary;
  std::string_view Help;
  std::span<const TOptionDef> Options;
  int (*Run)(const TParsedArgs& args, TToolContext& context);
};

// Every command, in the order the overview lists them.
std::span<const TCommand* const> AllCommands();

extern const TCommand kInfoCommand;
extern const TCommand kTgaCommand;
extern const TCommand kPngCommand;
extern const TCommand kAnimCommand;
extern const TCommand kStageCommand;
extern const TCommand kRecolorCommand;
extern const TCommand kPaletteCommand;
extern const TCommand kUnpackCommand;
extern const TCommand kPackCommand;
