// The manifest of a sprite file refused where unpack could not write its images.

#include "exchange/unpack.h"

#include <gtest/gtest.h>

#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/unpack_pack.h"
#include "platform/testing/error_message.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

TEST(TUnpackTest, ImagesWhoseNamesWouldCoincideAreRefused) {
  const auto document = Loaded(EncodeWas(ClashingNamesSource()));
  // The lower number comes first: it is the image that already held the name when the second one
  // arrived.
  EXPECT_EQ(MessageOf([&] { ManifestOf(*document, "many"); }),
            "images 2001 and 17017 would both be named many11000.png");
}

TEST(TUnpackTest, ACanvasTooLargeToWriteIsRefused) {
  const auto document = Loaded(EncodeWas(OversizedCanvasSource()));
  // Width comes before height. ManifestOf finds the size from key points and dimensions alone, so
  // it refuses the canvas without drawing a picture that large.
  EXPECT_EQ(MessageOf([&] { ManifestOf(*document, "far"); }),
            "the canvas of every image is too large (20006 x 20004 pixels)");
}

}  // namespace
