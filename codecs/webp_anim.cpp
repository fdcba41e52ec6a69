#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <string>
#include <vector>

#include "codecs/image_writers.h"
#include "platform/error.h"

namespace {

struct TMuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using TMux = std::unique_ptr<WebPMux, TMuxDeleter>;

struct TAnimEncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// Bytes allocated by libwebp, freed with it.
struct TWebPBytes {
  WebPData Data;
  TWebPBytes() { WebPDataInit(&Data); }
  explicit TWebPBytes(WebPData data) : Data(data) {}
  TWebPBytes(const TWebPBytes&) = delete;
  TWebPBytes& operator=(const TWebPBytes&) = delete;
  ~TWebPBytes() { WebPDataClear(&Data); }
};

void Check(WebPMuxError error) {
  if (error == WEBP_MUX_MEMORY_ERROR) throw std::bad_alloc();
  if (error != WEBP_MUX_OK)
    throw Exception("WebP assembly failed (libwebp mux error " + std::to_string(error) + ")");
}

// A frame copied into libwebp's own picture, ready for the animation encoder.
struct TWebPFrame final : TAnimEncoder::TPreparedFrame {
  WebPPicture Picture;
  TWebPFrame() {
    if (!WebPPictureInit(&Picture)) throw Exception("the WebP library is unusable");
  }
  ~TWebPFrame() override { WebPPictureFree(&Picture); }
};

// A fully transparent lossless image of the given size.
TWebPBytes EncodeBlank(int width, int height) {
  const std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  uint8_t* bytes = nullptr;
  const std::size_t size = WebPEncodeLosslessBGRA(pixels.data(), width, height, width * 4, &bytes);
  if (size == 0) throw Exception("WebP encoding of a blank frame failed");
  return TWebPBytes(WebPData{bytes, size});
}

// Appends frame to out as count frames of frameMilliseconds each: the frame itself, then
// transparent frames over it that blend into the canvas without changing it. The last of them
// takes over the frame's disposal, so that the canvas is cleared when the frame would have been.
void PushRepeated(WebPMux* out, WebPMuxFrameInfo frame, int count, int frameMilliseconds) {
  const WebPMuxAnimDispose dispose = frame.dispose_method;
  frame.id = WEBP_CHUNK_ANMF;
  frame.duration = frameMilliseconds;
  if (count > 1) frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  Check(WebPMuxPushFrame(out, &frame, 1));
  if (count == 1) return;
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.bitstream.bytes, frame.bitstream.size, &features) != VP8_STATUS_OK)
    throw Exception("the WebP encoder gave a frame it cannot read back");
  const TWebPBytes blank = EncodeBlank(features.width, features.height);
  WebPMuxFrameInfo filler = frame;
  filler.bitstream = blank.Data;
  filler.blend_method = WEBP_MUX_BLEND;
  for (int i = 1; i < count; ++i) {
    filler.dispose_method = i + 1 == count ? dispose : WEBP_MUX_DISPOSE_NONE;
    Check(WebPMuxPushFrame(out, &filler, 1));
  }
}

// The animation that libwebp's encoder made of frameCount frames, in which a run of identical
// frames is one frame lasting the whole run (and a single frame may be a still image), with every
// frame of its own again.
std::vector<uint8_t> SplitRuns(const WebPData& encoded, int frameCount, int frameMilliseconds) {
  const TMux in(WebPMuxCreate(&encoded, 0));
  const TMux out(WebPMuxNew());
  if (in == nullptr || out == nullptr) throw std::bad_alloc();
  int width = 0, height = 0, frames = 0;
  Check(WebPMuxGetCanvasSize(in.get(), &width, &height));
  Check(WebPMuxNumChunks(in.get(), WEBP_CHUNK_ANMF, &frames));
  const WebPMuxAnimParams loopForever{0, 0};  // transparent background, loop count 0
  Check(WebPMuxSetCanvasSize(out.get(), width, height));
  Check(WebPMuxSetAnimationParams(out.get(), &loopForever));
  const bool still = frames == 0;
  int pushed = 0;
  for (int n = 1; n <= (still ? 1 : frames); ++n) {
    WebPMuxFrameInfo frame;
    Check(WebPMuxGetFrame(in.get(), static_cast<uint32_t>(n), &frame));
    const TWebPBytes bitstream(frame.bitstream);  // the frame's copy, ours to free
    const int count = still ? frameCount : frame.duration / frameMilliseconds;
    if (!still && (count < 1 || frame.duration % frameMilliseconds != 0))
      throw Exception("the WebP encoder gave a frame of " + std::to_string(frame.duration) + " ms");
    PushRepeated(out.get(), frame, count, frameMilliseconds);
    pushed += count;
  }
  if (pushed != frameCount)
    throw Exception("the WebP encoder gave " + std::to_string(pushed) + " frames instead of " +
                    std::to_string(frameCount));
  TWebPBytes assembled;
  Check(WebPMuxAssemble(out.get(), &assembled.Data));
  return {assembled.Data.bytes, assembled.Data.bytes + assembled.Data.size};
}

// libwebp's animation encoder stores each frame as its difference from the canvas before it,
// losslessly; the frames it merges are split again afterwards. Frames are copied into pictures on
// the workers and encoded in order.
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
    config_.lossless = 1;
    config_.exact = 1;
    config_.thread_level = 1;
    encoder_.reset(WebPAnimEncoderNew(width, height, &options));
    if (encoder_ == nullptr) throw Exception("the WebP encoder could not be created");
  }

  std::unique_ptr<TPreparedFrame> Prepare(const TRaster32& frame) const override {
    auto prepared = std::make_unique<TWebPFrame>();
    WebPPicture& picture = prepared->Picture;
    picture.use_argb = 1;
    picture.width = frame.Width();
    picture.height = frame.Height();
    if (!WebPPictureImportBGRA(&picture, frame.ScanLine(0), static_cast<int>(frame.Stride())))
      throw std::bad_alloc();
    return prepared;
  }

  void Add(std::unique_ptr<TPreparedFrame> frame) override {
    auto& picture = static_cast<TWebPFrame&>(*frame).Picture;
    if (!WebPAnimEncoderAdd(encoder_.get(), &picture, timestamp_, &config_)) Fail();
    timestamp_ += frameMilliseconds_;
    ++frames_;
  }

  std::vector<uint8_t> Finish() override {
    TWebPBytes encoded;
    if (!WebPAnimEncoderAdd(encoder_.get(), nullptr, timestamp_, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_.get(), &encoded.Data))
      Fail();
    return SplitRuns(encoded.Data, frames_, frameMilliseconds_);
  }

 private:
  [[noreturn]] void Fail() const {
    const char* reason = WebPAnimEncoderGetError(encoder_.get());
    throw Exception(std::string("WebP encoding failed: ") + (reason ? reason : "unknown error"));
  }

  std::unique_ptr<WebPAnimEncoder, TAnimEncoderDeleter> encoder_;
  WebPConfig config_;
  int frameMilliseconds_;
  int timestamp_ = 0;
  int frames_ = 0;
};

}  // namespace

std::unique_ptr<TAnimEncoder> MakeWebPEncoder(int width, int height, int frameMilliseconds) {
  return std::make_unique<TWebPEncoder>(width, height, frameMilliseconds);
}
