/*
 * Keeps the command-line options of the ten commands and of the tool itself as constant data, with
 * help text in English and Chinese. Small constexpr functions build the options that several
 * commands share, and one array per command puts its options in the order in which help lists
 * them. Each table then ties a command's word to a span over its array, and AllOptionTables
 * gathers pointers to the tables. Spans and string views refer to this data without copying it, so
 * the arrays stand at namespace scope and last for the whole run. The initializers are constant
 * expressions, so no call has to come first.
 */
#include "tools/wastool/option_tables.h"

#include <array>

namespace {

// The placeholder is the same letter in both languages. Its English text must not be empty,
// because TOption::TakesValue tells an option with a value from a flag by that text.
constexpr TText kNumber{"N", "N"};

// The caller passes the help because the unit of work differs: files for info and recolor, images
// for tga and png, frames for anim. Default stays empty because the number depends on the machine.
// HelpOf therefore adds nothing, and each text has to state "default: one per core" itself.
// Designated initializers must follow the order of TOption's fields, so Help comes last.
constexpr TOption Jobs(TText help) {
  return {.Name = "--jobs", .Alias = "-j", .Argument = kNumber, .Help = help};
}
// Shared by anim, stage, recolor and pack. It has no Default, so help shows none; the text passed
// in says what kind of file OUT is and, for anim and stage, which endings choose the format.
constexpr TOption Output(TText help) {
  return {.Name = "--output", .Alias = "-o", .Argument = {"OUT", "输出"}, .Help = help};
}
// With neither Argument nor Values set, TakesValue is false, which makes this a flag. The help
// differs by command because what gets replaced differs: an output file, or the contents of an
// earlier unpack.
constexpr TOption Force(TText help) { return {.Name = "--force", .Help = help}; }

// Copied into the png, anim and stage arrays, so a change here reaches all three. HelpOf appends
// the default, which gives "enlarge K times, 1 to 16, repeating pixels (default: 1)"; writing the
// default into Help as well would show it twice. TOption has no field for a range, so the limits 1
// to 16 are only words here and have to agree with the code that reads the value.
constexpr TOption kScale{.Name = "--scale",
                         .Argument = {"K", "K"},
                         .Default = "1",
                         .Help = {"enlarge K times, 1 to 16, repeating pixels",
                                  "放大到 K 倍，K 为 1 到 16，像素直接重复，不做平滑"}};

// The workers of tga and png, which share out the images of a file too.
constexpr TText kImageWorkers{
    "workers (default: one per core); with fewer files than workers, the images of a file are "
    "shared out too, with the same files as one worker",
    "工作线程数（默认每个核心一个）；文件比线程少时，同一文件的图片也分给各线程处理，"
    "写出的文件与只用一个线程时相同"};

// The element type and the length are deduced from the initializers, so an option can be added
// without touching a count. Deduction needs typed elements, which is why each entry is spelled
// TOption{...} or comes from a function that returns one; a bare brace list would not compile.
constexpr std::array kInfoOptions{
    TOption{.Name = "--json",
            .Help = {"one JSON array with an object per file (an invalid file gets \"error\")",
                     "输出一个 JSON 数组，每个文件一个对象（无效的文件带有 \"error\" 字段）"}},
    TOption{.Name = "--images",
            .Help = {"also each image's key point and size", "同时列出每张图片的关键点和大小"}},
    Jobs({"files processed at once (default: one per core)",
          "同时处理的文件数（默认每个核心一个）"}),
};

// Even a single option goes into an array, so that the table can take a span over it like the
// others.
constexpr std::array kTgaOptions{Jobs(kImageWorkers)};

// TOption::Values is a span over this array, so the array must outlive the option and be declared
// before kPngOptions. ArgumentOf shows the words in this order, as "aseprite|atlas". The option's
// Default is separate text and has to be kept equal to one of them.
constexpr std::array<std::string_view, 2> kDataFormats{"aseprite", "atlas"};

// Several options here count only together with others: --data, --trim, --anchor-cells, --padding
// and --max-size go with --sheet, while --data-format and --name go with --data. TOption cannot
// express such a dependency, so each help text opens with it or names it early; keep that when
// adding one. Defaults are text as the user would type it, so "0" for --padding and "4096" for
// --max-size are strings, not numbers.
constexpr std::array kPngOptions{
    TOption{.Name = "--out",
            .Argument = {"DIR", "目录"},
            .Help = {"write into DIR (keeping the layout below a folder argument) instead of "
                     "beside each sprite file",
                     "写到这个目录中（保留文件夹参数下面的目录结构），而不是写在每个精灵文件旁边"}},
    TOption{.Name = "--sheet",
            .Help = {"one PNG a file instead (hero.png): sprites as rows, frames as columns",
                     "改为每个文件只写一张 PNG（hero.png）：每个精灵一行，每帧一列"}},
    TOption{.Name = "--data",
            .Argument = {"FILE", "文件"},
            .Help = {"with --sheet and one sprite file: also write FILE, the sheet described in "
                     "JSON that game engines read; the sheet and FILE take their names only once "
                     "both are complete",
                     "与 --sheet 一起使用，且只给一个精灵文件时：另外写出这个 JSON 文件，"
                     "描述图集的内容，供游戏引擎读取；图集和它都写完后才换成正式的文件名"}},
    TOption{.Name = "--data-format",
            .Values = kDataFormats,
            .Default = "aseprite",
            .Help = {"with --data, the form of the data file: \"aseprite\", the \"json-array\" "
                     "that Aseprite writes, for Phaser's load.aseprite and melonJS; \"atlas\", "
                     "TexturePacker's \"json-hash\" form with animations, for Phaser's "
                     "load.atlas and PixiJS's Assets.load. Both hold the animations for "
                     "Phaser's load.animation",
                     "与 --data 一起使用，指定数据文件的格式：aseprite 是 Aseprite 所写的 "
                     "\"json-array\" 格式，供 Phaser 的 load.aseprite 和 melonJS 使用；"
                     "atlas 是 TexturePacker 带 animations 的 \"json-hash\" 格式，供 Phaser 的 "
                     "load.atlas 和 PixiJS 的 Assets.load 使用。两种格式都带有供 Phaser 的 "
                     "load.animation 读取的动画"}},
    TOption{.Name = "--name",
            .Argument = {"PREFIX", "前缀"},
            .Help = {"with --data: start the names of the sheet's texture, animations and atlas "
                     "frames with PREFIX instead of the sprite file's name, so that two files of "
                     "one name can share a game",
                     "与 --data 一起使用：图集的纹理、动画和 atlas 帧的名字以这个前缀开头，"
                     "而不是精灵文件的名字，这样同名的两个文件也能放进同一个游戏"}},
    TOption{.Name = "--trim",
            .Help = {"with --sheet: cut each cell to the image's drawn pixels (an image with none "
                     "keeps a 1 x 1 transparent cell); rows stay one sprite each",
                     "与 --sheet 一起使用：把每个格子裁到图片实际画出的像素"
                     "（什么都没画的图片保留一个 1 x 1 的透明格子）；每行仍然只放一个精灵"}},
    TOption{.Name = "--anchor-cells",
            .Help = {"with --sheet: lay out every cell (trimmed ones too) with the key point at "
                     "its centre, for engines that put a frame's centre at the sprite's position "
                     "and read no pivot; cells grow to twice the key point's farthest distance "
                     "from their edges",
                     "与 --sheet 一起使用：每个格子（包括裁过的）都以关键点为中心排布，"
                     "供那些把帧的中心放在精灵位置、不读取 pivot 的引擎使用；"
                     "格子会扩大到关键点离其边缘最远距离的两倍"}},
    TOption{.Name = "--padding",
            .Argument = kNumber,
            .Default = "0",
            .Help = {"with --sheet: N transparent pixels between cells, 0 to 64",
                     "与 --sheet 一起使用：格子之间留出 N 个透明像素，N 为 0 到 64"}},
    TOption{
        .Name = "--max-size",
        .Argument = kNumber,
        .Default = "4096",
        .Help = {"with --sheet: no page wider or taller than N pixels, 0 for no limit. A "
                 "sprite's cells wrap onto more rows where a row would be wider, and the "
                 "sprites go on onto further pages where a page would be taller; a sprite "
                 "never spans two pages, and one that does not fit a page is an error that "
                 "names it. The default is what many phones' GPUs can hold",
                 "与 --sheet 一起使用：每页的宽和高都不超过 N 像素，0 表示不限制。"
                 "一行放不下时，精灵的格子接着排到下一行；一页放不下时，后面的精灵接着排到下一页。"
                 "一个精灵不会分在两页上，一页放不下的精灵会报错并指明是哪一个。"
                 "默认值是许多手机的 GPU 能支持的最大纹理尺寸"}},
    kScale,
    Jobs(kImageWorkers),
};

// --sprite takes a number or the word "all", so it uses Argument; Values would say that only the
// listed words are accepted. --bg has no Default on purpose of its meaning: leaving it out is a
// state of its own, in which pixels of alpha 0 stay transparent, and no colour could stand for
// that.
constexpr std::array kAnimOptions{
    TOption{.Name = "--sprite",
            .Argument = {"S", "S"},
            .Default = "0",
            .Help = {"the sprite, or \"all\" for one file a sprite, named after OUT with the "
                     "sprite in hexadecimal: walk.gif gives walk0.gif, walk1.gif ...",
                     "要写的精灵；给 all 时每个精灵写一个文件，文件名是在输出文件名后加上"
                     "十六进制的精灵号：walk.gif 得到 walk0.gif、walk1.gif……"}},
    kScale,
    TOption{.Name = "--bg",
            .Argument = {"RRGGBB", "RRGGBB"},
            .Help = {"blend over this colour, as the viewer's stage does; without it, pixels of "
                     "alpha 0 stay transparent (and in a GIF, all others are opaque)",
                     "像查看器的舞台那样，把图片混合到这种颜色上；不给出时，alpha 为 0 "
                     "的像素保持透明（在 GIF 中，其余像素都不透明）"}},
    Jobs({"workers for the frames (and, with --sprite all, the sprites) of the file (default: "
          "one per core)",
          "处理这个文件各帧（给出 --sprite all 时还有各个精灵）的工作线程数（默认每个核心一个）"}),
    Output({"the animation to write: lossless WebP when OUT ends in .webp, GIF when it ends in "
            ".gif",
            "要写的动画文件：以 .webp 结尾时写无损 WebP，以 .gif 结尾时写 GIF"}),
};

// By the help, --frame wraps round instead of failing when a sprite is shorter: frame 10 of a
// sprite with 8 frames shows frame 2, since 10 modulo 8 is 2. There is no --jobs here, unlike for
// anim.
constexpr std::array kStageOptions{
    TOption{.Name = "--frame",
            .Argument = kNumber,
            .Default = "0",
            .Help = {"the frame every sprite shows, taken modulo the frame count",
                     "每个精灵显示的帧，按帧数取模"}},
    TOption{.Name = "--dark", .Help = {"the dark checkerboard", "使用深色棋盘格"}},
    kScale,
    Output({"the picture to write: PNG when OUT ends in .png, binary PPM when it ends in .ppm",
            "要写的图片：以 .png 结尾时写 PNG，以 .ppm 结尾时写二进制 PPM"}),
};

// The output is named OUT.png in the help and is not an option here, so this array has no Output
// entry. The limits 1 to 4096 for --size are stated once in each language; change both texts
// together.
constexpr std::array kThumbnailOptions{
    TOption{.Name = "--size",
            .Argument = kNumber,
            .Default = "256",
            .Help = {"the thumbnail's longer side at most N pixels, 1 to 4096 (file managers ask "
                     "for 128, 256, 512 or 1024)",
                     "缩略图较长的一边最多 N 像素，N 为 1 到 4096（文件管理器要的是 128、256、"
                     "512 或 1024）"}},
    TOption{.Name = "--in-place",
            .Help = {"write the PNG into the file OUT.png itself once it is complete, instead of "
                     "a new file taking its name, for a program that made OUT.png and reads it "
                     "back through the file it holds open (Thunar's thumbnail service); without "
                     "a file OUT.png, one is made",
                     "PNG 全部生成后，直接写进已有的“输出.png”文件本身，而不是换上一个同名的"
                     "新文件；供自己先建好这个文件、再通过一直打开着的文件读回结果的程序使用"
                     "（Thunar 的缩略图服务）；没有这个文件时照常新建"}},
};

// The wording for pack, whose output is one file. Recolor passes its own text to Output, because
// its OUT may also be a folder.
constexpr TText kSpriteFileOutput{"the sprite file to write", "要写的精灵文件"};

// The two-part value of --pick is shown only through its placeholder: 2:1 picks preset 1 for
// segment 2, which are the second preset and the third segment, as both count from 0. That the
// option may be repeated is also said in the help alone, since TOption has no field for it.
constexpr std::array kRecolorOptions{
    TOption{.Name = "--preset",
            .Argument = {"FILE.wpal", "文件.wpal"},
            .Help = {"the .wpal preset file; a relative path that names no file from here is "
                     "looked up beside the program, then in the installed data folder, so "
                     "--preset 梦幻调色板/四段换色.wpal works from any folder",
                     "预设文件（.wpal）；相对路径在当前文件夹下找不到文件时，"
                     "先到程序所在的文件夹找，再到安装的数据文件夹找，所以 "
                     "--preset 梦幻调色板/四段换色.wpal 在任何文件夹下都能用"}},
    TOption{.Name = "--pick",
            .Argument = {"SEGMENT:PRESET", "分段:预设"},
            .Help = {"preset PRESET for segment SEGMENT, both counted from 0; may be repeated",
                     "为分段选用指定的预设（两者都从 0 开始编号）；可以多次给出"}},
    Force({"replace an output file even if it exists (or is its PATH itself)",
           "输出文件已存在（或者就是输入文件本身）时也替换它"}),
    Jobs({"files recoloured at once (default: one per core)",
          "同时换色的文件数（默认每个核心一个）"}),
    Output({"the sprite file to write; given a folder or several paths, the folder to write "
            "into (made if needed), where each file keeps its name and the subfolders it lies in "
            "below its folder argument",
            "要写的精灵文件；给出文件夹或多个路径时，是要写入的文件夹（不存在时会创建），"
            "每个文件以原来的文件名写在其中，子文件夹结构与文件夹参数下的相同"}),
};

// Listed in the order in which ArgumentOf joins them. The default "gpl" in kPaletteOptions must
// remain one of these words.
constexpr std::array<std::string_view, 2> kPaletteFormats{"gpl", "hex"};

// --format leaves Argument empty and sets Values, which is enough for TakesValue to be true.
// Setting Argument too would have no effect on the help, because ArgumentOf looks at it only when
// Values is empty.
constexpr std::array kPaletteOptions{
    TOption{.Name = "--format",
            .Values = kPaletteFormats,
            .Default = "gpl",
            .Help = {"what to print: \"gpl\", a GIMP palette of 256 lines \"R G B<tab>index\"; "
                     "\"hex\", 256 lines of four hexadecimal digits, the RGB565 words",
                     "输出的格式：gpl 是 GIMP 调色板，共 256 行，每行 \"R G B<制表符>索引\"；"
                     "hex 是 256 行四位十六进制数，即 RGB565 颜色字"}},
};

// --grid is a flag here but takes SPRITESxFRAMES in kPackOptions. An option name therefore has a
// definite meaning only within its command's table, and a parser has to look it up there.
constexpr std::array kUnpackOptions{
    TOption{
        .Name = "--out",
        .Argument = {"DIR", "目录"},
        .Help = {"the folder to write into (made if needed)", "要写入的文件夹（不存在时会创建）"}},
    TOption{.Name = "--grid",
            .Help = {"one PNG file a frame, each the common frame with its image drawn by the "
                     "key point, named with zero-padded sprite and frame numbers, and no "
                     "manifest; prints the pack --grid command that takes them back",
                     "每帧一个 PNG 文件，大小为公共画框，图片按关键点画在上面，"
                     "文件名中的精灵号和帧号补零，不写清单；并输出把它们打包回去的 "
                     "pack --grid 命令"}},
    Force({"replace an earlier unpack in DIR (its PNG files are removed first) or files of the "
           "same names",
           "替换目录中以前解包的内容（先删除它的 PNG 文件）或同名的文件"}),
    Jobs(
        {"images written at once (default: one per core); whatever N, they and the loaded "
         "sprite stay within 1 GiB (or a quarter of the memory, if less), so the run holds at "
         "most the sprite's cells plus that; beside a sprite larger than that, one at a time",
         "同时写出的图片数（默认每个核心一个）；无论 N "
         "是多少，它们连同载入的精灵占用的内存都不超过 "
         "1 GiB（物理内存的四分之一更小时，以它为限），所以整个运行最多占用精灵的格子加上这个预算；"
         "精灵本身更大时一次只写一张"}),
};

// --grid and --key describe a new sprite together. For example, --grid 2x4 stands for 2 sprites of
// 4 frames and calls for 8 PNG files, the first 4 belonging to the first sprite. --base is for the
// other case, repacking a file that was unpacked earlier.
constexpr std::array kPackOptions{
    TOption{.Name = "--base",
            .Argument = {"FILE", "文件"},
            .Help = {"the file that was unpacked: images left as they were keep their bytes, and "
                     "pixels that still show their cell keep it, palette index included; once an "
                     "image changed, the records are laid out afresh in slot order",
                     "当初解包的那个文件：没有改动的图片保留原来的字节，"
                     "仍显示原来格子的像素保留那个格子（包括调色板索引）；"
                     "只要有图片改动，所有记录就按位置顺序重新排列"}},
    TOption{.Name = "--grid",
            .Argument = {"SPRITESxFRAMES", "精灵数x帧数"},
            .Help = {"a new sprite of SPRITES sprites of FRAMES frames each, from SPRITES x "
                     "FRAMES frame PNG files given sprite by sprite",
                     "新精灵文件的精灵数和每个精灵的帧数；帧 PNG 文件按精灵依次给出，"
                     "个数应为两者之积"}},
    TOption{.Name = "--key",
            .Argument = {"X,Y", "X,Y"},
            .Help = {"the common frame's key point (with --grid), a pixel of the frames",
                     "公共画框的关键点（与 --grid 一起使用），须在帧的范围之内"}},
    TOption{.Name = "--dither",
            .Help = {"diffuse the error of colours that the palette lacks over their neighbours",
                     "对调色板中没有的颜色做误差扩散，把误差分给相邻的像素"}},
    Force({"replace OUT if it exists", "输出文件已存在时替换它"}),
    Jobs({"images read at once from a folder (default: one per core); whatever N, they, the "
          "sprite's rebuilt cells and --base stay within 1 GiB (or a quarter of the memory, if "
          "less), so the run holds at most those cells plus that: a worker waits until its image "
          "fits, and one that does not fit is read alone",
          "从文件夹同时读取的图片数（默认每个核心一个）；无论 N 是多少，"
          "它们连同重建的精灵格子和 --base 占用的内存都不超过 1 GiB（物理内存的四分之一更小时，"
          "以它为限），所以整个运行最多占用这些格子加上这个预算："
          "线程会等到放得下自己的图片时再读，放不下的图片单独读取"}),
    Output(kSpriteFileOutput),
};

// The order is fixed: kHelpOption and kVersionOption below pick their entries by index. A new
// option belongs at the end, because one put in front would silently make those names refer to the
// wrong entries.
constexpr std::array kToolOptions{
    TOption{.Name = "--help",
            .Alias = "-h",
            .Help = {"tell more about the command; before any command, list the commands",
                     "详细介绍该命令；放在命令前面时列出所有命令"}},
    TOption{.Name = "--version",
            .Help = {"print the version (only as the first argument)",
                     "打印版本号（只能作为第一个参数）"}},
};

}  // namespace

// The header's extern declarations give these constants external linkage; without them, a const at
// namespace scope would be private to this source file. Each Command must be the exact word of its
// command, since lookups compare it as text.
const TOptionTable kInfoTable{"info", kInfoOptions};
const TOptionTable kTgaTable{"tga", kTgaOptions};
const TOptionTable kPngTable{"png", kPngOptions};
const TOptionTable kAnimTable{"anim", kAnimOptions};
const TOptionTable kStageTable{"stage", kStageOptions};
const TOptionTable kThumbnailTable{"thumbnail", kThumbnailOptions};
const TOptionTable kRecolorTable{"recolor", kRecolorOptions};
const TOptionTable kPaletteTable{"palette", kPaletteOptions};
const TOptionTable kUnpackTable{"unpack", kUnpackOptions};
const TOptionTable kPackTable{"pack", kPackOptions};

// The tool's own options are not among these tables, so a search for any known option has to look
// at ToolOptions as well.
std::span<const TOptionTable* const> AllOptionTables() {
  // Static storage keeps the returned span valid after the call and makes separate calls return
  // the same range, so begin() from one call pairs with end() from another. The length must match
  // the list: an extra entry fails to compile, but a length set too high leaves null pointers at
  // the end, which callers would dereference.
  static constexpr std::array<const TOptionTable*, 10> kTables{
      &kInfoTable,      &kTgaTable,     &kPngTable,     &kAnimTable,   &kStageTable,
      &kThumbnailTable, &kRecolorTable, &kPaletteTable, &kUnpackTable, &kPackTable};
  return kTables;
}

// Refers to the array element itself and not to a copy, so its text is the one that ToolOptions
// lists.
const TOption& kHelpOption = kToolOptions[0];
const TOption& kVersionOption = kToolOptions[1];

std::span<const TOption> ToolOptions() { return kToolOptions; }
