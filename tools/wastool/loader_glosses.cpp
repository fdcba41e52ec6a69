/*
 * Adds English explanations to the loader's Chinese messages, leaving the Chinese text in place
 * and putting the gloss in brackets right behind it. Fixed messages are looked up in a table, and
 * messages with a row number are matched by regular expressions that carry the number over. One
 * message has two possible causes, so a second function gives it another gloss.
 */
#include "tools/wastool/loader_glosses.h"

#include <regex>

namespace {

struct TGloss {
  const char* Chinese;
  const char* English;
};

// Named because both functions search for it: the table gives it one meaning,
// WithHeaderCutShortGloss the other.
constexpr char kUnknownHeaderSize[] = "错误的文件版本，请与作者联系！";

// The Chinese text must match the loader's to the byte, including the full-width punctuation, or
// the message passes without a gloss. No entry may contain another, or one message would get two
// glosses.
constexpr TGloss kGlosses[] = {
    {"错误的文件标识！", "not a sprite file: its tag is not \"SP\""},
    {kUnknownHeaderSize, "a header size this program does not know"},
    {"错误的精灵数或帧数！", "no sprites or no frames"},
    {"文件太大，无法载入！", "the file is too large to load"},
    {"文件不完整，调色板缺失！", "the file is cut short: the palette is missing"},
    {"文件不完整，图片偏移表缺失！", "the file is cut short: the image offset table is missing"},
    {"文件中图片的像素总数太多，无法载入！", "the images hold too many pixels to load"},
    {"图片数据超出文件范围！", "the image data lies beyond the end of the file"},
    {"图片的宽度或高度错误！", "the image's width or height is wrong"},
    {"图片太大，无法载入！", "the image is too large to load"},
    {"图片的行偏移表超出文件范围！",
     "the image's row offset table lies beyond the end of the file"},
    {"图片的行数据重复读取太多，无法载入！", "the image's rows are read over too often to load"},
    {"读取位置超出文件范围！", "a read beyond the end of the file"},
    {"图片帧太大，无法导出TGA图片！", "the frame is too large for a TGA file"},
    {"这可不是有效的调色板配置文件哦！", "not a valid palette preset file"},
};

// The loader's messages about one row, with its number.
const std::regex kBadRow("第(\\d+)行遇到错误数据啦！");
const std::regex kRowBeyondEnd("第(\\d+)行的数据超出文件范围！");

}  // namespace

// Text around a known message, such as a path before it, is kept, and an unknown message comes
// back unchanged. Glossing a result again would add the brackets twice.
std::string WithLoaderGlosses(std::string message) {
  for (const TGloss& gloss : kGlosses) {
    const std::string chinese = gloss.Chinese;
    if (const auto at = message.find(chinese); at != std::string::npos)
      message.insert(at + chinese.size(), std::string(" (") + gloss.English + ")");
  }
  // $& is the whole match and $1 the number, so 第0行遇到错误数据啦！ gets " (bad data in row 0)" behind it.
  message = std::regex_replace(message, kBadRow, "$& (bad data in row $1)");
  return std::regex_replace(message, kRowBeyondEnd, "$& (row $1 lies beyond the end of the file)");
}

// For a header that ends too early. Use it in place of WithLoaderGlosses: with both, the message
// would carry two explanations that contradict each other.
std::string WithHeaderCutShortGloss(const std::string& message) {
  std::string glossed = message;
  if (const auto at = glossed.find(kUnknownHeaderSize); at != std::string::npos)
    glossed.insert(at + std::string(kUnknownHeaderSize).size(),
                   " (the file is cut short: it ends inside the header)");
  return glossed;
}
