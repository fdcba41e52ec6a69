// Writes the preset folders that ship beside the program: make_presets <output folder>.
//
// Matrices work on raw components (red and blue 0..31, green 0..63), so a weight moving red or
// blue into green is 512 and one moving green into red or blue is 128.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "palette/preset_file.h"
#include "platform/error.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

namespace {

using M = TColorMatrix;

// Preset 0 of every segment is the identity, so loading a file leaves the colours as they are.
inline constexpr M kOriginal = kIdentityMatrix;
// Red and blue change places: a red costume turns blue.
inline constexpr M kRedToBlue{{0, 0, 256, 0, 256, 0, 256, 0, 0}};
// Red and green change places: a red costume turns green.
inline constexpr M kRedToGreen{{0, 128, 0, 512, 0, 0, 0, 0, 256}};
// Green and blue change places.
inline constexpr M kGreenToBlue{{256, 0, 0, 0, 0, 512, 0, 128, 0}};
// Red to green, green to blue, blue to red.
inline constexpr M kRotateForward{{0, 0, 256, 512, 0, 0, 0, 128, 0}};
// Red to blue, blue to green, green to red.
inline constexpr M kRotateBackward{{0, 128, 0, 0, 0, 512, 256, 0, 0}};
// Luma weights of about 0.3, 0.59 and 0.11, green counted at half. The green row is twice the red
// one, so every output is a neutral grey, and the weights add up to a little over 1 so white stays
// white.
inline constexpr M kGrey{{78, 76, 29, 156, 152, 58, 78, 76, 29}};
// Halfway between the original colour and kGrey.
inline constexpr M kFaded{{167, 38, 14, 78, 204, 29, 39, 38, 142}};
// Sepia tone.
inline constexpr M kSepia{{101, 98, 48, 179, 176, 86, 70, 68, 34}};
inline constexpr M kWarm{{294, 0, 0, 0, 256, 0, 0, 0, 205}};
inline constexpr M kCool{{205, 0, 0, 0, 243, 0, 0, 0, 307}};
inline constexpr M kDarker{{179, 0, 0, 0, 179, 0, 0, 0, 179}};
inline constexpr M kBrighter{{333, 0, 0, 0, 333, 0, 0, 0, 333}};

struct TShippedFile {
  const char* Name;
  std::vector<PalLib> PalLibs;
};

// Segments between consecutive boundaries, each offering the same presets.
std::vector<PalLib> Segments(const std::vector<int32_t>& boundaries,
                             const std::vector<M>& presets) {
  std::vector<PalLib> libs;
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i)
    libs.push_back({boundaries[i], boundaries[i + 1] - 1, presets});
  return libs;
}

const std::vector<int32_t> kWhole{0, 256};
const std::vector<int32_t> kQuarters{0, 64, 128, 192, 256};
const std::vector<M> kSwaps{kOriginal,    kRedToBlue,     kRedToGreen,
                            kGreenToBlue, kRotateForward, kRotateBackward};
const std::vector<M> kTones{kOriginal, kWarm, kCool, kDarker, kBrighter};
const std::vector<M> kMoods{kOriginal, kGrey, kFaded, kSepia};

struct TShippedFolder {
  const char* Name;
  std::vector<TShippedFile> Files;
};

std::vector<TShippedFolder> ShippedFolders() {
  return {
      {"梦幻调色板",
       {{"四段换色.wpal", Segments(kQuarters, kSwaps)},
        {"整体换色.wpal", Segments(kWhole, kSwaps)},
        {"明暗冷暖.wpal", Segments(kWhole, kTones)}}},
      {"大话调色板",
       {{"四段冷暖.wpal", Segments(kQuarters, kTones)},
        {"整体换色.wpal", Segments(kWhole, kSwaps)},
        {"褪色怀旧.wpal", Segments(kWhole, kMoods)}}},
  };
}

void WriteFolders(const std::filesystem::path& root) {
  for (const TShippedFolder& folder : ShippedFolders()) {
    const std::filesystem::path dir = root / PathOf(folder.Name);
    std::filesystem::create_directories(dir);
    for (const TShippedFile& file : folder.Files) {
      WriteWholeFile(TextOf(dir / PathOf(file.Name)), EncodePresetFile(file.PalLibs));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_presets <output folder>\n");
    return 2;
  }
  try {
    WriteFolders(PathOf(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_presets: %s\n", e.what());
    return 1;
  }
  return 0;
}
