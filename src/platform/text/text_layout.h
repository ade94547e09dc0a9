// Lays text out in a box: shaping with HarfBuzz, line breaks where ICU allows them, right-to-left runs in their
// display order (ICU's bidirectional algorithm), glyphs from the font and its fallbacks, then alignment and
// truncation of lines that do not fit. Character counts and indices are UTF-16 code units of the text, which is
// what callers that cut text by visible length see.
//
// Rich text: with `richText` the tags <b>, <i>, <size=N> (pixels) and <color=V> (#RGB, #RGBA, #RRGGBB, #RRGGBBAA
// or a colour name), each closed by its end tag (</b>, </i>, </size>, </color>), style what they enclose and are not
// drawn. A tag that is malformed, never closed, or closed out of order is drawn as typed. Tags take no room, but
// their characters keep their indices: line records and glyph indices count them, and a start tag at a line break
// belongs to the line it opens.
//
// A quad, <quad size=S width=W /> (S and W plain decimal numbers, W 1 when left out), is drawn as nothing: it takes
// one blank box W x S wide and S high on its line, standing on the baseline, as one placed glyph of the character
// "<" that starts it (marked `quad`).
//
// Best fit: with `bestFit` the text is laid out at the largest size from minSize to maxSize at which every line
// fits the box (minSize when none does); size tags keep their own sizes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/text/font.h"

namespace platform {

enum class TextAnchor {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight
};
enum class HorizontalWrap { kWrap, kOverflow };
enum class VerticalWrap { kTruncate, kOverflow };

struct TextSettings {
  Font* font = nullptr;  // the default font when null or not valid
  int fontSize = 14;     // pixels
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::kWrap;
  VerticalWrap verticalOverflow = VerticalWrap::kTruncate;
  // Puts right-to-left runs in display order. Off, each line is drawn left to right as given (for text that was
  // put in display order beforehand).
  bool bidirectional = true;
  bool richText = false;
  bool bestFit = false;
  int minSize = 10;  // pixels, for best fit
  int maxSize = 40;
  Vector2 boxSize{0, 0};
};

struct PlacedGlyph {
  Rect rect;             // in the box, from its bottom-left corner
  Rect uv;               // in the glyph atlas
  int index;             // the character it draws
  bool colored = false;  // a colour tag gives its colour
  Color32 color{255, 255, 255, 255};
  bool quad = false;  // a quad's blank box
};

// Where the pen stands before a character of the text, on its line's baseline, and how far the character moves it.
// Characters that take no room (tags, characters of cut-off lines) stand where the previous one ends.
struct CharacterInfo {
  Vector2 cursorPos{0, 0};
  float charWidth = 0;
};

struct TextLine {
  int start;   // first character
  int length;  // characters, the line feed included
  float width;
  float baseline;  // from the box's bottom edge
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;  // the visible ones
  std::vector<CharacterInfo> characters;  // one per character of the text, tags included
  int characterCount = 0;
  int visibleCharacterCount = 0;
  int lineCount = 0;            // visible or not
  float lineHeight = 0;         // at fontSize
  int fontSize = 0;             // the size laid out at (best fit's choice)
  Vector2 preferredSize{0, 0};  // widest line without wrapping; height of every line with wrapping
  float maxLineWidth = 0;       // of the lines as broken
  std::uint64_t atlasGeneration = 0;
};

TextLayout LayoutText(std::string_view utf8, const TextSettings& settings);

}  // namespace platform
