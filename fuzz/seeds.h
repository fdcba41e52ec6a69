#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;
// A named seed input.
using TSeed = std::pair<std::string, Bytes>;

// Sprite files: encoder output of every row code, missing and empty images, and a table of
// malformed files (wrong tag or version, no frames, cut short, rows that overflow or leave the
// file, shared rows, trailing bytes).
std::vector<TSeed> WasSeeds();
// Preset files: one, four and five segments, reversed boundaries, none, trailing bytes, cut
// short, wrong tag.
std::vector<TSeed> PresetSeeds();
// Inputs for the encoder target, which reads any bytes as images.
std::vector<TSeed> EncoderSeeds();
// PNG files for the PNG reader: RGBA, RGB and smallest-type images, one cut short, and a bare
// signature.
std::vector<TSeed> PngSeeds();
// Unpack manifests: of a sprite with extra header bytes, missing and empty images, and one cut
// short.
std::vector<TSeed> ManifestSeeds();
