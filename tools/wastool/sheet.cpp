/*
 * Writes a sprite document as one PNG sheet without holding the whole picture. ExportSheet checks
 * the size, renders every image once to gather the colours, then lets the PNG writer pull rows
 * from TSheetRows, which renders the images a second time, one band of sprites at a time. Both
 * passes spread the images over the workers of parts.
 */
#include "tools/wastool/sheet.h"

#include <cstring>
#include <vector>

#include "platform/output_file.h"
#include "tools/wastool/frames.h"
#include "tools/wastool/png_writer.h"

namespace {

// The colours of every image on the common frame, gathered image by image on the workers.
TPngColours SheetColours(const TWasFile& document, const TFileParts& parts) {
  const std::size_t count = document.GetImages().size();
  std::vector<TPngColours> perImage(count);
  TPngColours colours;
  RunOrdered(
      count, parts.Jobs,
      [&](std::size_t n) {
        TRaster32 frame;
        PrepareFrame(document, 1, frame);
        RenderFrame(document, static_cast<int>(n), frame);
        perImage[n].Add(frame);
      },
      [&](std::size_t n) {
        colours.Merge(perImage[n]);
        // Dropping each image's colours once they are merged keeps the memory from growing with
        // the number of images.
        perImage[n] = {};
      },
      [](std::size_t) {});
  return colours;
}

// Draws the frames of sprite side by side into band, on the workers.
void DrawBand(const TWasFile& document, int sprite, const TFileParts& parts, TRaster32& band) {
  const int frames = document.GetFrameCount();
  const int width = document.GetHeader().Width;
  RunOrdered(
      static_cast<std::size_t>(frames), parts.Jobs,
      [&](std::size_t f) {
        TRaster32 frame;
        PrepareFrame(document, 1, frame);
        // Images are numbered sprite by sprite: with 4 frames, frame 1 of sprite 2 is image 9.
        // Each worker writes its own columns of the band, so no lock is needed.
        RenderFrame(document, sprite * frames + static_cast<int>(f), frame);
        const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
        for (int y = 0; y < frame.Height(); ++y)
          std::memcpy(band.Pixel(static_cast<int>(f) * width, y), frame.ScanLine(y), rowBytes);
      },
      [](std::size_t) {}, [](std::size_t) {});
}

// The sheet's rows in order, drawn one row of sprites (a band) at a time.
class TSheetRows {
 public:
  TSheetRows(const TWasFile& document, int scale, const TFileParts& parts)
      : document_(document), scale_(scale), parts_(parts) {
    const TWasHeader& header = document.GetHeader();
    band_.SetSize(header.Width * document.GetFrameCount(), header.Height);
    scaledRow_.resize(4 * static_cast<std::size_t>(band_.Width()) * scale);
  }

  int Width() const { return band_.Width() * scale_; }
  int Height() const { return band_.Height() * document_.GetSpriteCount() * scale_; }

  // With a band height of 4 and a scale of 3, y = 13 is sheet row 4, which is row 0 of sprite 1.
  // The pointer returned is good until the next call, which may redraw the band or the enlarged
  // row. Asking out of order stays correct but draws bands again.
  const uint8_t* Row(int y) {
    const int sheetY = y / scale_;
    const int sprite = sheetY / band_.Height();
    if (sprite != bandSprite_) {
      DrawBand(document_, sprite, parts_, band_);
      bandSprite_ = sprite;
      const auto frames = static_cast<std::size_t>(document_.GetFrameCount());
      if (parts_.Progress) parts_.Progress((sprite + 1) * frames, document_.GetImages().size());
    }
    const uint8_t* row = band_.ScanLine(sheetY % band_.Height());
    if (scale_ == 1) return row;
    // A sheet row is enlarged once and then given out scale times.
    if (sheetY != scaledY_) ScaleRow<4>(row, band_.Width(), scale_, scaledRow_.data());
    scaledY_ = sheetY;
    return scaledRow_.data();
  }

 private:
  const TWasFile& document_;
  int scale_;
  const TFileParts& parts_;
  TRaster32 band_;
  int bandSprite_ = -1;
  std::vector<uint8_t> scaledRow_;
  int scaledY_ = -1;
};

}  // namespace

void ExportSheet(const TWasFile& document, const std::string& path, int scale,
                 const TFileParts& parts) {
  TRaster32 frame;
  PrepareFrame(document, 1, frame);
  // The products are taken in 64 bits and checked before the band is sized in int and before the
  // output file is opened.
  CheckOutputSize(int64_t{frame.Width()} * document.GetFrameCount() * scale,
                  int64_t{frame.Height()} * document.GetSpriteCount() * scale, "the sheet");
  const TPngColours colours = SheetColours(document, parts);
  TSheetRows sheet(document, scale, parts);
  TOutputFile file(path);
  WritePng({sheet.Width(), sheet.Height(), 4, [&](int y) { return sheet.Row(y); }}, colours,
           [&](std::span<const uint8_t> bytes) { file.Write(bytes); });
  // Committing last lets the file take its name only when the PNG is complete.
  file.Commit();
}
