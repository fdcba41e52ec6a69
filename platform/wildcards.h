#pragma once

#include <string>
#include <string_view>
#include <vector>

// The wildcards of file arguments, which Windows leaves to the program to expand.

// Whether name matches pattern: '*' stands for any run of characters, '?' for one character, a
// letter A to Z for itself in either case, any other character for itself. A pattern that ends in
// ".*" also matches a name that ends where its dot would stand, so that "*.*" matches every name,
// as on Windows.
bool WildcardMatches(std::string_view pattern, std::string_view name);

// The paths that pattern stands for: every entry of the folder it names, files and folders, hidden
// ones and those whose names start with '.' too, whose name matches its last part, in name order
// (NameBefore), each after the folder part as typed ("拆\*.png" gives "拆\a.png"). A pattern that
// matches nothing, or that holds a wildcard in a folder's name, stands for itself.
std::vector<std::string> ExpandWildcard(const std::string& pattern);
