#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/entry_uses.h"
#include "sprite/was.h"

// manifest.json, written by unpack beside the images and read by pack: everything of a sprite
// file that its images do not show.

inline constexpr const char* kManifestName = "manifest.json";
// Version 2 adds the entries each image draws with; version 1 is still read.
inline constexpr int kManifestVersion = 2;

struct TManifestImage {
  std::string File;      // the image's PNG file, in the manifest's folder
  bool Missing = false;  // the slot holds no image; the fields below are unused
  int32_t KeyX = 0;
  int32_t KeyY = 0;
  // The image's rectangle on the canvas. An image without pixels may lie outside the canvas.
  int64_t X = 0;
  int64_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  // The entries the image was drawn with (DrawingEntries); none in a version 1 manifest.
  std::optional<TDrawingEntries> Entries = std::nullopt;
  friend bool operator==(const TManifestImage&, const TManifestImage&) = default;
};

struct TManifest {
  TWasHeader Header;  // Magic is always the tag
  std::vector<uint8_t> ExtraHeader;
  TPalette Palette{};
  // Every image file is CanvasWidth x CanvasHeight; the common frame's top-left sits at
  // (FrameX, FrameY) on it, and every image's key point on the frame's key point.
  int32_t CanvasWidth = 0;
  int32_t CanvasHeight = 0;
  int32_t FrameX = 0;
  int32_t FrameY = 0;
  std::vector<TManifestImage> Images;  // sprite by sprite
  // How many drawn cells of the sprite use each entry; none in a version 1 manifest, which
  // ManifestText writes back as version 1.
  std::optional<TEntryCounts> EntryUses = std::nullopt;
  friend bool operator==(const TManifest&, const TManifest&) = default;

  int32_t CanvasKeyX() const { return FrameX + Header.KeyX; }
  int32_t CanvasKeyY() const { return FrameY + Header.KeyY; }
};

// The manifest as JSON text, keys in a fixed order.
std::string ManifestText(const TManifest& manifest);

// Reads manifest text; name is the file it came from. Every field is checked: an error names the
// file and the field, and a key that one object holds twice is one. What it returns is a
// manifest that ManifestText writes back as it was read. Each key that is no field of the
// manifest gets a warning in warnings, when given.
TManifest ReadManifest(std::string_view text, const std::string& name,
                       std::vector<std::string>* warnings = nullptr);

// Reads the manifest file at path.
TManifest ReadManifestFile(const std::string& path, std::vector<std::string>* warnings = nullptr);
