#pragma once

#include <QString>
#include <span>
#include <string>
#include <vector>

// Where the program's own user guide in Chinese may lie, in the order tried, each found from the
// folder of the running program: beside it in guide/ (the Windows package), the installed
// documentation folder (share/doc/vistel/ from bin/), and the pages that a build folder renders.
std::vector<std::string> GuidePlaces();

// What 帮助 → 使用教程 opens: the first of places that is a file, as a file:// address; the
// tutorial's web address when none is.
QString TutorialAddress(std::span<const std::string> places = GuidePlaces());
