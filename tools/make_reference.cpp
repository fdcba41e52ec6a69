// Writes wastool's manual pages and bash completion from their hand-written templates and the
// option tables:
//   make_reference man en|zh TEMPLATE OUTPUT
//   make_reference bash TEMPLATE OUTPUT
// In a manual page, the line '.\" @OPTIONS COMMAND@' becomes the options of COMMAND, indented
// below its paragraphs, and '.\" @TOOL OPTIONS@' the tool's own; each must be there once. In the
// completion, the line '# @OPTIONS@' becomes the functions that give the commands and options.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/reference_completion.h"
#include "tools/reference_roff.h"
#include "tools/wastool/option_tables.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path);
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// What replaces the marker lines of a template, by marker; each is used once.
class TMarkers {
 public:
  void Add(std::string marker, std::string text) { texts_[std::move(marker)] = {std::move(text)}; }

  // text with every marker line replaced; raises for a marker unknown or missing, or one that
  // comes twice. A marker line is prefix + "@...@".
  std::string Fill(const std::string& text, std::string_view prefix) {
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with(std::string(prefix) + "@") || !line.ends_with('@')) {
        out += line + '\n';
        continue;
      }
      const std::string marker = line.substr(prefix.size() + 1, line.size() - prefix.size() - 2);
      const auto it = texts_.find(marker);
      if (it == texts_.end()) throw std::runtime_error("unknown marker " + line);
      if (it->second.Used) throw std::runtime_error("the marker " + line + " comes twice");
      it->second.Used = true;
      out += it->second.Text;
    }
    for (const auto& [marker, replacement] : texts_)
      if (!replacement.Used) throw std::runtime_error("no marker @" + marker + "@");
    return out;
  }

 private:
  struct TReplacement {
    std::string Text;
    bool Used = false;
  };
  std::map<std::string, TReplacement> texts_;
};

std::string ManualPage(const std::string& text, TLanguage language) {
  TMarkers markers;
  for (const TOptionTable* table : AllOptionTables())
    markers.Add("OPTIONS " + std::string(table->Command),
                ".RS\n" + RoffOptions(table->Options, language) + ".RE\n");
  markers.Add("TOOL OPTIONS", RoffOptions(ToolOptions(), language));
  return markers.Fill(text, ".\\\" ");
}

std::string Completion(const std::string& text) {
  TMarkers markers;
  markers.Add("OPTIONS", CompletionTables(AllOptionTables(), ToolOptions(), kHelpOption));
  return markers.Fill(text, "# ");
}

int Usage() {
  std::fputs(
      "usage: make_reference man en|zh TEMPLATE OUTPUT\n"
      "       make_reference bash TEMPLATE OUTPUT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "man" && (args[1] == "en" || args[1] == "zh")) {
      const TLanguage language = args[1] == "en" ? TLanguage::English : TLanguage::Chinese;
      WriteText(args[3], ManualPage(ReadText(args[2]), language));
    } else if (args.size() == 3 && args[0] == "bash") {
      WriteText(args[2], Completion(ReadText(args[1])));
    } else {
      return Usage();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_reference: %s\n", error.what());
    return 1;
  }
  return 0;
}
