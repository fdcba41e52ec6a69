/*
 * Decides which candidate stage a screenshot shows by trying nearest-neighbour drawings of each
 * and comparing exact colours. The shot becomes 32-bit pixels and the area is cut to what all
 * candidate starts cover, which keeps later lookups inside the pictures. A colour pass then
 * catches blends before the search over stage, start and phase. The first full match ends that
 * search.
 */
#include "viewer/testing/scaled_stage.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <unordered_set>

namespace {

// Packs the raster's blue, green, red bytes into 0xRRGGBB, the layout ShotColour returns, so the
// two compare as plain integers.
uint32_t StageColour(const TRaster24& stage, int x, int y) {
  const uint8_t* p = stage.Pixel(x, y);
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Reads the scan line as QRgb, so the shot must already be in a 32-bit format; the mask drops the
// top byte.
uint32_t ShotColour(const QImage& shot, int x, int y) {
  return reinterpret_cast<const QRgb*>(shot.constScanLine(y))[x] & 0xFFFFFF;
}

std::string ColourText(uint32_t colour) {
  std::ostringstream out;
  out << "(" << (colour >> 16) << ", " << (colour >> 8 & 0xFF) << ", " << (colour & 0xFF) << ")";
  return out.str();
}

// The stage pixel that device pixel d samples, the stage starting at device pixel start: phase
// (below the scale's denominator) shifts where the blocks of one or more device pixels begin.
int StageIndex(int d, int start, int phase, TScale scale) {
  // At 3/2, offsets 0 to 5 give stage pixels 0, 0, 1, 2, 2, 3 with phase 0 and 0, 1, 1, 2, 3, 3
  // with phase 1.
  return (scale.Denominator * (d - start) + phase) / scale.Numerator;
}

// The device pixels where the stage may start: both neighbours of a fractional position.
std::set<int> Starts(double position) {
  // 10.5 gives 10 and 11; a whole position gives one entry, since the set drops the duplicate.
  return {static_cast<int>(std::floor(position)), static_cast<int>(std::ceil(position))};
}

}  // namespace

// The list must not be empty, and no stage may be smaller than the first, whose size bounds the
// lookups in all of them.
TStageMatch MatchScaledStage(const std::vector<const TRaster24*>& stages, const QImage& shot,
                             QPointF origin, QRect area, TScale scale) {
  const QImage image = shot.convertToFormat(QImage::Format_RGB32);
  const int width = stages.front()->Width() * scale.Numerator / scale.Denominator;
  const int height = stages.front()->Height() * scale.Numerator / scale.Denominator;
  const std::set<int> lefts = Starts(origin.x()), tops = Starts(origin.y());
  // Device pixels inside the stage whichever start and phase the drawing took.
  const QRect inside(QPoint(*lefts.rbegin(), *tops.rbegin()),
                     QPoint(*lefts.begin() + width - 1, *tops.begin() + height - 1));
  // Keeps StageIndex in range: its largest dividend, Denominator * width - 1, stays below the
  // stage width times Numerator.
  area &= inside & image.rect();
  if (area.isEmpty()) return {-1, "the area shows no part of the stage"};

  std::unordered_set<uint32_t> colours;
  for (const TRaster24* stage : stages)
    for (int y = 0; y < stage->Height(); ++y)
      for (int x = 0; x < stage->Width(); ++x) colours.insert(StageColour(*stage, x, y));
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!colours.count(ShotColour(image, x, y))) {
        std::ostringstream out;
        out << "device pixel (" << x << ", " << y << ") is " << ColourText(ShotColour(image, x, y))
            << ", a colour that no stage holds: a blend, as smoothing makes, or a gap";
        return {-1, out.str()};
      }

  // Starting at -1 lets a mismatch at the very first pixel, with matched still 0, be recorded.
  long longest = -1;
  std::string closest;
  for (int i = 0; i < static_cast<int>(stages.size()); ++i)
    for (int left : lefts)
      for (int top : tops)
        for (int phaseX = 0; phaseX < scale.Denominator; ++phaseX)
          for (int phaseY = 0; phaseY < scale.Denominator; ++phaseY) {
            long matched = 0;
            bool same = true;
            for (int y = area.top(); same && y <= area.bottom(); ++y) {
              const int stageY = StageIndex(y, top, phaseY, scale);
              for (int x = area.left(); x <= area.right(); ++x, ++matched) {
                const int stageX = StageIndex(x, left, phaseX, scale);
                const uint32_t expected = StageColour(*stages[i], stageX, stageY);
                if (ShotColour(image, x, y) == expected) continue;
                same = false;
                if (matched > longest) {
                  longest = matched;
                  std::ostringstream out;
                  out << "stage " << i << " from device (" << left << ", " << top << "), phase "
                      << phaseX << "," << phaseY << ": device pixel (" << x << ", " << y << ") is "
                      << ColourText(ShotColour(image, x, y)) << ", stage pixel (" << stageX << ", "
                      << stageY << ") is " << ColourText(expected);
                  closest = out.str();
                }
                break;
              }
            }
            if (same) return {i, ""};
          }
  return {-1, closest};
}
