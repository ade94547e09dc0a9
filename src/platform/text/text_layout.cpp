/*
 * Turns UTF-8 text into placed glyph quads, line records and character positions. LayoutText
 * converts to UTF-16, Mark takes out the rich-text tags and keeps maps back to the tagged text,
 * and LayoutAt lays out the visible units at one size: paragraph by paragraph it chooses faces,
 * shapes for advances, breaks lines and shapes the lines again for their glyphs. Best fit repeats
 * LayoutAt without placing, then places once. Indices may refer to the tagged text, the visible
 * text or a paragraph, and must be converted between these. Faces carry a current size, so it is
 * set again before a face is used.
 */
#include "platform/text/text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/text/face.h"
#include "platform/text/glyph_atlas.h"

namespace platform {

namespace {

// Limits the sizes from the settings and from size tags alike; the limits of a quad's box are
// multiples of it.
constexpr int kMaxFontSize = 512;

struct BidiFree {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiFree>;

struct HbBufferFree {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferFree>;

// u_isWhitespace leaves out no-break spaces, so one at the end of a line still counts towards its
// width.
bool IsSpace(UChar32 c) { return c == '\n' || c == '\r' || u_isWhitespace(c); }

// The faces that may draw a character, in the order they are tried.
std::vector<text_detail::Face*> FaceChain(const TextSettings& settings) {
  // The order is the chosen font, its fallbacks, then the default font and its fallbacks.
  // Paragraph::faceOf holds indices into this list, which is empty when no font is valid.
  std::vector<text_detail::Face*> chain;
  auto add = [&](const Font& font) {
    if (font.IsValid()) chain.push_back(font.FaceData());
    for (const auto& f : font.Fallbacks()) {
      if (const Font* fallback = f.Get(); fallback && fallback->IsValid()) chain.push_back(fallback->FaceData());
    }
  };
  if (settings.font) add(*settings.font);
  Font& fallback = Font::Default();
  if (settings.font != &fallback) add(fallback);
  return chain;
}

// What rich-text tags set for the characters they enclose.
struct Style {
  int size = 0;  // pixels; 0 for the layout's size
  bool bold = false;
  bool italic = false;
  bool colored = false;
  Color32 color{255, 255, 255, 255};
  bool quad = false;  // a quad's placeholder character: a blank box of quadWidth x quadHeight
  float quadWidth = 0;
  float quadHeight = 0;
};

// The text with its tags taken out, and for each code unit left its style and its index in the text.
struct MarkedText {
  icu::UnicodeString visible;
  std::vector<int> original;           // per visible unit
  // In "a", a line feed and "<b>c", the c is at 5 in the text, but a line that starts with it
  // starts at 2, so the tag goes with the line it opens.
  std::vector<int> lineStart;          // per visible unit: where a line that starts at it starts in the text
  std::vector<std::uint32_t> styleOf;  // per visible unit, into styles
  std::vector<Style> styles{Style{}};  // styles[0] is plain
  int length = 0;                      // of the whole text
};

// The text of one paragraph with what shaping needs.
struct Paragraph {
  // Points into the visible text of `marked`, which must outlive the paragraph; it is not
  // terminated at `length`.
  const UChar* text;
  int start;   // in the visible text
  int length;  // without its line feed
  const MarkedText* marked;
  int baseSize;
  // Per code unit, an index into the Shaper's chain.
  std::vector<int> faceOf;
  std::vector<float> advance;  // per code unit; a cluster's advance sits on its first unit
  BidiPtr bidi;

  const Style& StyleAt(int i) const { return marked->styles[marked->styleOf[std::size_t(start + i)]]; }
  int SizeOf(const Style& style) const { return style.size > 0 ? style.size : baseSize; }
  // Colour and slant are left out on purpose: neither changes the shaping, so kerning and
  // ligatures carry on across them. A quad matches nothing, not even another quad, because Shape
  // turns a whole quad piece into a single box.
  bool SameShaping(int i, int j) const {
    const Style& a = StyleAt(i);
    const Style& b = StyleAt(j);
    return SizeOf(a) == SizeOf(b) && a.bold == b.bold && !a.quad && !b.quad;
  }
};

// The cluster leaves Shape as a paragraph position, and LayoutAt then adds the paragraph's start
// to make it an index into the visible text.
struct ShapedGlyph {
  text_detail::Face* face;
  std::uint32_t glyph;
  float x;  // pen position plus offset
  float y;
  int cluster;  // in the paragraph
};

// Chooses faces, splits ranges into pieces that can be shaped in one call, and shapes them with
// one reused HarfBuzz buffer. ChooseFaces must run before the other two steps, which read faceOf,
// and the chain must not be empty for Primary or ChooseFaces.
class Shaper {
 public:
  explicit Shaper(std::vector<text_detail::Face*> chain) : chain_(std::move(chain)) {
    buffer_.reset(hb_buffer_create());
  }

  bool Empty() const { return chain_.empty(); }
  text_detail::Face& Primary() const { return *chain_.front(); }

  // Gives a character the first face in the chain that has a glyph for it. Spaces, marks and
  // format characters stay with the face of the character before them when it has them, so a base
  // and its accent are not torn into separate pieces.
  void ChooseFaces(Paragraph& p) const {
    p.faceOf.assign(std::size_t(p.length), 0);
    int previous = 0;
    for (int i = 0; i < p.length;) {
      UChar32 c;
      int next = i;
      U16_NEXT(p.text, next, p.length, c);
      const int type = u_charType(c);
      const bool follows = IsSpace(c) || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
                           type == U_COMBINING_SPACING_MARK || type == U_FORMAT_CHAR;
      int chosen = -1;
      // FT_Get_Char_Index returns 0 when the face has no glyph for the character.
      if (follows && FT_Get_Char_Index(chain_[std::size_t(previous)]->face, FT_ULong(c))) chosen = previous;
      for (std::size_t f = 0; chosen < 0 && f < chain_.size(); ++f) {
        if (FT_Get_Char_Index(chain_[f]->face, FT_ULong(c))) chosen = int(f);
      }
      // No face has the character: a mark or space stays in its neighbour's piece, and anything
      // else goes to the first face, which shows its missing glyph.
      if (chosen < 0) chosen = follows ? previous : 0;
      // Both halves of a surrogate pair get the same face, so a change of face cannot split them.
      for (int k = i; k < next; ++k) p.faceOf[std::size_t(k)] = chosen;
      previous = chosen;
      i = next;
    }
  }

  // Shapes [start, start + length) of the paragraph, all of one face, size, weight and direction, in display order.
  void Shape(const Paragraph& p, int start, int length, bool rtl, float& pen, std::vector<ShapedGlyph>* out,
             std::vector<float>* advances) {
    if (length <= 0) return;
    // The first unit's face and style stand for the whole range, which holds for the pieces that
    // VisualPieces makes.
    text_detail::Face& face = *chain_[std::size_t(p.faceOf[std::size_t(start)])];
    const Style& style = p.StyleAt(start);
    if (style.quad) {
      // A quad is one blank box; it is not shaped.
      if (out) out->push_back({&face, 0, pen, 0, start});
      if (advances) (*advances)[std::size_t(start)] += style.quadWidth;
      pen += style.quadWidth;
      return;
    }
    // The size belongs to the face, and another piece or the atlas may have changed it since.
    // BoldExtra reads it too and so has to come after.
    face.UseSize(p.SizeOf(style));
    const float boldExtra = style.bold ? GlyphAtlas::BoldExtra(face) : 0;
    hb_buffer_t* buffer = buffer_.get();
    hb_buffer_clear_contents(buffer);
    // HarfBuzz gets the whole paragraph and shapes just the given range, so letters at its edges
    // can join as their neighbours demand. Cluster values come back as paragraph positions.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(p.text), p.length, unsigned(start), length);
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in what is still unset, the script and the language; the direction set above is kept.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
      float advance = float(pos[i].x_advance) / 64.0f;
      // Glyphs without an advance, such as combining marks, get no extra width, so bold does not
      // push the text after them away.
      if (advance != 0) advance += boldExtra;
      if (out) {
        out->push_back({&face, info[i].codepoint, pen + float(pos[i].x_offset) / 64.0f, float(pos[i].y_offset) / 64.0f,
                        int(info[i].cluster)});
      }
      // Advances of one cluster add up on its first unit. A ligature for "fi" puts its full width
      // on the f and leaves 0 on the i.
      if (advances) (*advances)[info[i].cluster] += advance;
      pen += advance;
    }
  }

  // Calls `run(start, length, rtl)` for each piece of one face, size, weight and direction of [start, end), in
  // display order.
  template <typename Run>
  void VisualPieces(const Paragraph& p, int start, int end, Run run) const {
    if (start >= end) return;
    // Cuts a range of one direction wherever the face or the shaping style changes.
    auto pieces = [&](int s, int e, bool rtl) {
      std::vector<std::pair<int, int>> parts;
      for (int i = s; i < e;) {
        int j = i + 1;
        while (j < e && p.faceOf[std::size_t(j)] == p.faceOf[std::size_t(i)] && p.SameShaping(i, j)) ++j;
        parts.emplace_back(i, j - i);
        i = j;
      }
      // Parts are collected in logical order, but in a right-to-left run the last part stands
      // leftmost, so it must be visited first.
      if (rtl) std::reverse(parts.begin(), parts.end());
      for (auto [ps, pl] : parts) run(ps, pl, rtl);
    };
    // Without bidi data the whole range is treated as left to right.
    if (!p.bidi) {
      pieces(start, end, false);
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    BidiPtr line(ubidi_openSized(end - start, 0, &status));
    // The line object refers to the paragraph's bidi data and reorders just this line, since
    // display order depends on where the line was broken.
    ubidi_setLine(p.bidi.get(), start, end, line.get(), &status);
    if (U_FAILURE(status)) {
      pieces(start, end, false);
      return;
    }
    const int runs = ubidi_countRuns(line.get(), &status);
    for (int r = 0; r < runs; ++r) {
      int32_t logicalStart = 0;
      int32_t length = 0;
      const UBiDiDirection dir = ubidi_getVisualRun(line.get(), r, &logicalStart, &length);
      // Runs are counted from the start of the line, so `start` is added to get back to paragraph
      // positions.
      pieces(start + logicalStart, start + logicalStart + length, dir == UBIDI_RTL);
    }
  }

 private:
  std::vector<text_detail::Face*> chain_;
  HbBufferPtr buffer_;
};

// Needs the advances from the first shaping pass. A range that begins inside a cluster misses that
// cluster's width, which sits on its first unit.
float Width(const Paragraph& p, int start, int end) {
  float w = 0;
  for (int i = start; i < end; ++i) w += p.advance[std::size_t(i)];
  return w;
}

// The end of [start, end) without its trailing white space.
int TrimEnd(const Paragraph& p, int start, int end) {
  while (end > start) {
    int i = end;
    UChar32 c;
    // Steps back over a whole code point; `end` follows once that proves to be a space. A range of
    // nothing but spaces shrinks to `start`.
    U16_PREV(p.text, start, i, c);
    if (!IsSpace(c)) break;
    end = i;
  }
  return end;
}

// Line ends (paragraph positions) for a paragraph wrapped at `width` (no wrapping when width <= 0).
std::vector<int> BreakLines(const Paragraph& p, float width) {
  // Fills lines greedily with the segments between ICU's break opportunities. The last entry is
  // p.length, so even an empty paragraph gives one line.
  std::vector<int> ends;
  if (width <= 0 || p.length == 0) {
    ends.push_back(p.length);
    return ends;
  }
  UErrorCode status = U_ZERO_ERROR;
  // The root locale keeps the breaks independent of the machine's language.
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    ends.push_back(p.length);
    return ends;
  }
  // An alias of the paragraph's text, not a copy.
  icu::UnicodeString text(false, p.text, p.length);
  breaks->setText(text);
  int lineStart = 0;
  float lineWidth = 0;
  int segmentStart = 0;
  for (int b = breaks->next(); b != icu::BreakIterator::DONE; b = breaks->next()) {
    const int segmentEnd = b;
    // Trailing spaces do not count when a segment is tested, but do once more text follows. At
    // width 100, a line of 50 takes a word of 45 with a space of 10; the line is then 105, and any
    // further word with a width wraps.
    const float visible = Width(p, segmentStart, TrimEnd(p, segmentStart, segmentEnd));
    // The first test keeps a segment that opens the line from producing an empty line before it.
    if (segmentStart > lineStart && lineWidth + visible > width) {
      ends.push_back(segmentStart);
      lineStart = segmentStart;
      lineWidth = 0;
    }
    // A word wider than the whole line is cut between characters.
    int i = segmentStart;
    // Runs just for a segment that opens its line. With characters of 10 and a width of 100, a
    // word of 25 characters is cut at 10 and 20, and the last 50 pixels begin a line that later
    // words may join.
    while (lineStart == segmentStart && Width(p, i, TrimEnd(p, i, segmentEnd)) > width) {
      int cut = i;
      float w = 0;
      while (cut < segmentEnd) {
        int next = cut;
        U16_FWD_1(p.text, next, segmentEnd);
        const float add = Width(p, cut, next);
        // At least one character is taken even when it is wider than the line; otherwise the loop
        // would not advance.
        if (cut > i && w + add > width) break;
        w += add;
        cut = next;
      }
      // What is left after the cut is at most trailing white space, which gets no line of its own.
      if (cut >= TrimEnd(p, i, segmentEnd)) break;
      ends.push_back(cut);
      // All three move together: the loop goes on just while the segment opens the line, and the
      // width added below must cover the rest alone.
      lineStart = segmentStart = i = cut;
      lineWidth = 0;
    }
    lineWidth += Width(p, segmentStart, segmentEnd);
    segmentStart = segmentEnd;
  }
  ends.push_back(p.length);
  return ends;
}

// ---- Rich-text tags ----

enum class TagKind { kBold, kItalic, kSize, kColor, kQuad };

// A start tag and its end tag are separate entries, and `paired` tells whether an entry takes
// effect. `start` and `stop` are indices into the tagged text.
struct Tag {
  TagKind kind;
  bool end;
  int start;  // of "<"
  int stop;   // after ">"
  int size = 0;
  Color32 color{};
  bool paired = false;
  float quadWidth = 0;  // a quad's box
  float quadHeight = 0;
};

// Counts from "<" up to and including ">". It bounds how far the search goes for a "<" that opens
// no tag.
constexpr int kMaxTagLength = 48;

struct NamedColor {
  const char* name;
  Color32 color;
};
constexpr NamedColor kColorNames[] = {
    {"aqua", {0, 255, 255, 255}},        {"black", {0, 0, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},       {"cyan", {0, 255, 255, 255}},   {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"green", {0, 128, 0, 255}},    {"grey", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},     {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},     {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}}, {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},   {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
};

int HexDigit(UChar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes "#" with 3, 4, 6 or 8 hex digits, or a listed name in lower case. Three or six digits
// leave alpha at 255.
std::optional<Color32> ParseColor(std::u16string_view v) {
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    std::uint8_t channel[4] = {0, 0, 0, 255};
    const bool shortForm = v.size() == 3 || v.size() == 4;
    if (!shortForm && v.size() != 6 && v.size() != 8) return std::nullopt;
    const std::size_t step = shortForm ? 1 : 2;
    for (std::size_t c = 0; c * step < v.size(); ++c) {
      const int hi = HexDigit(v[c * step]);
      // A short form doubles its digit: in "#f80" the f gives 15 * 16 + 15 = 255, the 8 gives 136
      // and the 0 gives 0.
      const int lo = shortForm ? hi : HexDigit(v[c * step + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      channel[c] = std::uint8_t(hi * 16 + lo);
    }
    return Color32{channel[0], channel[1], channel[2], channel[3]};
  }
  for (const NamedColor& named : kColorNames) {
    const std::string_view name = named.name;
    if (name.size() == v.size() && std::equal(name.begin(), name.end(), v.begin())) return named.color;
  }
  return std::nullopt;
}

std::optional<int> ParseSize(std::u16string_view v) {
  // Six digits at most keep the sum below one million, so the int cannot overflow. Zero is
  // refused, and 900 is cut down to 512.
  if (v.empty() || v.size() > 6) return std::nullopt;
  int n = 0;
  for (UChar c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n <= 0) return std::nullopt;
  return std::min(n, kMaxFontSize);
}

bool StartsWith(std::u16string_view text, std::string_view ascii) {
  return text.size() >= ascii.size() && std::equal(ascii.begin(), ascii.end(), text.begin());
}

// A number of at most 7 digits with an optional fraction, finite and not negative.
std::optional<float> ParseQuadNumber(std::u16string_view v) {
  if (v.empty() || v.size() > 12) return std::nullopt;
  double whole = 0;
  // Zero until the point is seen, then the weight of the last decimal place. "12.5" reaches 12,
  // the point sets 1, and the 5 adds 5 * 0.1. A second point falls through to the digit test and
  // is refused.
  double scale = 0;
  int digits = 0;
  for (UChar c : v) {
    if (c == '.' && scale == 0) {
      scale = 1;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (++digits > 7) return std::nullopt;
    if (scale == 0) {
      whole = whole * 10 + (c - '0');
    } else {
      scale /= 10;
      whole += (c - '0') * scale;
    }
  }
  // Refuses a lone point, which passes the loop without a digit.
  if (digits == 0) return std::nullopt;
  return float(whole);
}

// "quad size=S width=W /" (the body of a self-closing tag): a box W x S wide and S high.
std::optional<Tag> ReadQuad(std::u16string_view body, Tag tag) {
  if (body.empty() || body.back() != '/') return std::nullopt;
  // Takes off "quad " in front and "/" at the end. ReadTag has checked the former, so the body has
  // at least 6 units here and the subtraction cannot wrap.
  body = body.substr(5, body.size() - 6);
  std::optional<float> size;
  float width = 1;
  while (!body.empty()) {
    while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
    if (body.empty()) break;
    std::size_t space = body.find(u' ');
    const std::u16string_view item = body.substr(0, space);
    body = space == std::u16string_view::npos ? std::u16string_view{} : body.substr(space);
    if (StartsWith(item, "size=")) {
      size = ParseQuadNumber(item.substr(5));
      if (!size) return std::nullopt;
    } else if (StartsWith(item, "width=")) {
      const auto w = ParseQuadNumber(item.substr(6));
      if (!w) return std::nullopt;
      width = *w;
    } else {
      // One unknown attribute makes the whole tag invalid, and it then stays in the text as plain
      // characters.
      return std::nullopt;
    }
  }
  if (!size || *size <= 0) return std::nullopt;
  tag.kind = TagKind::kQuad;
  // The box is at most 2048 high and 8192 wide. The width is worked out from the size before the
  // height is limited.
  tag.quadHeight = std::min(*size, float(kMaxFontSize) * 4);
  tag.quadWidth = std::min(*size * width, float(kMaxFontSize) * 16);
  // A quad has no end tag, so it counts as paired at once and survives the filter in PairedTags.
  tag.paired = true;
  return tag;
}

// The well-formed tag at `at` ("<" there), or none.
std::optional<Tag> ReadTag(std::u16string_view text, int at) {
  const std::u16string_view rest = text.substr(std::size_t(at), kMaxTagLength);
  const std::size_t close = rest.find(u'>');
  if (close == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view body = rest.substr(1, close - 1);
  // `close` counts from "<": for "<b>" at 4 it is 2, and `stop` becomes 7.
  Tag tag{TagKind::kBold, false, at, at + int(close) + 1};
  struct Plain {
    std::string_view text;
    TagKind kind;
    bool end;
  };
  static constexpr Plain kPlain[] = {{"b", TagKind::kBold, false},    {"/b", TagKind::kBold, true},
                                     {"i", TagKind::kItalic, false},  {"/i", TagKind::kItalic, true},
                                     {"/size", TagKind::kSize, true}, {"/color", TagKind::kColor, true}};
  for (const Plain& p : kPlain) {
    if (body.size() == p.text.size() && StartsWith(body, p.text)) {
      tag.kind = p.kind;
      tag.end = p.end;
      return tag;
    }
  }
  if (StartsWith(body, "quad ")) return ReadQuad(body, tag);
  if (StartsWith(body, "size=")) {
    const auto size = ParseSize(body.substr(5));
    if (!size) return std::nullopt;
    tag.kind = TagKind::kSize;
    tag.size = *size;
    return tag;
  }
  if (StartsWith(body, "color=")) {
    std::u16string_view value = body.substr(6);
    // Quotes are taken off as a pair; a single one stays and makes the colour fail to parse.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    const auto color = ParseColor(value);
    if (!color) return std::nullopt;
    tag.kind = TagKind::kColor;
    tag.color = *color;
    return tag;
  }
  return std::nullopt;
}

// Finds the tags and pairs each end tag with the innermost open start tag when that is of its kind.
std::vector<Tag> PairedTags(std::u16string_view text) {
  // Tags that find no partner are dropped from the result and so remain visible text. In
  // "<b><i>x</b></i>" the "</b>" meets the open "<i>" and pairs with nothing, so just the italic
  // pair takes effect.
  std::vector<Tag> tags;
  std::vector<std::size_t> open;
  for (int i = 0; i < int(text.size()); ++i) {
    if (text[std::size_t(i)] != '<') continue;
    auto tag = ReadTag(text, i);
    if (!tag) continue;
    if (tag->kind == TagKind::kQuad) {
      // Self-closing: nothing to pair.
    } else if (!tag->end) {
      // The index this tag is about to get in `tags`.
      open.push_back(tags.size());
    } else if (!open.empty() && tags[open.back()].kind == tag->kind) {
      tags[open.back()].paired = true;
      tag->paired = true;
      open.pop_back();
    }
    tags.push_back(*tag);
    // One less than the tag's end, because the loop adds one.
    i = tag->stop - 1;
  }
  std::erase_if(tags, [](const Tag& t) { return !t.paired; });
  return tags;
}

// Copies the text without its paired tags and records for the units kept where they came from and
// which style they have. Without tags the maps are the identity and the one plain style serves all
// units.
MarkedText Mark(const icu::UnicodeString& text, bool richText) {
  MarkedText m;
  m.length = text.length();
  const std::u16string_view all(reinterpret_cast<const char16_t*>(text.getBuffer()), std::size_t(text.length()));
  const std::vector<Tag> tags = richText ? PairedTags(all) : std::vector<Tag>{};
  if (tags.empty()) {
    m.visible = text;
    m.original.resize(std::size_t(m.length));
    for (int i = 0; i < m.length; ++i) m.original[std::size_t(i)] = i;
    m.lineStart = m.original;
    m.styleOf.assign(std::size_t(m.length), 0);
    return m;
  }
  // A start tag pushes a changed copy of the innermost style and an end tag pops it. Paired tags
  // are properly nested, so the plain style at the bottom is not popped.
  std::vector<Style> stack{Style{}};
  std::uint32_t current = 0;
  std::size_t next = 0;
  int pendingStart = -1;  // where the start tags just before the next character begin
  for (int i = 0; i < m.length;) {
    if (next < tags.size() && tags[next].start == i) {
      const Tag& tag = tags[next++];
      if (tag.kind == TagKind::kQuad) {
        // One placeholder character stands for the whole tag, at the tag's "<".
        Style s = stack.back();
        s.quad = true;
        s.quadWidth = tag.quadWidth;
        s.quadHeight = tag.quadHeight;
        m.styles.push_back(s);
        // U+FFFC, the object replacement character, lets line breaking and bidi treat the quad as
        // one character.
        m.visible.append(UChar(0xFFFC));
        m.original.push_back(i);
        m.lineStart.push_back(pendingStart >= 0 ? pendingStart : i);
        m.styleOf.push_back(std::uint32_t(m.styles.size() - 1));
        pendingStart = -1;
        i = tag.stop;
        continue;
      }
      if (tag.end) {
        stack.pop_back();
        // An end tag closes the run of start tags, so in "<b></b>x" a line that starts at x starts
        // at 7, not at 0.
        pendingStart = -1;
      } else {
        Style s = stack.back();
        if (tag.kind == TagKind::kBold) s.bold = true;
        if (tag.kind == TagKind::kItalic) s.italic = true;
        if (tag.kind == TagKind::kSize) s.size = tag.size;
        if (tag.kind == TagKind::kColor) {
          s.colored = true;
          s.color = tag.color;
        }
        stack.push_back(s);
        // Of several start tags in a row the first one counts.
        if (pendingStart < 0) pendingStart = tag.start;
      }
      // Each tag adds an entry, since units already marked refer to the earlier ones by index.
      m.styles.push_back(stack.back());
      current = std::uint32_t(m.styles.size() - 1);
      i = tag.stop;
      continue;
    }
    m.visible.append(text.charAt(i));
    m.original.push_back(i);
    m.lineStart.push_back(pendingStart >= 0 ? pendingStart : i);
    m.styleOf.push_back(current);
    pendingStart = -1;
    ++i;
  }
  return m;
}

// ---- Laying out at one size ----

struct LineMetrics {
  float ascender;
  float height;
};

// `place`: render the glyphs into the atlas and place them; off, only the lines are measured (for best fit).
TextLayout LayoutAt(const MarkedText& marked, const TextSettings& settings, int size, bool place) {
  TextLayout out;
  out.characterCount = marked.length;
  out.fontSize = size;
  Shaper shaper(FaceChain(settings));
  // Without a face just the character count and the font size are filled in.
  if (shaper.Empty()) return out;
  text_detail::Face& primary = shaper.Primary();
  std::map<int, LineMetrics> metricsOf;
  // Metrics come from the primary face even for text a fallback draws, so line height does not
  // depend on which face had the character. A miss in the cache changes that face's current size.
  auto metrics = [&](int s) {
    auto it = metricsOf.find(s);
    if (it != metricsOf.end()) return it->second;
    primary.UseSize(s);
    return metricsOf[s] = LineMetrics{primary.Ascender(), primary.LineHeight()};
  };
  out.lineHeight = metrics(size).height;
  const float boxWidth = settings.boxSize.x;
  // Zero tells BreakLines not to wrap.
  const float wrapWidth = settings.horizontalOverflow == HorizontalWrap::kWrap ? boxWidth : 0;

  // Lines wait here until all are measured, because vertical alignment and truncation depend on
  // the heights of the others.
  struct PendingLine {
    std::vector<ShapedGlyph> glyphs;
    int start;   // visible
    int length;  // visible
    float width;
    LineMetrics metrics;
    std::vector<float> advances;  // per visible unit of the line
  };
  std::vector<PendingLine> lines;
  const icu::UnicodeString& text = marked.visible;
  const UChar* all = text.getBuffer();
  const int visibleLength = text.length();
  // The "<=" gives a text that ends in a line feed one more, empty line, and gives an empty text
  // its single line.
  for (int start = 0; start <= visibleLength;) {
    int end = start;
    while (end < visibleLength && all[end] != '\n') ++end;
    const bool feed = end < visibleLength;
    int length = end - start;
    // The carriage return of a CR LF pair is kept out of shaping and measuring.
    if (length > 0 && all[start + length - 1] == '\r') --length;
    Paragraph p{all + start, start, length, &marked, size, {}, std::vector<float>(std::size_t(length), 0.0f), nullptr};
    if (settings.bidirectional && length > 0) {
      UErrorCode status = U_ZERO_ERROR;
      p.bidi.reset(ubidi_openSized(length, 0, &status));
      // The paragraph's direction comes from its first strongly directed character, or is left to
      // right when it has none.
      ubidi_setPara(p.bidi.get(), p.text, length, UBIDI_DEFAULT_LTR, nullptr, &status);
      if (U_FAILURE(status)) p.bidi.reset();
    }
    shaper.ChooseFaces(p);
    // Advances come from shaping the whole paragraph, piece by piece in logical order.
    shaper.VisualPieces(p, 0, length, [&](int s, int l, bool rtl) {
      // The pen is discarded here; this pass fills p.advance, which BreakLines needs before any
      // line is known.
      float pen = 0;
      shaper.Shape(p, s, l, rtl, pen, nullptr, &p.advance);
    });
    // The preferred width is that of the widest paragraph before wrapping.
    out.preferredSize.x = std::max(out.preferredSize.x, Width(p, 0, TrimEnd(p, 0, length)));
    int lineStart = 0;
    for (int lineEnd : BreakLines(p, wrapWidth)) {
      PendingLine line{{}, start + lineStart, lineEnd - lineStart, 0, metrics(size),
                       std::vector<float>(p.advance.begin() + lineStart, p.advance.begin() + lineEnd)};
      // The tallest size on the line sets its height.
      int tallest = 0;
      // With a layout size of 20, a word of size 40 gives its line the metrics of 40, and a line
      // wholly of size 10 gets those of 10. An empty line keeps the layout size. A quad counts
      // with its text size, not its box.
      for (int k = lineStart; k < lineEnd; ++k) tallest = std::max(tallest, p.SizeOf(p.StyleAt(k)));
      if (tallest > 0) line.metrics = metrics(tallest);
      float pen = 0;
      // Shaped again because a line break can change pieces and their display order. Trailing
      // white space is left out, so it has no glyphs and does not shift centred or right-aligned
      // lines.
      shaper.VisualPieces(p, lineStart, TrimEnd(p, lineStart, lineEnd), [&](int s, int l, bool rtl) {
        shaper.Shape(p, s, l, rtl, pen, place ? &line.glyphs : nullptr, nullptr);
      });
      // Moves the clusters from the paragraph to the visible text, as the lookups in `marked`
      // below expect.
      for (auto& g : line.glyphs) g.cluster += start;
      line.width = pen;
      lines.push_back(std::move(line));
      lineStart = lineEnd;
    }
    // The line feed belongs to the paragraph's last line.
    if (feed) lines.back().length = end + 1 - lines.back().start;
    start = end + 1;
    if (!feed) break;
  }

  // Each line but the last takes its height times the spacing.
  std::vector<float> tops(lines.size(), 0);
  float height = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    tops[k] = height;
    // Three lines of height 20 at spacing 1.5 get tops of 0, 30 and 60 and a total of 80.
    height += lines[k].metrics.height * (k + 1 < lines.size() ? settings.lineSpacing : 1);
  }
  auto heightThrough = [&](std::size_t k) { return tops[k] + lines[k].metrics.height; };
  out.lineCount = int(lines.size());
  out.preferredSize.y = lines.empty() ? 0 : heightThrough(lines.size() - 1);
  for (const PendingLine& line : lines) out.maxLineWidth = std::max(out.maxLineWidth, line.width);
  std::size_t kept = lines.size();
  if (settings.verticalOverflow == VerticalWrap::kTruncate) {
    // Counts lines from the top until one would end below the box; half a pixel of excess is
    // allowed for rounding.
    kept = 0;
    while (kept < lines.size() && heightThrough(kept) <= settings.boxSize.y + 0.5f) ++kept;
  }
  const float keptHeight = kept == 0 ? 0 : heightThrough(kept - 1);
  const float boxHeight = settings.boxSize.y;
  // Reads the alignment as a 3 x 3 grid stored row by row: 4 gives column 1 and row 1, the middle
  // of the box.
  const int column = int(settings.alignment) % 3;
  const int row = int(settings.alignment) / 3;
  // y grows upwards from the bottom of the box. Text 40 high, centred in a box of 100, has its top
  // at 70, leaving 30 above and below.
  const float top = row == 0 ? boxHeight : row == 1 ? (boxHeight + keptHeight) / 2 : keptHeight;
  // Read before the first glyph is fetched, to be compared again at the end.
  out.atlasGeneration = GlyphAtlas::Generation();
  // Line records name the text with its tags.
  auto originalStart = [&](int visible) {
    return visible < visibleLength ? marked.lineStart[std::size_t(visible)] : marked.length;
  };
  // Marks the characters that have a position from a glyph; the others get theirs after the loop.
  std::vector<bool> known(std::size_t(marked.length), false);
  if (place) out.characters.assign(std::size_t(marked.length), CharacterInfo{});
  for (std::size_t k = 0; k < kept; ++k) {
    const PendingLine& line = lines[k];
    // Whole-pixel positions keep the glyph bitmaps aligned with the screen's pixels.
    const float baseline = std::round(top - tops[k] - line.metrics.ascender);
    const float x0 = std::round(column == 0 ? 0 : column == 1 ? (boxWidth - line.width) / 2 : boxWidth - line.width);
    for (const ShapedGlyph& g : line.glyphs) {
      const Style& style = marked.styles[marked.styleOf[std::size_t(g.cluster)]];
      const auto original = std::size_t(marked.original[std::size_t(g.cluster)]);
      // A cluster can give several glyphs, and the first one in display order sets the character's
      // position.
      if (!known[original]) {
        known[original] = true;
        const int unit = g.cluster - line.start;
        const float width = unit >= 0 && unit < int(line.advances.size()) ? line.advances[std::size_t(unit)] : 0;
        out.characters[original] = {{x0 + g.x, baseline}, width};
      }
      if (style.quad) {
        // A fifth of the quad hangs below the baseline: a box 20 high starts 4 pixels under it.
        out.glyphs.push_back({{std::round(x0 + g.x), baseline - std::round(style.quadHeight * 0.2f), style.quadWidth,
                               style.quadHeight},
                              {0, 0, 0, 0},
                              int(original),
                              true,
                              {255, 255, 255, 0},
                              true});
        continue;
      }
      // Must follow the same rule as Paragraph::SizeOf, or the bitmap would not match the advances
      // it was shaped with.
      const int glyphSize = style.size > 0 ? style.size : size;
      const GlyphImage image = GlyphAtlas::Get(*g.face, glyphSize, g.glyph, style.bold, style.italic);
      // Spaces and glyphs that could not be rendered draw nothing, but their character position
      // has been recorded above.
      if (image.size.x <= 0 || image.size.y <= 0) continue;
      const float x = std::round(x0 + g.x) + image.offset.x;
      const float y = baseline + std::round(g.y) + image.offset.y;
      out.glyphs.push_back({{x, y, image.size.x, image.size.y},
                            image.uv,
                            marked.original[std::size_t(g.cluster)],
                            style.colored,
                            style.color});
    }
    // The first record starts at 0 so that it takes in any tags before the first visible
    // character.
    const int start = k == 0 ? 0 : originalStart(line.start);
    // A record ends where the next line starts, so records adjoin and cover tags and line feeds
    // too. The next line counts even when truncation drops it.
    const int next = k + 1 < lines.size() ? originalStart(lines[k + 1].start) : marked.length;
    out.lines.push_back({start, next - start, line.width, baseline});
    out.visibleCharacterCount = next;
  }
  // What takes no room stands where the character before it ends.
  Vector2 pen{0, lines.empty() || kept == 0 ? 0 : out.lines.front().baseline};
  for (std::size_t i = 0; i < out.characters.size(); ++i) {
    // Tags, line feeds, trailing spaces and the later units of a ligature have no glyph of their
    // own.
    if (known[i]) {
      pen = out.characters[i].cursorPos + Vector2{out.characters[i].charWidth, 0};
    } else {
      out.characters[i] = {pen, 0};
    }
  }
  // A rendered glyph may have filled the atlas and started it again; the caller lays out again then.
  out.atlasGeneration = std::min(out.atlasGeneration, GlyphAtlas::Generation());
  return out;
}

// preferredSize.y covers all lines, also those that truncation drops, so text that would be cut
// off does not count as fitting. The width test catches what wrapping could not narrow.
bool Fits(const TextLayout& layout, const TextSettings& settings) {
  return layout.preferredSize.y <= settings.boxSize.y + 0.5f && layout.maxLineWidth <= settings.boxSize.x + 0.5f;
}

}  // namespace

TextLayout LayoutText(std::string_view utf8, const TextSettings& settings) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
  const MarkedText marked = Mark(text, settings.richText);
  if (!settings.bestFit) return LayoutAt(marked, settings, std::clamp(settings.fontSize, 1, kMaxFontSize), true);
  // The two limits may come in either order.
  int low = std::clamp(std::min(settings.minSize, settings.maxSize), 1, kMaxFontSize);
  int high = std::clamp(std::max(settings.minSize, settings.maxSize), 1, kMaxFontSize);
  // The largest size that fits; the smallest when none does.
  while (low < high) {
    // Rounds up so that `low = middle` makes progress: with 10 and 11 the middle is 11, while
    // rounding down would give 10 again and again.
    const int middle = (low + high + 1) / 2;
    // The halving relies on smaller sizes fitting whenever a larger one does. Measuring leaves the
    // atlas untouched, so rejected sizes use no room in it. Sizes set by tags stay as they are
    // while the layout size varies.
    if (Fits(LayoutAt(marked, settings, middle, false), settings)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return LayoutAt(marked, settings, low, true);
}

}  // namespace platform
