/*
 * Turns whole pictures into the rectangles that change, then picks the shortest code for each. The
 * planner runs one frame behind: Add first settles the pending frame, whose disposal depends on
 * the new picture, then moves canvas_ on to what that frame leaves and measures the new picture
 * against it. Finish plans the frame still pending, with nothing to clear after it. CodeGifFrame
 * works on a planned frame alone and needs no planner state.
 */
#include "codecs/gif_frame_plan.h"

#include <algorithm>

#include "codecs/gif_lzw.h"

namespace {

// Grows a box to hold pixels; empty until the first.
struct TGrowingBox {
  // X1 below X0 means empty, so the first pixel must set all four sides instead of widening them.
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
  void Add(int x, int y) {
    if (X1 < X0) {
      X0 = X1 = x;
      Y0 = Y1 = y;
      return;
    }
    X0 = std::min(X0, x);
    X1 = std::max(X1, x);
    Y0 = std::min(Y0, y);
    Y1 = std::max(Y1, y);
  }
  void Add(const TBox& r) {
    if (r.Empty()) return;
    Add(static_cast<int>(r.X), static_cast<int>(r.Y));
    Add(static_cast<int>(r.X + r.Width - 1), static_cast<int>(r.Y + r.Height - 1));
  }
  TBox Rect() const {
    if (X1 < X0) return {};
    return {X0, Y0, X1 - X0 + 1, Y1 - Y0 + 1};
  }
};

}  // namespace

TGifFramePlanner::TGifFramePlanner(int width, int height)
    : width_(width), height_(height), canvas_(static_cast<std::size_t>(width) * height) {}

std::optional<TGifPlannedFrame> TGifFramePlanner::Add(std::vector<uint32_t> shown,
                                                      std::vector<uint8_t> indices) {
  std::optional<TGifPlannedFrame> done;
  if (pending_) {
    // Pixels the pending frame shows that this one leaves transparent.
    TGrowingBox cleared;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        if (pending_->Shown[i] != 0 && shown[i] == 0) cleared.Add(x, y);
      }
    const bool restore = !cleared.Rect().Empty();
    if (restore) {
      // The rectangle must still cover the frame's own change: with a change at (3, 1) and a pixel
      // to clear at (0, 0), it becomes 4 x 2 from (0, 0).
      cleared.Add(pending_->Rect);
      pending_->Rect = cleared.Rect();
    }
    // Plan compares with canvas_ as it was before the pending frame, so it must run before the
    // canvas moves on.
    done = Plan(*pending_, restore);
    canvas_ = std::move(pending_->Shown);
    if (restore) {
      const TBox& r = pending_->Rect;
      for (int64_t y = r.Y; y < r.Y + r.Height; ++y)
        std::fill_n(canvas_.begin() + y * width_ + r.X, r.Width, 0);
    }
  }
  TGrowingBox changed;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      // Pixels the restore cleared differ here too, so this frame draws them again where it shows
      // them.
      if (canvas_[i] != shown[i]) changed.Add(x, y);
    }
  TBox rect = changed.Rect();
  if (rect.Empty()) rect = {0, 0, 1, 1};
  pending_ = TPending{std::move(shown), std::move(indices), rect};
  return done;
}

std::optional<TGifPlannedFrame> TGifFramePlanner::Finish() {
  if (!pending_) return std::nullopt;
  TGifPlannedFrame last = Plan(*pending_, false);
  pending_.reset();
  return last;
}

TGifPlannedFrame TGifFramePlanner::Plan(const TPending& frame, bool restore) const {
  const TBox& r = frame.Rect;
  TGifPlannedFrame planned{r, restore, {}, {}};
  planned.Indices.reserve(static_cast<std::size_t>(r.Width * r.Height));
  planned.Unchanged.reserve(planned.Indices.capacity());
  for (int64_t y = r.Y; y < r.Y + r.Height; ++y)
    for (int64_t x = r.X; x < r.X + r.Width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      // A transparent pixel leaves the canvas, which is transparent there too.
      planned.Indices.push_back(frame.Indices[i]);
      // Index 0 is left out because it already leaves the canvas alone.
      planned.Unchanged.push_back(frame.Indices[i] != 0 && canvas_[i] == frame.Shown[i]);
    }
  return planned;
}

TGifFrameCode CodeGifFrame(const TGifPlannedFrame& frame) {
  const int codeSize = GifLzwCodeSize(frame.Indices);
  TGifFrameCode best{codeSize, GifLzwEncode(frame.Indices, codeSize)};
  if (std::none_of(frame.Unchanged.begin(), frame.Unchanged.end(), [](bool u) { return u; }))
    return best;
  // Only a strictly shorter code replaces the best, so a tie keeps the earlier one.
  auto keep = [&best](TGifFrameCode code) {
    if (code.Bytes.size() < best.Bytes.size()) best = std::move(code);
  };
  keep({codeSize, GifLzwEncode(frame.Indices, codeSize, frame.Unchanged)});
  std::vector<uint8_t> left = frame.Indices;
  for (std::size_t i = 0; i < left.size(); ++i)
    if (frame.Unchanged[i]) left[i] = 0;
  // Zeroing can lower the code size: indices 9 and 1 need 4 bits, but 2 once the 9 is left as it
  // was.
  const int leftCodeSize = GifLzwCodeSize(left);
  keep({leftCodeSize, GifLzwEncode(left, leftCodeSize)});
  return best;
}
