/*
 * Compares byte runs, cell grids and lists of images for tests, and reports the first difference
 * as a gtest result whose message says where it is. SameImages checks the count and the key points
 * itself and leaves sizes and cells to SameCells. Each comparison makes sure that an index is
 * valid in both operands before it reads through it.
 */
#pragma once

// Fixtures and comparisons shared by the tests of the sprite layer and the layers above it.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/testing/error_message.h"
#include "raster/testing/same_pixels.h"
#include "sprite/testing/fixtures.h"
#include "sprite/was.h"

namespace sprite_test {

// Names the first differing byte.
inline testing::AssertionResult SameBytes(std::span<const uint8_t> expected,
                                          std::span<const uint8_t> actual) {
  // The common length is compared first, so a differing byte is reported ahead of a differing
  // length: {1, 2, 3} against {1, 9} names byte 1, against {1, 2} the length. The int casts print
  // numbers where uint8_t would print characters.
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
    if (expected[i] != actual[i])
      return testing::AssertionFailure()
             << "byte " << i << ": expected " << int(expected[i]) << ", got " << int(actual[i]);
  if (expected.size() != actual.size())
    return testing::AssertionFailure()
           << "length: expected " << expected.size() << ", got " << actual.size();
  return testing::AssertionSuccess();
}

// Names the first differing cell by column and row.
inline testing::AssertionResult SameCells(const TWasImage& expected, const TWasImage& actual) {
  // The cell count alone would not tell a 2x3 image from a 3x2 one, as both have six cells.
  if (expected.Width != actual.Width || expected.Height != actual.Height)
    return testing::AssertionFailure()
           << "size: expected " << expected.Width << "x" << expected.Height << ", got "
           << actual.Width << "x" << actual.Height;
  // The loop below runs to expected's count and indexes both images with it, so the counts must
  // agree first.
  if (expected.Cells.size() != actual.Cells.size())
    return testing::AssertionFailure()
           << "cell count: expected " << expected.Cells.size() << ", got " << actual.Cells.size();
  // Cells are stored row by row: in an image 4 wide, cell 6 is reported as (2, 1).
  for (std::size_t i = 0; i < expected.Cells.size(); ++i)
    if (!(expected.Cells[i] == actual.Cells[i]))
      return testing::AssertionFailure()
             << "cell (" << i % expected.Width << ", " << i / expected.Width << "): expected {"
             << int(expected.Cells[i].Alpha) << ", " << int(expected.Cells[i].Index) << "}, got {"
             << int(actual.Cells[i].Alpha) << ", " << int(actual.Cells[i].Index) << "}";
  return testing::AssertionSuccess();
}

// Names the first image that differs in its key point, its size or a cell.
inline testing::AssertionResult SameImages(const std::vector<TWasImage>& expected,
                                           const std::vector<TWasImage>& actual) {
  if (expected.size() != actual.size())
    return testing::AssertionFailure()
           << "image count: expected " << expected.size() << ", got " << actual.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // SameCells does not look at key points, so two images that differ only there have to be told
    // apart here.
    if (expected[i].KeyX != actual[i].KeyX || expected[i].KeyY != actual[i].KeyY)
      return testing::AssertionFailure()
             << "image " << i << " key point: expected (" << expected[i].KeyX << ", "
             << expected[i].KeyY << "), got (" << actual[i].KeyX << ", " << actual[i].KeyY << ")";
    // The inner message is kept behind the image's number, as in "image 2 size: expected 4x4, got
    // 4x5".
    if (const testing::AssertionResult same = SameCells(expected[i], actual[i]); !same)
      return testing::AssertionFailure() << "image " << i << " " << same.message();
  }
  return testing::AssertionSuccess();
}

}  // namespace sprite_test
