/*
 * Tests the argument parser on small option tables, then the sprite file name check and the whole
 * tool's exit statuses. The parser tests pass plain words through PlainArguments, except where the
 * wildcard mark of each argument matters and is set by hand. The last test runs RunWastool on
 * string streams, so it covers how an error inside a command becomes a status and a message.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "platform/testing/temp_folder.h"
#include "tools/wastool/args.h"
#include "tools/wastool/inputs.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;

namespace {

// One option of each kind the parser tells apart: a flag, a value option with an alias and a value
// option without one.
constexpr std::array kOptions{
    TOption{.Name = "--json"},
    TOption{.Name = "--output", .Alias = "-o", .Argument = {"OUT", "输出"}},
    TOption{.Name = "--pick", .Argument = {"S:P", "S:P"}},
};

TEST(TParseArgsTest, TakesEveryFormOfOptionAndKeepsRepeatsInOrder) {
  // The second --json follows "--", so it must come out as a positional argument and not as
  // another use of the flag.
  const std::vector<std::string> args = {"a.was",  "--json", "-o", "x.png", "--pick=0:1",
                                         "--pick", "2:3",    "--", "--json"};
  const TParsedArgs parsed = ParseArgs(PlainArguments(args), kOptions);
  EXPECT_TRUE(parsed.Has("--json"));
  EXPECT_EQ(parsed.Value("--output"), "x.png");
  EXPECT_EQ(parsed.Values("--pick"), (std::vector<std::string>{"0:1", "2:3"}));
  EXPECT_EQ(parsed.Positionals(), (std::vector<std::string>{"a.was", "--json"}));
  EXPECT_FALSE(parsed.Value("--missing").has_value());
}

TEST(TParseArgsTest, ExpandsOnlyThePositionalWildcards) {
  TTempFolder temp;
  for (const char* name : {"b.was", "A.was", "c.tcp"}) temp.Write(name, "");
  const std::string pattern = temp.Path("*.was");
  const std::string none = temp.Path("*.none");
  // The pattern appears marked as a wildcard and unmarked, as a positional argument and as an
  // option's value, and once more after "--". Only the marked positional ones may expand; the mark
  // on the value of -o and on --pick=... must have no effect.
  const std::vector<TCommandArgument> args = {
      {pattern, true},  {"-o", false}, {pattern, true}, {"--pick=" + pattern, true},
      {pattern, false}, {none, true},  {"--", false},   {pattern, true}};
  const TParsedArgs parsed = ParseArgs(args, kOptions);
  const std::string a = temp.Path("A.was"), b = temp.Path("b.was");
  // A.was comes before b.was although b.was was written first, and c.tcp does not match. The
  // unmarked pattern stays as typed, a pattern without matches stands for itself, and the last
  // pair shows that "--" ends the options but not the expansion.
  EXPECT_EQ(parsed.Positionals(), (std::vector<std::string>{a, b, pattern, none, a, b}));
  EXPECT_EQ(parsed.Values("--output"), std::vector<std::string>{pattern});
  EXPECT_EQ(parsed.Values("--pick"), std::vector<std::string>{pattern});
}

TEST(TParseArgsTest, RefusesWhatDoesNotFit) {
  // In order: a name outside the table, a value missing at once, a value given to a flag, and a
  // value missing after a positional argument.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"-o"}, {"--json=1"}, {"x", "--pick"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    EXPECT_THROW(ParseArgs(PlainArguments(args), kOptions), EUsage);
  }
}

constexpr std::array<std::string_view, 2> kTwo{"gpl", "hex"};
constexpr std::array<std::string_view, 3> kThree{"a", "b", "c"};

TEST(TParseArgsTest, TakesDefaultsAndWordsFromTheTable) {
  static constexpr std::array kTable{
      TOption{.Name = "--format", .Values = kTwo, .Default = "gpl"},
      TOption{.Name = "--mode", .Values = kThree, .Default = "a"},
      TOption{.Name = "--scale", .Argument = {"K", "K"}, .Default = "1"},
      TOption{.Name = "--key", .Argument = {"X,Y", "X,Y"}},
  };
  const std::vector<std::string> none;
  const TParsedArgs defaults = ParseArgs(PlainArguments(none), kTable);
  EXPECT_EQ(defaults.ValueOrDefault("--scale"), "1");
  // An option without a default in the table gives an empty string, while a name outside the table
  // throws.
  EXPECT_EQ(defaults.ValueOrDefault("--key"), "");
  EXPECT_EQ(defaults.Choice("--format"), "gpl");
  EXPECT_THROW(defaults.ValueOrDefault("--bogus"), std::logic_error);

  // Mixes the separate and the "=" form, each with a value other than the default, so a lookup
  // that fell back to the table would fail here.
  const std::vector<std::string> given = {"--scale", "3", "--format=hex", "--mode", "c"};
  const TParsedArgs parsed = ParseArgs(PlainArguments(given), kTable);
  EXPECT_EQ(parsed.ValueOrDefault("--scale"), "3");
  EXPECT_EQ(parsed.Choice("--format"), "hex");
  EXPECT_EQ(parsed.Choice("--mode"), "c");

  // The messages are compared whole, because two and three words take different separators.
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{"--format", "act"}, "--format must be gpl or hex"},
      {{"--mode", "d"}, "--mode must be a, b or c"},
  };
  for (const auto& [args, message] : wrong) {
    SCOPED_TRACE(message);
    const TParsedArgs words = ParseArgs(PlainArguments(args), kTable);
    try {
      // Each case starts with its option, so the first argument is also the name to look up.
      // ParseArgs accepts the wrong word; it is Choice that checks it, and the next line is
      // reached only if it did not throw.
      words.Choice(args.front());
      ADD_FAILURE() << "no error";
    } catch (const EUsage& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST(TParseIntegerTest, AcceptsOnlyWholeNumbersInRange) {
  EXPECT_EQ(ParseInteger("16", 1, 16, "--scale"), 16);
  EXPECT_EQ(ParseInteger("1", 1, 16, "--scale"), 1);
  // 0 and 17 lie just outside the range. "2x" and "1.5" begin with a number that would fit, a
  // leading space is not skipped, and the twenty nines do not fit in long long.
  for (const char* text : {"0", "17", "-1", "2x", "", " 3", "1.5", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseInteger(text, 1, 16, "--scale"), EUsage);
  }
}

TEST(TSpriteFileNameTest, KnowsTheThreeExtensionsInAnyCase) {
  for (const char* name : {"a.was", "A.WAS", "b.Wap", "c.tcp", "dir.x/e.TCP"})
    EXPECT_TRUE(IsSpriteFileName(name)) << name;
  // Near misses: no dot, a longer extension, a sprite extension that is not the last one, another
  // format and a cut-off extension.
  for (const char* name : {"was", "a.wasx", "a.was.bak", "a.png", ".wa"})
    EXPECT_FALSE(IsSpriteFileName(name)) << name;
}

TEST(TToolTest, HelpVersionAndUsageErrorsHaveTheirExitStatus) {
  struct TCase {
    std::vector<std::string> Args;
    // The streams are compared by their beginning only, so that the rest of a help text can change
    // without breaking the test.
    int Status;
    std::string OutStart;
    std::string ErrStart;
  };
  // The test creates none of the named files, so the rows that name one also show that the
  // arguments are refused before the file is missed. In the --frame row, -1 is the option's value
  // and not an unknown option.
  const TCase cases[] = {
      {{"--version"}, kExitOk, "wastool 2.0.0\n", ""},
      {{"--help"}, kExitOk, "usage: wastool COMMAND", ""},
      {{"help", "png"}, kExitOk, "usage: wastool png", ""},
      {{"anim", "--help"}, kExitOk, "usage: wastool anim", ""},
      {{}, kExitUsage, "", "usage: wastool COMMAND"},
      {{"frobnicate"}, kExitUsage, "", "wastool: unknown command frobnicate\n"},
      {{"help", "frobnicate"}, kExitUsage, "", "wastool: unknown command frobnicate\n"},
      {{"info"}, kExitUsage, "", "wastool: no sprite file or folder given\n"},
      {{"png", "--scale", "17", "a.was"}, kExitUsage, "", "wastool: --scale needs"},
      {{"anim", "-o", "x.mp4", "a.was"},
       kExitUsage,
       "",
       "wastool: -o OUT must end in .webp or .gif"},
      {{"anim", "--bg", "12345", "-o", "x.gif", "a.was"}, kExitUsage, "", "wastool: --bg needs"},
      {{"stage", "a.was"}, kExitUsage, "", "wastool: -o OUT is required"},
      {{"stage", "--frame", "-1", "-o", "x.png", "a.was"}, kExitUsage, "", "wastool: --frame"},
      {{"palette", "a.was", "b.was"}, kExitUsage, "", "wastool: this command takes exactly one"},
      {{"palette", "--format", "act", "a.was"}, kExitUsage, "", "wastool: --format"},
      {{"recolor", "-o", "x.was", "a.was"}, kExitUsage, "", "wastool: --preset"},
  };
  for (const TCase& c : cases) {
    // The row without arguments needs its own label, since front and back must not be called on an
    // empty vector.
    SCOPED_TRACE(c.Args.empty() ? "(none)" : c.Args.front() + " " + c.Args.back());
    std::ostringstream out, err;
    TToolContext context{out, err, TTerminal::None, 0};
    EXPECT_EQ(RunWastool(c.Args, context), c.Status);
    EXPECT_TRUE(out.str().starts_with(c.OutStart)) << out.str();
    EXPECT_TRUE(err.str().starts_with(c.ErrStart)) << err.str();
    // Every string starts with the empty string, so the check above proves nothing for these rows;
    // standard output has to be compared whole.
    if (c.OutStart.empty()) {
      EXPECT_EQ(out.str(), "");
    }
  }
}

}  // namespace
