#pragma once

#include <span>

#include "tools/wastool/options.h"

// The options of every command: the one place they are written down. The parser takes them from
// here, the help lists them, and make_reference writes them into the manual pages and the shell
// completion.
extern const TOptionTable kInfoTable;
extern const TOptionTable kTgaTable;
extern const TOptionTable kPngTable;
extern const TOptionTable kAnimTable;
extern const TOptionTable kStageTable;
extern const TOptionTable kThumbnailTable;
extern const TOptionTable kRecolorTable;
extern const TOptionTable kPaletteTable;
extern const TOptionTable kUnpackTable;
extern const TOptionTable kPackTable;

// Every command's table, in the order the overview lists the commands.
std::span<const TOptionTable* const> AllOptionTables();

// The tool's own options: --help, before a command or after one, and --version, before any.
extern const TOption& kHelpOption;
extern const TOption& kVersionOption;
// Both, in that order.
std::span<const TOption> ToolOptions();
