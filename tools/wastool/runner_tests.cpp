/*
 * Tests how the bar, the results and the errors share a terminal, and how part workers and memory
 * notes are worked out. The bar alone is compared byte for byte, while whole runs go through
 * TFakeTerminal, which gathers both streams into one sequence of bytes and replays it into the
 * rows a user would see. Standard output waits there until it is flushed and standard error
 * arrives at once, so a missing flush shows as text in the wrong place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/progress.h"
#include "tools/wastool/runner.h"
#include "tools/wastool/testing/wastool_test_support.h"

namespace {

TEST(TProcessFilePartsTest, ASingleFilesBarCountsItsParts) {
  for (const std::size_t files : {1, 2}) {
    SCOPED_TRACE(files);
    std::ostringstream out, err;
    TToolContext context{out, err, TTerminal::Escapes, 4};
    // No such file has to exist, as the work below does not open its input.
    const std::vector<TInputFile> inputs(files, TInputFile{"a.was", "a.was", ""});
    unsigned partJobs = 0;
    ProcessFileParts(inputs, context, [&](std::size_t, std::string&, const TFileParts& parts) {
      partJobs = parts.Jobs;
      parts.Progress(3, 15);
    });
    // Four jobs leave 4 for the parts of a single file and 2 for each of two files.
    EXPECT_EQ(partJobs, 4 / files);
    // With two files the parts' reports are dropped and the bar counts files, so 3/15 must not
    // appear.
    EXPECT_EQ(err.str().find("3/15") != std::string::npos, files == 1) << err.str();
  }
}

TEST(TRunHoldsTest, ASpriteHoldsItsBytesAndCellsAndOneBeyondTheBudgetIsNoted) {
  TTempFolder temp;
  TWasFile document;
  LoadSprite(document,
             wastool_test::WriteSprite(temp.Path("hero.was"), wastool_test::SampleSource()));
  uint64_t cells = 0;
  // The width is widened before the multiplication, so the product is formed in 64 bits.
  for (const TWasImage& image : document.GetImages())
    cells += static_cast<uint64_t>(image.Width) * image.Height;
  ASSERT_GT(cells, 0u);
  EXPECT_EQ(SpriteBytes(document), document.GetBody().size() + 2 * cells);

  constexpr uint64_t kMiB = uint64_t{1} << 20;
  const TMemoryBudget budget(100 * kMiB);
  // A sprite that exactly fills the budget gives no note. One byte more is rounded up to 101 MiB,
  // so the two numbers in the note differ.
  EXPECT_EQ(OneAtATimeNote(budget, 100 * kMiB, "the sprite"), std::nullopt);
  EXPECT_EQ(OneAtATimeNote(budget, 100 * kMiB + 1, "the sprite"),
            "the sprite holds 101 MiB, more than the 100 MiB of the memory budget: one image at a "
            "time");
}

TEST(TProgressBarTest, DrawsInPlaceOnlyOnATerminalForMoreThanOneFile) {
  // The bar has 30 places: 1 of 4 is 7.5 of them, rounded down to 7.
  const std::string bar14 = "\r[#######.......................] 1/4";
  const std::string bar44 = "\r[##############################] 4/4";
  // Without escapes the bar is erased with spaces: 32 characters of bar and brackets, a space and
  // "4/4" make 36, and "10/10" makes 38. A shorter bar is padded to the width of the longer one
  // before it, hence the two spaces after "1/2".
  const struct {
    const char* Name;
    TTerminal Terminal;
    std::size_t Total;
    std::vector<std::pair<std::size_t, std::size_t>> Shows;  // done and total
    std::string Expected;
  } cases[] = {
      {"escapes", TTerminal::Escapes, 4, {{1, 4}, {4, 4}}, bar14 + bar44 + "\r\x1b[K"},
      {"plain",
       TTerminal::Plain,
       4,
       {{1, 4}, {4, 4}},
       bar14 + bar44 + '\r' + std::string(36, ' ') + '\r'},
      {"plain, a shorter bar over a longer",
       TTerminal::Plain,
       10,
       {{10, 10}, {1, 2}},
       "\r[##############################] 10/10\r[###############...............] 1/2  \r" +
           std::string(38, ' ') + '\r'},
      {"no terminal", TTerminal::None, 4, {{2, 4}}, ""},
      {"a single file", TTerminal::Escapes, 1, {{1, 1}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ostringstream out;
    {
      // The inner block ends the bar's life before the output is compared, because the last
      // erasure comes from its destructor.
      TProgressBar bar(out, c.Total, c.Terminal);
      for (const auto& [done, total] : c.Shows) bar.Show(done, total);
    }
    EXPECT_EQ(out.str(), c.Expected);
  }
}

// What a terminal shows of the bytes the program writes: standard output held until it is
// flushed, as the program's own is, standard error at once; '\r' goes back to the start of the
// row, "\x1b[K" erases the rest of it, any other byte but '\n' covers one cell.
class TFakeTerminal {
 public:
  std::ostream& Out() { return out_; }
  std::ostream& Err() { return err_; }
  const std::string& Bytes() const { return bytes_; }

  // The rows shown, without the spaces at their ends and the empty rows at the end.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows{""};
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      std::string& row = rows.back();
      if (bytes_.compare(i, 3, "\x1b[K") == 0) {
        // The minimum keeps the erasure from lengthening a row that ends before the cursor.
        // Skipping 2 more bytes then completes the three of the sequence.
        row.resize(std::min(row.size(), column));
        i += 2;
      } else if (bytes_[i] == '\r') {
        column = 0;
      } else if (bytes_[i] == '\n') {
        rows.emplace_back();
        column = 0;
      } else {
        // After '\r' the column lies inside the row and the byte replaces what stood there, so
        // leftovers of a longer text stay visible.
        if (row.size() <= column) row.resize(column + 1, ' ');
        row[column++] = bytes_[i];
      }
    }
    // For a row of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // empties the row.
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

 private:
  // Shows every byte at once.
  class TShown : public std::streambuf {
   public:
    explicit TShown(std::string& bytes) : bytes_(bytes) {}

   protected:
    // No put area is ever set, so each character written arrives here.
    int_type overflow(int_type c) override {
      bytes_ += traits_type::to_char_type(c);
      return c;
    }

   private:
    std::string& bytes_;
  };
  // Shows what it holds when flushed.
  class THeld : public std::stringbuf {
   public:
    explicit THeld(std::string& bytes) : bytes_(bytes) {}

   protected:
    int sync() override {
      bytes_ += str();
      // Without emptying the buffer, the next flush would show the earlier text again.
      str("");
      return 0;
    }

   private:
    std::string& bytes_;
  };

  // Members are initialised in the order declared: the buffers refer to the bytes and the streams
  // to the buffers, so this order must stay.
  std::string bytes_;
  THeld held_{bytes_};
  TShown shown_{bytes_};
  std::ostream out_{&held_};
  std::ostream err_{&shown_};
};

TEST(TProcessFilesTest, OnATerminalTheBarMakesWayForEachResultAndError) {
  // Results shorter than the bar, which must therefore be erased to the end.
  const std::vector<TInputFile> inputs{
      {"a.was", "a.was", ""}, {"b.was", "b.was", ""}, {"c.was", "c.was", ""}};
  for (const TTerminal terminal : {TTerminal::Escapes, TTerminal::Plain}) {
    for (const unsigned jobs : {1u, 3u}) {
      SCOPED_TRACE(testing::Message()
                   << (terminal == TTerminal::Plain ? "plain" : "escapes") << ", jobs " << jobs);
      TFakeTerminal screen;
      TToolContext context{screen.Out(), screen.Err(), terminal, jobs};
      const int status = ProcessFiles(inputs, context, [&](std::size_t i, std::string& out) {
        // The failure stands in the middle, so the bar has to make way for a result both before
        // and after an error.
        if (i == 1) throw Exception("broken");
        out = inputs[i].Path + " read\n";
      });
      EXPECT_EQ(status, kExitFailure);
      EXPECT_EQ(screen.Rows(),
                (std::vector<std::string>{"a.was read", "b.was: broken", "c.was read"}));
      // The bar was drawn at the end, and with one worker between the results too.
      EXPECT_NE(screen.Bytes().find("] 3/3"), std::string::npos) << screen.Bytes();
      // With several workers, which counts get drawn depends on timing, so only a single worker
      // must show the first step.
      if (jobs == 1) {
        EXPECT_NE(screen.Bytes().find("] 1/3"), std::string::npos) << screen.Bytes();
      }
      EXPECT_EQ(screen.Bytes().find('\x1b') != std::string::npos, terminal == TTerminal::Escapes);
    }
  }
}

}  // namespace
