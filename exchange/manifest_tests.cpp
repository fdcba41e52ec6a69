// The manifest read back: every fault named by its file and field, a key twice refused, a key
// that is no field left out with a warning.

#include "exchange/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/manifest_faults.h"
#include "exchange/testing/unpack_pack.h"
#include "exchange/unpack.h"
#include "platform/testing/error_message.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

const std::string kName = "hero/manifest.json";

class TManifestTest : public testing::Test {
 protected:
  const std::vector<uint8_t> bytes_ = EncodeWas(SampleSource());
  const std::unique_ptr<TWasFile> document_ = Loaded(bytes_);
  const TManifest manifest_ = ManifestOf(*document_, "hero");
  // As unpack writes it.
  const std::string text_ = ManifestText(manifest_);
};

TEST_F(TManifestTest, EveryFaultNamesTheFileAndField) {
  for (const TManifestFault& fault : ManifestFaults()) {
    SCOPED_TRACE(fault.Name);
    const std::string message = MessageOf([&] { ReadManifest(fault.Break(text_), kName); });
    EXPECT_TRUE(message.starts_with(kName + ": " + fault.Error)) << message;
  }
}

TEST_F(TManifestTest, AKeyTwiceIsAFaultAndAKeyThatIsNoFieldIsLeftOutWithAWarning) {
  for (const TTwiceKey& twice : TwiceKeys()) {
    SCOPED_TRACE(twice.Field);
    EXPECT_EQ(MessageOf([&] { ReadManifest(Replaced(text_, twice.From, twice.To), kName); }),
              kName + ": " + twice.Field + ": appears twice; keep one of them");
  }

  std::vector<std::string> warnings;
  const TManifest read = ReadManifest(WithUnknownKeys(text_), kName, &warnings);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                kName + ": comment: not a field that pack reads; it is left out",
                kName + ": images[0].tint: not a field that pack reads; it is left out"}));
  // Packed over the file it came from, it gives that file back.
  EXPECT_EQ(Packed(read, UnpackedPictures(*document_, manifest_), document_.get()), bytes_);
}

}  // namespace
