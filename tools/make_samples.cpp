// Writes the sample sprites into the folder given as the only argument:
//   gem_8x8.was  8 directions x 8 frames of a spinning, faceted gem, one colour ramp a direction
//   single.was   1 sprite x 1 frame: a shaded ball
//   ring_12.was  12 sprites x 4 frames of a ring with a turning notch
// The palette holds eight ramps of 32 shades, dark to light, so that recolouring is easy to see.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "sprite/was_encoder.h"

namespace {

constexpr int kRampLength = 32;
constexpr int kSupersample = 4;  // 4 x 4 samples a pixel: coverage in 16ths, alpha in 32nds
constexpr double kPi = std::numbers::pi;

// Eight hues (red, green, blue in 0..1) for the ramps.
constexpr double kHues[8][3] = {{0.95, 0.20, 0.20}, {0.95, 0.55, 0.15}, {0.95, 0.85, 0.20},
                                {0.30, 0.85, 0.25}, {0.20, 0.80, 0.85}, {0.25, 0.40, 0.95},
                                {0.65, 0.30, 0.90}, {0.95, 0.40, 0.70}};

TPalette RampPalette() {
  TPalette palette{};
  for (int ramp = 0; ramp < 8; ++ramp)
    for (int shade = 0; shade < kRampLength; ++shade) {
      // Dark to the full hue over the first three quarters, then toward white.
      const double t = shade / double(kRampLength - 1);
      double rgb[3];
      for (int k = 0; k < 3; ++k) {
        const double hue = kHues[ramp][k];
        rgb[k] = t < 0.75 ? 0.08 + (hue - 0.08) * t / 0.75 : hue + (1 - hue) * (t - 0.75) / 0.25;
      }
      const auto r5 = static_cast<RGB565>(std::lround(rgb[0] * 31));
      const auto g6 = static_cast<RGB565>(std::lround(rgb[1] * 63));
      const auto b5 = static_cast<RGB565>(std::lround(rgb[2] * 31));
      palette[ramp * kRampLength + shade] = static_cast<RGB565>(r5 << 11 | g6 << 5 | b5);
    }
  return palette;
}

// What a shape says about a point: inside or not, and its brightness (0..1) there.
struct TSample {
  bool inside = false;
  double light = 0;
};
using TShape = std::function<TSample(double x, double y)>;

// Renders shape over a size x size square centred on the origin, one unit a pixel, with an
// anti-aliased edge, using ramp; a soft shadow ellipse lies under the shape. The image is cut to
// the cells that are not transparent and keyed at the point below the centre.
TWasImage Render(const TShape& shape, int size, int ramp, double shadowY) {
  TWasImage full{size / 2, size / 2 + static_cast<int>(shadowY), size, size, {}};
  full.Cells.resize(static_cast<std::size_t>(size) * size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      int covered = 0;
      double light = 0;
      for (int sy = 0; sy < kSupersample; ++sy)
        for (int sx = 0; sx < kSupersample; ++sx) {
          const double x = px - size / 2.0 + (sx + 0.5) / kSupersample;
          const double y = py - size / 2.0 + (sy + 0.5) / kSupersample;
          const TSample s = shape(x, y);
          if (s.inside) {
            ++covered;
            light += s.light;
          }
        }
      TWasCell& cell = full.Cells[static_cast<std::size_t>(py) * size + px];
      if (covered > 0) {
        const int shade =
            std::clamp(static_cast<int>(light / covered * kRampLength), 0, kRampLength - 1);
        cell = {static_cast<uint8_t>(covered * 32 / (kSupersample * kSupersample)),
                static_cast<uint8_t>(ramp * kRampLength + shade)};
        continue;
      }
      // Shadow: an ellipse of fading partial coverage at the key point.
      const double ex = (px - size / 2.0) / (size * 0.3), ey = (py - size / 2.0 - shadowY) / 6.0;
      const double d = ex * ex + ey * ey;
      if (d < 1) cell = {static_cast<uint8_t>(1 + 11 * (1 - d)), static_cast<uint8_t>(ramp * 32)};
    }

  int left = size, top = size, right = -1, bottom = -1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (full.Cells[static_cast<std::size_t>(y) * size + x].Alpha != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  TWasImage cut{full.KeyX - left, full.KeyY - top, right - left + 1, bottom - top + 1, {}};
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      cut.Cells.push_back(full.Cells[static_cast<std::size_t>(y) * size + x]);
  return cut;
}

// A gem of eight facets around a table, turned by angle, lit from the upper left.
TShape Gem(double radius, double angle) {
  return [=](double x, double y) -> TSample {
    const double r = std::hypot(x, y);
    const double a = std::atan2(y, x) - angle;
    const double facet = std::floor(a / (kPi / 4));
    const double mid = (facet + 0.5) * (kPi / 4);
    // The outline is the octagon through eight points on the circle.
    const double edge = radius * std::cos(kPi / 8) / std::cos(a - mid);
    if (r > edge) return {};
    const double lightAngle = -3 * kPi / 4 - angle;
    if (r < edge * 0.45) return {true, 0.55 + 0.4 * std::cos(angle * 2)};  // table
    const double facing = std::cos(mid - lightAngle);
    return {true, std::clamp(0.5 + 0.45 * facing + 0.1 * (1 - r / edge), 0.0, 0.99)};
  };
}

TShape Ball(double radius) {
  return [=](double x, double y) -> TSample {
    const double r2 = (x * x + y * y) / (radius * radius);
    if (r2 > 1) return {};
    const double z = std::sqrt(1 - r2);
    const double lit = (-x / radius - y / radius + z * 1.4) / std::sqrt(3.96);
    return {true, std::clamp(0.1 + 0.9 * lit, 0.0, 0.99)};
  };
}

TShape Ring(double outer, double inner, double notch) {
  return [=](double x, double y) -> TSample {
    const double r = std::hypot(x, y);
    if (r > outer || r < inner) return {};
    const double a = std::remainder(std::atan2(y, x) - notch, 2 * kPi);
    if (std::abs(a) < 0.35) return {};
    const double across = (r - inner) / (outer - inner);  // 0 inside edge, 1 outside edge
    return {true,
            std::clamp(0.3 + 0.6 * std::sin(across * kPi) * (0.7 - 0.3 * y / outer), 0.0, 0.99)};
  };
}

void Write(const std::string& folder, const std::string& name, int sprites, int frames,
           const std::function<TWasImage(int sprite, int frame)>& image) {
  TWasSource source;
  source.Palette = RampPalette();
  int width = 0, height = 0, keyX = 0, keyY = 0;
  for (int s = 0; s < sprites; ++s)
    for (int f = 0; f < frames; ++f) {
      TWasImage img = image(s, f);
      keyX = std::max(keyX, img.KeyX);
      keyY = std::max(keyY, img.KeyY);
      width = std::max(width, img.Width - img.KeyX);
      height = std::max(height, img.Height - img.KeyY);
      source.Images.push_back(std::move(img));
    }
  source.Header = MakeWasHeader(sprites, frames, keyX + width, keyY + height, keyX, keyY);
  WriteWholeFile(folder + kPathSeparator + name, EncodeWas(source));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples <folder>\n");
    return 2;
  }
  try {
    const std::string folder = argv[1];
    Write(folder, "gem_8x8.was", 8, 8,
          [](int s, int f) { return Render(Gem(60, f * kPi / 16 + s * kPi / 32), 140, s, 58); });
    Write(folder, "single.was", 1, 1, [](int, int) { return Render(Ball(50), 120, 5, 52); });
    Write(folder, "ring_12.was", 12, 4, [](int s, int f) {
      return Render(Ring(44, 28, s * kPi / 6 + f * kPi / 8), 100, s % 8, 46);
    });
  } catch (const Exception& error) {
    std::fprintf(stderr, "make_samples: %s\n", error.what());
    return 1;
  }
  return 0;
}
