#pragma once

#include <string>
#include <vector>

// The arguments the program was started with, after its own name, as UTF-8 text: argv as it
// is on Linux; on Windows the wide command line, so that any name reaches the program.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
