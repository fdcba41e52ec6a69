#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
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
  int X = 0;  // where it goes on the canvas
  int Y = 0;
};

struct TBox {
  int X = 0, Y = 0, Width = 1, Height = 1;
};

// The part of frame that holds every pixel of alpha above 0, its corner moved up and left to
// even coordinates (where a WebP frame may start); the corner pixel alone when there is none.
TBox VisibleBox(const TRaster32& frame) {
  int left = frame.Width(), top = frame.Height(), right = -1, bottom = -1;
  for (int y = 0; y < frame.Height(); ++y) {
    const uint8_t* pixel = frame.ScanLine(y);
    for (int x = 0; x < frame.Width(); ++x, pixel += 4)
      if (pixel[3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return {};
  left &= ~1;
  top &= ~1;
  return {left, top, right - left + 1, bottom - top + 1};
}

// Frames are encoded one by one, each cut to its visible pixels, and pushed into the container as
// they are, so that identical frames stay frames of their own (libwebp's animation encoder would
// merge them into one).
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
    const TBox box = VisibleBox(frame);
    picture.use_argb = 1;
    picture.width = box.Width;
    picture.height = box.Height;
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPPictureImportBGRA(&picture, frame.Pixel(box.X, box.Y),
                                               static_cast<int>(frame.Stride())) &&
                         WebPEncode(&config_, &picture);
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);
    auto prepared = std::make_unique<TWebPFrame>();
    prepared->X = box.X;
    prepared->Y = box.Y;
    if (encoded) prepared->Bitstream.assign(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!encoded)
      throw Exception("WebP encoding failed (libwebp error " + std::to_string(error) + ")");
    return prepared;
  }

  void Add(std::unique_ptr<TPreparedFrame> frame) override {
    const auto& webp = static_cast<const TWebPFrame&>(*frame);
    WebPMuxFrameInfo info{};
    info.bitstream = {webp.Bitstream.data(), webp.Bitstream.size()};
    info.x_offset = webp.X;
    info.y_offset = webp.Y;
    info.duration = frameMilliseconds_;
    info.id = WEBP_CHUNK_ANMF;
    // The canvas is cleared to transparent after each frame, and a frame replaces what lies
    // below it, so that every frame shows exactly its own pixels.
    info.dispose_method = WEBP_MUX_DISPOSE_BACKGROUND;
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
