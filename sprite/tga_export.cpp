#include <cstdio>

#include "platform/byte_writer.h"
#include "platform/output_file.h"
#include "platform/path_separators.h"
#include "sprite/image_names.h"
#include "sprite/tga_writer.h"
#include "sprite/was.h"
#include "sprite/was_draw.h"

std::string ImageBaseName(const std::string& fileName) {
  const int32_t dot = LastPos(".", fileName);
  const std::size_t slash = LastSeparator(fileName);
  // LastPos counts from 1, as does separator.
  const int32_t separator = slash == std::string::npos ? 0 : static_cast<int32_t>(slash) + 1;
  return dot > separator ? fileName.substr(0, static_cast<std::size_t>(dot - 1)) : fileName;
}

std::string TgaImageName(const std::string& base, int sprite, int frame) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%X%.3d.tga", static_cast<unsigned>(sprite), frame);
  return base + suffix;
}

std::string PngImageName(const std::string& base, int sprite, int frame) {
  std::string name = TgaImageName(base, sprite, frame);
  return name.replace(name.size() - 4, 4, ".png");
}

TTgaImageWriter::TTgaImageWriter(const TWasFile& document) : document_(document) {
  const int width = document.GetHeader().Width;
  const int height = document.GetHeader().Height;
  // The header's frame is not checked at load, and a forged 65535 x 65535 frame would need 16 GiB.
  if (int64_t{width} * height > kMaxImageCells) throw Exception("图片帧太大，无法导出TGA图片！");
  // Uncompressed true-colour, 32 bits a pixel with 8 alpha bits, bottom row first.
  TByteWriter out(header_);
  out.Zeros(2);  // no image id, no colour map
  out.U8(2);
  out.Zeros(9);  // colour map and origin fields
  out.U16(static_cast<uint16_t>(width));
  out.U16(static_cast<uint16_t>(height));
  out.U8(32);
  out.U8(8);
}

void TTgaImageWriter::Write(int32_t number, TOutputFile& file) {
  const TWasHeader& header = document_.GetHeader();
  file.Write(header_);
  // Made on the first image, so that a writer made only to check the frame takes no memory.
  if (scratch_.Width() != header.Width || scratch_.Height() != header.Height)
    scratch_.SetSize(header.Width, header.Height);
  DrawFrameRGBA(document_, number, header.KeyX, header.KeyY, scratch_);
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(scratch_.Width());
  for (int y = scratch_.Height() - 1; y >= 0; --y) file.Write(scratch_.ScanLine(y), rowBytes);
}

void TWasFile::ExportTga() const {
  const std::string base = ImageBaseName(FileName);
  TTgaImageWriter writer(*this);
  for (std::size_t i = 0; i < Images.size(); ++i) {
    const int sprite = static_cast<int>(i / Header.FrameCount);
    const int frame = static_cast<int>(i % Header.FrameCount);
    TOutputFile file(TgaImageName(base, sprite, frame));
    writer.Write(static_cast<int32_t>(i), file);
    file.Commit();
  }
}
