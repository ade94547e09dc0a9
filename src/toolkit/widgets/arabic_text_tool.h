// Right-to-left text for a renderer that lays every line out from left to right. Convert shapes the Arabic letters;
// Reverse then turns each line into display order: Arabic runs reversed, embedded left-to-right runs (Latin words,
// digits) kept in their own order but moved to the mirrored place, paired punctuation mirrored or re-paired, and the
// renderer's rich-text tags (size, colour, bold, italic) kept well nested on every line. Unbalanced or mismatched
// tags are reported to the error log and left as they are. Text is handled as UTF-16 units, so a lone surrogate is
// just another character. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ArabicTool {

// A rich-text tag found in a text: for a start tag `start` is the whole tag ("<color=#FF0000>"), for an end tag the
// pair's start string ("<color="); `end` is the pair's end string.
struct TagSt {
  TagSt() = default;
  TagSt(std::u16string start, std::u16string end, std::int32_t pos, std::int32_t len, std::int32_t line)
      : start(std::move(start)), end(std::move(end)), pos(pos), len(len), line(line) {}

  std::u16string start;
  std::u16string end;
  std::int32_t pos = -1;
  std::int32_t len = 0;
  std::int32_t line = -1;
};

}  // namespace ArabicTool

namespace ArabicTool::Scripts {

enum TagType : std::int32_t { TAG_TYPE_UNKNOW = -1, TAG_TYPE_START = 0, TAG_TYPE_END = 1 };

class ArabicTextTool {
 public:
  static constexpr std::int32_t INIT_STRING_LENGTH = 128;

  // The text with its Arabic letters shaped; the empty text when it holds no Arabic.
  static std::u16string Convert(std::u16string_view text);
  static std::string Convert(std::string_view utf8);
  // The display-order text, cut into lines by `lineLengths` (UTF-16 units, a line's line feed included); lines are
  // joined by line feeds. Text past the last length belongs to no line.
  static std::u16string Reverse(std::u16string_view text, std::vector<int>& lineLengths, bool rtl);
  // Reverse with the lines of the text's own line feeds, right to left.
  static std::u16string ReverseOnly(std::u16string_view text);
  static std::string ReverseOnly(std::string_view utf8);
  // Re-pairs a bracket left open at one end and moves a leading or trailing fullwidth comma to the other end.
  static std::u16string Pairing(std::u16string_view text);
  // The next known tag at or after `from`.
  static bool FindNextTag(std::u16string_view text, std::int32_t from, TagSt& tag, TagType& type);
  static std::u16string ReverseString(std::u16string_view text);
  static bool IsArabicChar(char16_t c);
  static bool HasArabicChar(std::u16string_view text);

  // The tag pairs, start string and end string.
  struct TagPair {
    std::u16string_view start;
    std::u16string_view end;
  };
  static const std::vector<TagPair>& TagList();

  // The steps, public for the widget and for tests.
  static void GenerateBlockList(std::u16string_view text, std::vector<std::u16string>& blocks, bool needSpacial,
                                bool linkPunctuation, bool mirror);
  static std::vector<std::u16string> GenerateSectionList(std::u16string_view text);
  static void PreDealTag(std::vector<std::u16string>& lines);
  static void SwapTag(std::vector<std::u16string>& sections);
  static std::u16string ReverseSection(std::u16string_view section, bool rtl);
  static std::u16string DealSpacialLine(std::u16string_view line);
  static std::vector<std::u16string> GenerateSentenceList(std::u16string_view line);
};

}  // namespace ArabicTool::Scripts
