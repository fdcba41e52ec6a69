// The hand-written parts of the manual pages and the user pages (docs/*.md) against the option
// tables: every option they name exists, and every synopsis and usage names every option.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/option_tables.h"
#include "tools/wastool/testing/manual_text.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;

namespace {

// An option that a page names, and where: "guide.en.md:194".
struct TMention {
  std::string Option;
  std::string Command;  // the command it is named with, or empty for any
  std::string Where;

  bool operator==(const TMention&) const = default;
};

const TOptionTable* TableOf(std::string_view command) {
  const auto tables = AllOptionTables();
  const auto it = std::find_if(tables.begin(), tables.end(), [&](const TOptionTable* table) {
    return table->Command == command;
  });
  return it == tables.end() ? nullptr : *it;
}

// Whether the option is one that the mention's command takes, or, with no command known, one
// that any command or the tool itself takes.
bool Known(const TMention& mention) {
  if (const TOptionTable* table = TableOf(mention.Command))
    return NamesOf(table->Options).contains(mention.Option) || kHelpOption.Names(mention.Option);
  if (NamesOf(ToolOptions()).contains(mention.Option)) return true;
  return std::any_of(
      AllOptionTables().begin(), AllOptionTables().end(),
      [&](const TOptionTable* table) { return NamesOf(table->Options).contains(mention.Option); });
}

// The options that a piece of code names for wastool: those of each command in it ("a && b",
// "a | b", "a; b") that runs wastool, or that begins with an option (an option, or a message,
// quoted alone). The options of other programs are theirs.
void AddCodeMentions(const std::string& code, const std::string& where,
                     std::vector<TMention>& mentions) {
  static const std::regex kBetweenCommands("&&|\\|\\||[|;`]");
  for (auto it = std::sregex_token_iterator(code.begin(), code.end(), kBetweenCommands, -1);
       it != std::sregex_token_iterator(); ++it) {
    std::istringstream words(it->str());
    std::string program, command;
    words >> program >> command;
    if (program != "wastool" && !program.starts_with('-')) continue;
    if (program != "wastool") command.clear();
    for (std::string& option : OptionWords(it->str())) mentions.push_back({option, command, where});
  }
}

// The options that a user page in Markdown names: in its code, and long options in its prose.
std::vector<TMention> MarkdownMentions(const std::string& text, const std::string& name) {
  std::vector<TMention> mentions;
  bool fenced = false;
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = name + ":" + std::to_string(i + 1);
    if (lines[i].starts_with("```")) {
      fenced = !fenced;
    } else if (fenced) {
      AddCodeMentions(lines[i], where, mentions);
    } else {
      // Between backquotes, code; around them, prose.
      std::istringstream pieces(lines[i]);
      std::string piece;
      for (bool code = false; std::getline(pieces, piece, '`'); code = !code) {
        if (code) {
          AddCodeMentions(piece, where, mentions);
          continue;
        }
        for (std::string& option : OptionWords(piece))
          if (option.starts_with("--")) mentions.push_back({option, "", where});
      }
    }
  }
  return mentions;
}

// A line of roff as it reads; on a macro line, what follows the macro's name.
std::string TextOfLine(const std::string& line) {
  if (!line.starts_with('.')) return RoffPlain(line);
  const std::size_t space = line.find(' ');
  return space == std::string::npos ? "" : RoffPlain(line.substr(space + 1));
}

// The options that a manual page in roff names: in a command's entry of the command list (its
// ".TP" paragraph tagged ".B COMMAND ..." and what follows up to the next), as that command's;
// in a line that runs wastool, as that line's command's; elsewhere as any command's.
std::vector<TMention> ManualMentions(const std::string& text, const std::string& name) {
  std::vector<TMention> mentions;
  std::string command;
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with(".\\\"")) continue;
    if (line.starts_with(".SH ")) command.clear();
    const std::string plain = TextOfLine(line);
    if (i > 0 && lines[i - 1] == ".TP" && line.starts_with(".B ")) {
      std::istringstream words(plain);
      std::string word;
      words >> word;
      if (TableOf(word)) command = word;
    }
    const std::string where = name + ":" + std::to_string(i + 1);
    if (plain.starts_with("wastool ")) {
      AddCodeMentions(plain, where, mentions);
      continue;
    }
    for (std::string& option : OptionWords(plain)) mentions.push_back({option, command, where});
  }
  return mentions;
}

TEST(TManualTest, FindsTheOptionsThatPagesNameForWastool) {
  const std::string markdown =
      "Run `cmake --install build --prefix ~/.local`, then `wastool png --sheet -j 2 a.was`.\n"
      "Prose with --trim, a zh-CN page and a hang-up.\n"
      "| `--grid 2x2 needs 4 frames` | `\"x\" exists; give --force to replace it` |\n"
      "```sh\n"
      "cd x && wastool anim --colour 1 -o a.gif b.was | head -n 2\n"
      "```\n";
  const std::vector<TMention> inMarkdown = MarkdownMentions(markdown, "p.md");
  const std::vector<TMention> wantInMarkdown = {
      {"--sheet", "png", "p.md:1"}, {"-j", "png", "p.md:1"},        {"--trim", "", "p.md:2"},
      {"--grid", "", "p.md:3"},     {"--colour", "anim", "p.md:5"}, {"-o", "anim", "p.md:5"},
  };
  EXPECT_EQ(inMarkdown, wantInMarkdown);

  const std::string roff =
      ".SH COMMANDS\n"
      ".TP\n"
      ".B png \\fR[\\fB\\-\\-sheet\\fR]\n"
      "With\n"
      ".BR \\-\\-trim ,\n"
      "a hang\\-up.\n"
      ".SH EXAMPLES\n"
      "wastool stage \\-\\-dark \\-o a.png b.was\n"
      ".SH OPTIONS\n"
      ".BR \\-\\-scale=2 ;\n";
  const std::vector<TMention> inRoff = ManualMentions(roff, "p.1");
  const std::vector<TMention> wantInRoff = {
      {"--sheet", "png", "p.1:3"}, {"--trim", "png", "p.1:5"}, {"--dark", "stage", "p.1:8"},
      {"-o", "stage", "p.1:8"},    {"--scale", "", "p.1:10"},
  };
  EXPECT_EQ(inRoff, wantInRoff);
  for (const TMention& mention : inMarkdown)
    EXPECT_EQ(Known(mention), mention.Option != "--colour") << mention.Option;
  EXPECT_FALSE(Known({"--version", "png", "x"}));
  EXPECT_FALSE(Known({"--dither", "png", "x"}));
  EXPECT_TRUE(Known({"--help", "png", "x"}));
}

// Every manual page's hand-written part and every user page, by name.
std::vector<std::pair<std::string, std::vector<TMention>>> PageMentions() {
  std::vector<std::pair<std::string, std::vector<TMention>>> pages;
  for (const char* page : {WASTOOL_MANUAL_TEMPLATE, WASTOOL_CHINESE_MANUAL_TEMPLATE})
    pages.emplace_back(page, ManualMentions(ReadText(page), page));
  std::vector<std::string> docs;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(WASTOOL_DOCS_DIR)))
    if (entry.path().extension() == ".md") docs.push_back(TextOf(entry.path()));
  std::sort(docs.begin(), docs.end());
  for (const std::string& doc : docs)
    pages.emplace_back(doc, MarkdownMentions(ReadText(doc), TextOf(PathOf(doc).filename())));
  return pages;
}

TEST(TManualTest, PagesNameOnlyOptionsThatExist) {
  const auto pages = PageMentions();
  // Both manual pages and both guides.
  ASSERT_GE(pages.size(), 4u);
  for (const auto& [page, mentions] : pages) {
    SCOPED_TRACE(page);
    // A page that seems to name no option at all has not been read.
    EXPECT_FALSE(mentions.empty());
    for (const TMention& mention : mentions) {
      EXPECT_TRUE(Known(mention)) << mention.Where << " names " << mention.Option
                                  << (mention.Command.empty() ? "" : " of " + mention.Command)
                                  << ", which is in no option table";
    }
  }
}

// The lines that tag a command's entries in the command list of a manual page, as they read.
std::string Synopses(const std::string& page, std::string_view command) {
  const std::vector<std::string> lines = Lines(ReadText(page));
  std::string synopses;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i - 1] == ".TP" && lines[i].starts_with(".B " + std::string(command) + " "))
      synopses += RoffPlain(lines[i].substr(3)) + "\n";
  return synopses;
}

TEST(TManualTest, UsageAndSynopsesNameEveryOption) {
  for (const TCommand* command : AllCommands()) {
    SCOPED_TRACE(command->Name());
    const TRunResult help = RunTool({"help", std::string(command->Name())});
    const std::string usage = help.Out.substr(0, help.Out.find("\n\n"));
    ASSERT_TRUE(usage.starts_with("usage: wastool " + std::string(command->Name())));
    const std::pair<std::string, std::string> texts[] = {
        {"help", usage},
        {"English synopsis", Synopses(WASTOOL_MANUAL_TEMPLATE, command->Name())},
        {"Chinese synopsis", Synopses(WASTOOL_CHINESE_MANUAL_TEMPLATE, command->Name())}};
    for (const auto& [what, text] : texts) {
      SCOPED_TRACE(what);
      EXPECT_FALSE(text.empty());
      const std::vector<std::string> named = OptionWords(text);
      for (const TOption& option : command->Table.Options) {
        EXPECT_TRUE(std::any_of(named.begin(), named.end(),
                                [&](const std::string& word) { return option.Names(word); }))
            << option.Name << " is not named";
      }
    }
  }
}

// The section of a page from its heading up to the next one.
std::string Section(const std::string& page, const std::string& heading) {
  const size_t start = page.find("\n.SH " + heading + "\n");
  if (start == std::string::npos) return "";
  const size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(TManualTest, HelpAndPagesGiveTheSameExitStatuses) {
  const TRunResult help = RunTool({"help"});
  ASSERT_EQ(help.Status, kExitOk);
  const std::string sections[] = {Section(ReadText(WASTOOL_MANUAL_TEMPLATE), "EXIT STATUS"),
                                  Section(ReadText(WASTOOL_CHINESE_MANUAL_TEMPLATE), "退出状态")};
  // Those of a finished run, then those of a run stopped by Ctrl+C (or Ctrl+Break), a hang-up
  // or a closed console, a closed pipe and kill.
  for (const char* status : {"0", "1", "2", "130", "129", "141", "143"}) {
    SCOPED_TRACE(status);
    const std::regex word(std::string("\\b") + status + "\\b");
    EXPECT_TRUE(std::regex_search(help.Out, word));
    for (const std::string& section : sections) EXPECT_TRUE(std::regex_search(section, word));
  }
  EXPECT_NE(help.Out.find("Ctrl+Break"), std::string::npos);
  for (const std::string& section : sections) {
    EXPECT_NE(section.find("Ctrl+Break"), std::string::npos);
  }
}

}  // namespace
