/*
 * Checks wildcard matching, name order and the expansion of a pattern into paths. The matching and
 * ordering tests work on plain strings, while the expansion tests read a real folder tree that the
 * fixture builds anew for each test. Expanded() puts the temporary folder in front of a pattern
 * and takes it off the results, so that the tables hold short relative paths. The last test
 * changes the process's current folder and has to put it back.
 */
#include "platform/wildcards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/name_order.h"
#include "platform/path_text.h"
#include "platform/testing/temp_folder.h"

namespace {

// "*b" against "abab" needs the retry of '*': the 'b' at byte 1 matches but leaves "ab" over, so
// the star takes more until the 'b' at byte 3 ends both strings. "a.*" takes "a" only on the
// second try, with ".*" cut off; "*.w*" does not end in ".*" and gets no such try.
TEST(WildcardMatchesTest, FollowsTheRulesOfWindows) {
  const struct {
    const char* Pattern;
    const char* Name;
    bool Matches;
  } cases[] = {
      {"*.tcp", "a.tcp", true},
      {"*.tcp", "a.TCP", true},
      {"*.TCP", "a.tcp", true},
      {"*.tcp", "a.tcpx", false},
      {"*.tcp", "a.tcp.bak", false},
      {"*.tcp", ".tcp", true},
      {"*", ".hidden", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*b", "abab", true},
      {"?.was", "1.was", true},
      {"?.was", "12.was", false},
      {"?.was", ".was", false},
      // '?' stands for a character, however many bytes it takes.
      {"?.was", "龙.was", true},
      {"??.was", "龙.was", false},
      {"*龙?.was", "青龙王.was", true},
      {"龙*", "龙王.was", true},
      {"龙*", "虎王.was", false},
      // Letters beyond A to Z keep their case.
      {"é*", "É.was", false},
      // A final ".*" also takes a name without the dot.
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"*.w*", "a", false},
      {"", "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Pattern) + " " + c.Name);
    EXPECT_EQ(WildcardMatches(c.Pattern, c.Name), c.Matches);
  }
}

TEST(NameBeforeTest, OrdersByBytesWithTheCaseOfAToZAside) {
  // '_' (0x5F) belongs after '2' and before the letters, which holds only if letters compare as
  // small ones: 'a' is 0x61, but 'A' is 0x41. Names equal but for case still need a fixed order,
  // capital first.
  std::vector<std::string> names = {"b.was", "十.was", "A.was", "a.was", "_.was", "B.was", "2.was"};
  std::sort(names.begin(), names.end(), NameBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"2.was", "_.was", "A.was", "a.was", "B.was", "b.was",
                                             "十.was"}));
}

class ExpandWildcardTest : public testing::Test {
 protected:
  ExpandWildcardTest() {
    for (const char* name : {"拆/b.png", "拆/A.png", "拆/十.png", "拆/.c.png", "拆/d.txt",
                             "拆/e.png/inside.png", "x.tcp", "y.tcp"}) {
      // The parent has to exist before the file is written. For "拆/e.png/inside.png" this makes
      // e.png a folder, which gives "*.png" a folder to match.
      std::filesystem::create_directories(PathOf(temp_.Path(name)).parent_path());
      temp_.Write(name, "");
    }
  }
  // The paths that the pattern below the folder stands for, below the folder.
  std::vector<std::string> Expanded(const std::string& pattern) const {
    // Results keep the folder part as typed, and a pattern that stands for itself comes back
    // whole, so both start with the temporary path and its '/', the size() + 1 bytes erased below.
    std::vector<std::string> paths = ExpandWildcard(temp_.Path() + '/' + pattern);
    for (std::string& path : paths) path.erase(0, temp_.Path().size() + 1);
    return paths;
  }

  TTempFolder temp_;
};

TEST_F(ExpandWildcardTest, GivesTheMatchingEntriesInNameOrderAfterTheFolderAsTyped) {
  const struct {
    const char* Pattern;
    std::vector<std::string> Paths;
  } cases[] = {
      // Folders and names starting with '.' match too.
      {"拆/*.png", {"拆/.c.png", "拆/A.png", "拆/b.png", "拆/e.png", "拆/十.png"}},
      {"拆/?.png", {"拆/A.png", "拆/b.png", "拆/e.png", "拆/十.png"}},
      {"拆/*.PNG", {"拆/.c.png", "拆/A.png", "拆/b.png", "拆/e.png", "拆/十.png"}},
      {"拆/../*.tcp", {"拆/../x.tcp", "拆/../y.tcp"}},
      {"拆//e.png/*", {"拆//e.png/inside.png"}},
      // No match, and a wildcard in a folder's name: the pattern itself.
      {"拆/*.was", {"拆/*.was"}},
      {"没有/*.png", {"没有/*.png"}},
      {"*/*.png", {"*/*.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(Expanded(c.Pattern), c.Paths);
  }
}

TEST_F(ExpandWildcardTest, ReadsAPatternWithoutAFolderInTheCurrentOne) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(PathOf(temp_.Path()));
  const std::vector<std::string> paths = ExpandWildcard("*.tcp");
  // The current folder belongs to the whole process, so it is restored before the check and later
  // tests start where this one did.
  std::filesystem::current_path(before);
  EXPECT_EQ(paths, (std::vector<std::string>{"x.tcp", "y.tcp"}));
}

}  // namespace
