#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <string>
#include <vector>

#include "raster/raster.h"

// A display's scale as a fraction: Numerator device pixels for every Denominator logical ones.
struct TScale {
  int Numerator = 1;
  int Denominator = 1;
  double Factor() const { return static_cast<double>(Numerator) / Denominator; }
};

// Which of the stages a shot shows, or why none.
struct TStageMatch {
  int Stage = -1;
  std::string Difference;
};

// Finds the stage that the device pixels of `shot` inside `area` show, its top-left corner at
// device point `origin`, enlarged by `scale` with nearest-neighbour sampling: every stage pixel
// covers a block of floor or ceil of the scale in device pixels each way, in the pattern of one
// sampling phase. Otherwise names a colour that none of the stages holds (a blend, as smoothing
// makes), or the first pixel that differs from the stage and phase that match longest.
TStageMatch MatchScaledStage(const std::vector<const TRaster24*>& stages, const QImage& shot,
                             QPointF origin, QRect area, TScale scale);
