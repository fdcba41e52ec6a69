#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "tools/wastool/image_writers.h"

namespace {

struct TMuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

// One frame encoded as a still lossless WebP image.
struct TWebPFrame final : TAnimEncoder::TPreparedFrame {
  std::vector<uint8_t> Bitstream;
};

// Frames are encoded one by one and pushed into the container as they are, so that identical
// frames stay frames of their own (libwebp's animation encoder would merge them into one).
class TWebPEncoder final : public TAnimEncoder {
 public:
  TWebPEncoder(int width, int height, int frameMilliseconds)
      : frameMilliseconds_(frameMilliseconds) {
    if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
      throw Exception("a WebP image is at most " + std::to_string(WEBP_MAX_DIMENSION) +
                      " pixels a side");
    if (!WebPConfigInit(&config_))
      throw Exception("the WebP library does not match the one the tool was built with");
    config_.lossless = 1;
    config_.exact = 1;
    mux_.reset(WebPMuxNew());
    if (mux_ == nullptr) throw std::bad_alloc();
    const WebPMuxAnimParams loopForever{0, 0};  // transparent background, loop count 0
    Check(WebPMuxSetCanvasSize(mux_.get(), width, height));
    Check(WebPMuxSetAnimationParams(mux_.get(), &loopForever));
  }
  TWebPEncoder(const TWebPEncoder&) = delete;
  TWebPEncoder& operator=(const TWebPEncoder&) = delete;

  std::unique_ptr<TPreparedFrame> Prepare(const TRaster32& frame) const override {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw Exception("the WebP library is unusable");
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.use_argb = 1;
    picture.width = frame.Width();
    picture.height = frame.Height();
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded =
        WebPPictureImportBGRA(&picture, frame.ScanLine(0), static_cast<int>(frame.Stride())) &&
        WebPEncode(&config_, &picture);
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);
    auto prepared = std::make_unique<TWebPFrame>();
    if (encoded) prepared->Bitstream.assign(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!encoded)
      throw Exception("WebP encoding failed (libwebp error " + std::to_string(error) + ")");
    return prepared;
  }

  void Add(std::unique_ptr<TPreparedFrame> frame) override {
    const auto& bitstream = static_cast<const TWebPFrame&>(*frame).Bitstream;
    WebPMuxFrameInfo info{};
    info.bitstream = {bitstream.data(), bitstream.size()};
    info.duration = frameMilliseconds_;
    info.id = WEBP_CHUNK_ANMF;
    // Each frame replaces the whole canvas, transparent pixels included.
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND;
    Check(WebPMuxPushFrame(mux_.get(), &info, 1));
  }

  std::vector<uint8_t> Finish() override {
    WebPData data;
    WebPDataInit(&data);
    Check(WebPMuxAssemble(mux_.get(), &data));
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
  }

 private:
  static void Check(WebPMuxError error) {
    if (error == WEBP_MUX_MEMORY_ERROR) throw std::bad_alloc();
    if (error != WEBP_MUX_OK)
      throw Exception("WebP assembly failed (libwebp mux error " + std::to_string(error) + ")");
  }

  std::unique_ptr<WebPMux, TMuxDeleter> mux_;
  WebPConfig config_;
  int frameMilliseconds_;
};

}  // namespace

std::unique_ptr<TAnimEncoder> MakeWebPEncoder(int width, int height, int frameMilliseconds) {
  return std::make_unique<TWebPEncoder>(width, height, frameMilliseconds);
}
