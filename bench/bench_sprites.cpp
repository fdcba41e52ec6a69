#include "bench/bench_sprites.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/output_file.h"

namespace {

constexpr int kDirections = 8;
constexpr int kRampLength = 32;
constexpr int kRamps = 8;
constexpr double kPi = std::numbers::pi;

// Eight ramps of 32 shades, dark to light, each from a hue of its own.
TPalette FigurePalette(std::mt19937& random) {
  std::uniform_real_distribution<double> channel(0.15, 0.95);
  TPalette palette{};
  for (int ramp = 0; ramp < kRamps; ++ramp) {
    const double hue[3] = {channel(random), channel(random), channel(random)};
    for (int shade = 0; shade < kRampLength; ++shade) {
      const double t = shade / double(kRampLength - 1);
      int value[3];
      for (int k = 0; k < 3; ++k)
        value[k] =
            static_cast<int>(std::lround(31 * (t < 0.8 ? 0.05 + (hue[k] - 0.05) * t / 0.8
                                                       : hue[k] + (1 - hue[k]) * (t - 0.8) / 0.2)));
      palette[ramp * kRampLength + shade] = MakeRgb565(value[0], 2 * value[1], value[2]);
    }
  }
  return palette;
}

// An ellipse standing for one part of the figure, drawn from one ramp.
struct TPart {
  double X, Y, RadiusX, RadiusY;
  int Ramp;
  double Depth;  // nearer parts cover farther ones
};

// Signed distance in pixels from the ellipse's edge (negative inside), near enough for an
// anti-aliased edge, and the part's brightness at the point.
double Distance(const TPart& part, double x, double y) {
  const double u = (x - part.X) / part.RadiusX, v = (y - part.Y) / part.RadiusY;
  return (std::sqrt(u * u + v * v) - 1) * std::min(part.RadiusX, part.RadiusY);
}
double Light(const TPart& part, double x, double y) {
  const double u = (x - part.X) / part.RadiusX, v = (y - part.Y) / part.RadiusY;
  const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
  return std::clamp(0.15 + 0.85 * (-0.5 * u - 0.6 * v + 0.62 * z), 0.0, 0.999);
}

// The parts of frame f of the walk facing direction d, in a square of side size around (0, 0),
// feet at y = size * 0.4.
std::vector<TPart> Pose(double size, int d, int f, int frames, const double (&build)[3]) {
  const double facing = d * 2 * kPi / kDirections;
  const double side = std::cos(facing);   // 1 seen from the side, 0 from the front or back
  const double front = std::sin(facing);  // which limbs are nearer
  const double swing = std::sin(2 * kPi * f / frames);
  const double bob = 0.02 * size * std::abs(swing);
  const double s = size / 100;
  std::vector<TPart> parts = {
      {0, -26 * s - bob, 11 * s * build[0], 12 * s, 0, 0.5},                             // head
      {0, -4 * s - bob, (9 + 5 * (1 - std::abs(side))) * s * build[1], 17 * s, 1, 0.4},  // body
      {0, 8 * s - bob, 11 * s * build[1], 5 * s, 2, 0.45},                               // belt
  };
  for (int limb = -1; limb <= 1; limb += 2) {
    const double reach = limb * swing * side * 9 * s;
    const double spread = limb * (1 - std::abs(side)) * 7 * s;
    const double depth = 0.4 + 0.2 * limb * front;
    parts.push_back({spread + reach, 26 * s, 4.5 * s * build[2], 14 * s, 3, depth});        // leg
    parts.push_back({spread * 1.8 - reach, -4 * s - bob, 4 * s, 12 * s, 0, depth + 0.05});  // arm
  }
  return parts;
}

TWasImage Render(const TFigureShape& shape, int d, int f, const double (&build)[3]) {
  const int size = shape.Size;
  const std::vector<TPart> parts = Pose(size, d, f, shape.Frames, build);
  TWasImage image{size / 2, size * 9 / 10, size, size, {}};
  image.Cells.resize(static_cast<std::size_t>(size) * size);
  const double shadowY = size * 0.4, shadowX = size * 0.28, shadowH = size * 0.06;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      const double x = px + 0.5 - size / 2.0, y = py + 0.5 - size / 2.0;
      const TPart* nearest = nullptr;
      double coverage = 0;
      for (const TPart& part : parts) {
        const double c = std::clamp(0.5 - Distance(part, x, y), 0.0, 1.0);
        if (c > 0 && (nearest == nullptr || part.Depth > nearest->Depth ||
                      (c > coverage && part.Depth == nearest->Depth)))
          nearest = &part;
        coverage = std::max(coverage, c);
      }
      TWasCell& cell = image.Cells[static_cast<std::size_t>(py) * size + px];
      if (nearest != nullptr) {
        const int shade = static_cast<int>(Light(*nearest, x, y) * kRampLength);
        // Edges in quarters of coverage, as sprite artists draw them.
        const int alpha = 8 * std::max(1, static_cast<int>(std::lround(coverage * 4)));
        cell = {static_cast<uint8_t>(alpha),
                static_cast<uint8_t>(nearest->Ramp * kRampLength + shade)};
        continue;
      }
      const double u = x / shadowX, v = (y - shadowY) / shadowH;
      const double r = u * u + v * v;
      if (r < 1) cell = {static_cast<uint8_t>(r < 0.6 ? 12 : 6), kRamps * kRampLength - 32};
    }
  return image;
}

}  // namespace

TWasSource FigureSprite(const TFigureShape& shape) {
  std::mt19937 random(static_cast<unsigned>(shape.Seed));
  std::uniform_real_distribution<double> stature(0.85, 1.2);
  const double build[3] = {stature(random), stature(random), stature(random)};
  TWasSource source;
  source.Palette = FigurePalette(random);
  source.Header = MakeWasHeader(kDirections, shape.Frames, shape.Size, shape.Size, shape.Size / 2,
                                shape.Size * 9 / 10);
  for (int d = 0; d < kDirections; ++d)
    for (int f = 0; f < shape.Frames; ++f) source.Images.push_back(Render(shape, d, f, build));
  return source;
}

void WriteSprite(const std::string& path, const TWasSource& source) {
  WriteWholeFile(path, EncodeWas(source));
}
