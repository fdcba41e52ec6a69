#pragma once

#include <string>

// Gives the file from the name to, unless a file of that name exists: returns 0, EEXIST when to
// exists (from is then left as it was), or the system's error number. It uses the system's atomic
// rename that never replaces; where the file system lacks it, a hard link to the new name and
// the removal of the old one; where the file system has neither (FAT, exFAT), a check for the
// name followed by a rename, which a rival writer may slip between.
int RenameNoReplace(const std::string& from, const std::string& to);

// Gives the file from the name to, replacing a file of that name: returns 0 or the system's error
// number. On Windows the replaced file's hidden, system, archive and not-indexed attributes are
// kept, and a file another program holds open without sharing is not replaced (EBUSY).
int RenameReplacing(const std::string& from, const std::string& to);

// The two fallbacks of RenameNoReplace, each on its own, for their tests.
int RenameByLink(const std::string& from, const std::string& to);
int RenameAfterCheck(const std::string& from, const std::string& to);
