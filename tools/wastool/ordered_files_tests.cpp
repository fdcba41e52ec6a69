/*
 * Has WriteFilesInOrder write thirty files that share three names, with the early ones made
 * slowest so that files tend to be ready in another order than that of their numbers. Both tests
 * go through one helper, which also collects the progress calls, and then read the folder back. A
 * file's text is its own number, so what is left under a name tells which file was committed to it
 * last.
 */
#include "tools/wastool/ordered_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/error.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// Files 0 to 29 in three names, file i holding its number; file failing (if any) fails.
void WriteNumbers(const TTempFolder& temp, int failing, std::vector<std::size_t>& progress) {
  const TFileParts parts{8, [&](std::size_t done, std::size_t total) {
                           EXPECT_EQ(total, 30u);
                           progress.push_back(done);
                         }};
  WriteFilesInOrder(30, parts, [&](std::size_t i) {
    // Early files take longest, so that later ones are ready first.
    std::this_thread::sleep_for(std::chrono::microseconds(100 * (30 - i)));
    if (static_cast<int>(i) == failing) throw Exception("file " + std::to_string(i) + " failed");
    auto file = std::make_unique<TOutputFile>(temp.Path("n" + std::to_string(i % 3)));
    const std::string text = std::to_string(i);
    file->Write(text.data(), text.size());
    return file;
  });
}

TEST(TWriteFilesInOrderTest, TheLaterFileOfANameRemains) {
  TTempFolder temp;
  std::vector<std::size_t> progress;
  WriteNumbers(temp, -1, progress);
  // File i goes to n(i % 3), so the last files of n0, n1 and n2 are 27, 28 and 29.
  EXPECT_EQ(ReadText(temp.Path("n0")), "27");
  EXPECT_EQ(ReadText(temp.Path("n1")), "28");
  EXPECT_EQ(ReadText(temp.Path("n2")), "29");
  ASSERT_EQ(progress.size(), 30u);
  EXPECT_EQ(progress.back(), 30u);
}

TEST(TWriteFilesInOrderTest, AfterAFailureNoLaterFileIsWrittenAndNoTemporaryStays) {
  TTempFolder temp;
  std::vector<std::size_t> progress;
  try {
    WriteNumbers(temp, 10, progress);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "file 10 failed");
  }
  // Files 0 to 9 are committed before the failing 10: 9 % 3 is 0, 7 % 3 is 1 and 8 % 3 is 2.
  EXPECT_EQ(ReadText(temp.Path("n0")), "9");
  EXPECT_EQ(ReadText(temp.Path("n1")), "7");
  EXPECT_EQ(ReadText(temp.Path("n2")), "8");
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 3);
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

}  // namespace
