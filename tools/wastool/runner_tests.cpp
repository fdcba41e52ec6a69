/*
 * Checks how workers and the progress bar are shared between files and their parts, and the exact
 * bytes the bar draws, by writing to string streams in place of the terminal.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/wastool/progress.h"
#include "tools/wastool/runner.h"

namespace {

TEST(TProcessFilePartsTest, ASingleFilesBarCountsItsParts) {
  for (const std::size_t files : {1, 2}) {
    SCOPED_TRACE(files);
    std::ostringstream out, err;
    TToolContext context{out, err, true, 4};
    const std::vector<TInputFile> inputs(files, TInputFile{"a.was", "a.was", ""});
    unsigned partJobs = 0;
    ProcessFileParts(inputs, context, [&](std::size_t, std::string&, const TFileParts& parts) {
      partJobs = parts.Jobs;
      parts.Progress(3, 15);
    });
    // Four jobs give one file 4 part workers and two files 2 each; the part count 3/15 may show
    // for the single file alone.
    EXPECT_EQ(partJobs, 4 / files);
    EXPECT_EQ(err.str().find("3/15") != std::string::npos, files == 1) << err.str();
  }
}

TEST(TProgressBarTest, DrawsInPlaceOnlyWhenEnabledForMoreThanOneFile) {
  std::ostringstream shown, disabled, single;
  {
    TProgressBar bar(shown, 4, true);
    bar.Show(1);
    bar.Show(4);
  }
  // One of 4 fills 7 of the 30 places, as 7.5 is rounded down.
  EXPECT_EQ(shown.str(),
            "\r[#######.......................] 1/4"
            "\r[##############################] 4/4\r\x1b[K");
  {
    TProgressBar bar(disabled, 4, false);
    bar.Show(2);
  }
  {
    TProgressBar bar(single, 1, true);
    bar.Show(1);
  }
  EXPECT_EQ(disabled.str(), "");
  EXPECT_EQ(single.str(), "");
}

}  // namespace
