#pragma once

#include <array>
#include <cstdint>

#include "raster/raster.h"
#include "sprite/was.h"

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

inline constexpr int kStageWidth = 640;
inline constexpr int kStageHeight = 480;

// Where sprites 0 to 7 are drawn: the point that receives each sprite's key point.
using TSlotPositions = std::array<TPoint, 8>;
inline constexpr TSlotPositions kSlotPositions{
    {{320, 96}, {448, 96}, {320, 224}, {448, 224}, {64, 352}, {192, 352}, {320, 352}, {448, 352}}};

// The checkerboard of the light or the dark scheme over the whole stage.
void DrawStageBackground(TRaster24& stage, bool dark);

// What lies on the background: the guide square and, for a loaded document, image 0 under the
// key cross and frame `frame` (below the frame count) of up to eight sprites, each on an X mark
// at its slot.
void DrawStageFigures(const TWasFile& document, int frame, const TSlotPositions& slots,
                      TRaster24& stage);

// The whole stage for frame number `frame` (at least 0), taken modulo the frame count: the
// viewer's composition without the viewer.
void RenderStage(const TWasFile& document, int64_t frame, bool dark, TRaster24& stage);
