#pragma once

#include <string>

// The folder part of path with its trailing separator ("dir/name" gives "dir/", "name" gives
// ""), as the system separates names.
std::string FolderOf(const std::string& path);
