#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "platform/error.h"
#include "tools/wastool/image_writers.h"

namespace {

class TWebPEncoder final : public TAnimEncoder {
 public:
  TWebPEncoder(int width, int height, int frameMilliseconds)
      : frameMilliseconds_(frameMilliseconds) {
    if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
      throw Exception("a WebP image is at most " + std::to_string(WEBP_MAX_DIMENSION) +
                      " pixels a side");
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_))
      throw Exception("the WebP library does not match the one the tool was built with");
    options.anim_params.loop_count = 0;  // forever
    config_.lossless = 1;
    config_.exact = 1;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (encoder_ == nullptr) throw Exception("the WebP encoder could not be created");
  }
  ~TWebPEncoder() override { WebPAnimEncoderDelete(encoder_); }

  void AddFrame(const TRaster32& frame) override {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw Exception("the WebP library is unusable");
    picture.use_argb = 1;
    picture.width = frame.Width();
    picture.height = frame.Height();
    const bool imported =
        WebPPictureImportBGRA(&picture, frame.ScanLine(0), static_cast<int>(frame.Stride()));
    const bool added = imported && WebPAnimEncoderAdd(encoder_, &picture, timestamp_, &config_);
    WebPPictureFree(&picture);
    if (!added) Fail();
    timestamp_ += frameMilliseconds_;
  }

  std::vector<uint8_t> Finish() override {
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data))
      Fail();
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
  }

 private:
  [[noreturn]] void Fail() {
    const char* reason = WebPAnimEncoderGetError(encoder_);
    throw Exception(std::string("WebP encoding failed: ") + (reason ? reason : "unknown error"));
  }

  WebPAnimEncoder* encoder_ = nullptr;
  WebPConfig config_;
  int frameMilliseconds_;
  int timestamp_ = 0;
};

}  // namespace

std::unique_ptr<TAnimEncoder> MakeWebPEncoder(int width, int height, int frameMilliseconds) {
  return std::make_unique<TWebPEncoder>(width, height, frameMilliseconds);
}
