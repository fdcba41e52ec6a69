// The manual pages and the bash completion that the build makes from the option tables, against
// the help and the tables: for every command, each lists the same options, each option with the
// same words.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/program_run.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/option_tables.h"
#include "tools/wastool/testing/manual_text.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;

namespace {

#ifdef WASTOOL_REFERENCE_DIR
const std::string kReferenceDir = WASTOOL_REFERENCE_DIR;
#else
const std::string kReferenceDir;  // the build makes no manual pages or completion for Windows
#endif

// What a reference shows of each option of a command: the option's names, and what follows them.
using TOptionList = std::map<std::string, std::string>;
// By command; "" for the tool's own options.
using TCommandOptions = std::map<std::string, TOptionList>;

// The names and words of every command's options as its table holds them, the argument in
// language.
TCommandOptions TableOptions(TLanguage language) {
  TCommandOptions options;
  const auto add = [&](const std::string& command, std::span<const TOption> table) {
    for (const TOption& option : table)
      for (const std::string& name : NamesOf(std::span(&option, 1)))
        options[command][name] = ArgumentOf(option, language);
  };
  for (const TOptionTable* table : AllOptionTables())
    add(std::string(table->Command), table->Options);
  add("", ToolOptions());
  return options;
}

// A heading of the help's options section: "  -j, --jobs N", "  --format gpl|hex".
const std::regex kHelpHeading("^  (?:(-[A-Za-z]), )?(--[a-z][a-z0-9-]*)(?: (\\S+))?");

TCommandOptions HelpOptions() {
  TCommandOptions options;
  for (const TCommand* command : AllCommands()) {
    const TRunResult help = RunTool({"help", std::string(command->Name())});
    for (const std::string& line : Lines(help.Out)) {
      std::smatch heading;
      if (!std::regex_search(line, heading, kHelpHeading)) continue;
      for (const int name : {1, 2})
        if (heading[name].matched)
          options[std::string(command->Name())][heading[name]] = heading[3];
    }
  }
  return options;
}

// The options of a manual page that the build made: the tags of the list below each command's
// entries, and those of the options section for the tool's own.
TCommandOptions PageOptions(const std::string& page) {
  TCommandOptions options;
  const std::vector<std::string> lines = Lines(ReadText(page));
  std::string command;
  int depth = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == ".RS") ++depth;
    if (line == ".RE") --depth;
    if (line.starts_with(".SH ")) command.clear();
    if (lines[i - 1] != ".TP") continue;
    const std::string tag = RoffPlain(line.starts_with(".B ") ? line.substr(3) : line);
    const std::string first = tag.substr(0, tag.find(' '));
    if (depth == 0 && line.starts_with(".B ")) {
      command = first;
      continue;
    }
    // "-j, --jobs N": the names, then what follows them.
    const std::size_t space = tag.rfind(' ');
    const std::string argument =
        space == std::string::npos || tag[space + 1] == '-' ? "" : tag.substr(space + 1);
    for (const std::string& name : OptionWords(tag)) options[command][name] = argument;
  }
  return options;
}

// What the completion offers for each command's options (the help option among them), and for
// an option of a few words, the words.
struct TCompletion {
  std::string Commands;  // "wastool " completed
  std::map<std::string, std::set<std::string>> Options;
  std::map<std::string, std::string> Words;  // by "COMMAND OPTION"
};

TCompletion AskCompletion(const std::string& script) {
  // Each query is the words of a command line, the last one to complete.
  std::string queries = "ask ''\n";
  std::vector<std::string> wordQueries;
  for (const TOptionTable* table : AllOptionTables()) {
    queries += "ask " + std::string(table->Command) + " -\n";
    for (const TOption& option : table->Options) {
      if (option.Values.empty()) continue;
      wordQueries.push_back(std::string(table->Command) + " " + std::string(option.Name));
      queries += "ask " + wordQueries.back() + " ''\n";
    }
  }
  TTempFolder temp;
  const int status = WaitForProgram(StartProgram(
      "/bin/bash",
      {.Args =
           {"-c",
            "source \"$1\"\n"
            "ask() {\n"
            "  COMP_WORDS=(wastool \"$@\") COMP_CWORD=$#\n"
            "  _wastool wastool \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
            "  echo \"${COMPREPLY[*]}\"\n"
            "}\n" +
                queries,
            "bash", script},
       .ErrPath = temp.Path("err.txt"),
       .OutPath = temp.Path("out.txt")}));
  EXPECT_EQ(status, 0) << ReadText(temp.Path("err.txt"));
  const std::vector<std::string> answers = Lines(ReadText(temp.Path("out.txt")));
  TCompletion completion;
  std::size_t next = 0;
  const auto answer = [&] { return next < answers.size() ? answers[next++] : std::string(); };
  completion.Commands = answer();
  for (const TOptionTable* table : AllOptionTables()) {
    std::istringstream words(answer());
    for (std::string word; words >> word;)
      completion.Options[std::string(table->Command)].insert(word);
    for (const TOption& option : table->Options)
      if (!option.Values.empty())
        completion.Words[std::string(table->Command) + " " + std::string(option.Name)] = answer();
  }
  return completion;
}

TEST(TReferenceTest, HelpPagesAndCompletionListTheSameOptions) {
  if (kReferenceDir.empty())
    GTEST_SKIP() << "the build makes no manual pages or completion for Windows";
  const TCommandOptions english = TableOptions(TLanguage::English);
  const TCommandOptions chinese = TableOptions(TLanguage::Chinese);
  const TCommandOptions help = HelpOptions();
  const TCommandOptions englishPage = PageOptions(kReferenceDir + "/wastool.1");
  const TCommandOptions chinesePage = PageOptions(kReferenceDir + "/zh_CN/wastool.1");
  for (const auto& [command, options] : english) {
    SCOPED_TRACE(command.empty() ? "the tool's own options" : command);
    if (!command.empty()) {
      EXPECT_EQ(help.contains(command) ? help.at(command) : TOptionList(), options) << "help";
    }
    EXPECT_EQ(englishPage.contains(command) ? englishPage.at(command) : TOptionList(), options)
        << "English manual page";
    EXPECT_EQ(chinesePage.contains(command) ? chinesePage.at(command) : TOptionList(),
              chinese.at(command))
        << "Chinese manual page";
  }
  // And no command besides.
  EXPECT_EQ(help.size() + 1, english.size());
  EXPECT_EQ(englishPage.size(), english.size());
  EXPECT_EQ(chinesePage.size(), english.size());
  TCommandOptions commandsInEnglish = english;
  commandsInEnglish.erase("");

  const TCompletion completion = AskCompletion(kReferenceDir + "/wastool.bash");
  std::string commands;
  for (const TOptionTable* table : AllOptionTables()) commands += std::string(table->Command) + " ";
  EXPECT_EQ(completion.Commands, commands + "help --help -h --version");
  for (const auto& [command, options] : commandsInEnglish) {
    SCOPED_TRACE(command);
    std::set<std::string> offered;
    for (const auto& [name, argument] : options) offered.insert(name);
    offered.insert({"--help", "-h"});
    EXPECT_EQ(completion.Options.at(command), offered);
    for (const auto& [name, argument] : options) {
      if (!completion.Words.contains(command + " " + name)) continue;
      std::string words = argument;
      std::replace(words.begin(), words.end(), '|', ' ');
      EXPECT_EQ(completion.Words.at(command + " " + name), words) << name;
    }
  }
  // Every option of words was asked about.
  std::size_t ofWords = 0;
  for (const TOptionTable* table : AllOptionTables())
    for (const TOption& option : table->Options) ofWords += option.Values.empty() ? 0 : 1;
  EXPECT_EQ(completion.Words.size(), ofWords);
  EXPECT_GE(ofWords, 2u);
}

}  // namespace
