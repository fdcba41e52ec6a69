#pragma once

#include <array>
#include <span>
#include <string>

// The two preset folders, one per game, in the order of the preset chooser's tabs.
inline constexpr std::array<const char*, 2> kPresetFolderNames{"梦幻调色板", "大话调色板"};

// Folders that may hold the preset folders, each with a trailing separator, in the order they
// are tried: the program's own folder (the build folder), then the installed data folder, found
// relative to the program so that any install prefix works.
std::array<std::string, 2> PresetRoots();

// The preset folder called name in the first root that holds it; the one in the first root when
// none does.
std::string PresetFolder(const std::string& name,
                         std::span<const std::string> roots = PresetRoots());

// A preset file path as the user gave it, unless it is relative and names no file from the working
// folder: then the first root under which it names a file. A path found nowhere is returned as
// given, so that reading it reports the path the user typed.
std::string FindPresetFile(const std::string& path,
                           std::span<const std::string> roots = PresetRoots());
