#include "platform/text/text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/text/face.h"
#include "platform/text/glyph_atlas.h"

namespace platform {

namespace {

constexpr int kMaxFontSize = 512;

struct BidiFree {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiFree>;

struct HbBufferFree {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferFree>;

bool IsSpace(UChar32 c) { return c == '\n' || c == '\r' || u_isWhitespace(c); }

// The faces that may draw a character, in the order they are tried.
std::vector<text_detail::Face*> FaceChain(const TextSettings& settings) {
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

// The text of one paragraph with what shaping needs.
struct Paragraph {
  const UChar* text;
  int start;   // in the whole text
  int length;  // without its line feed
  std::vector<int> faceOf;
  std::vector<float> advance;  // per code unit; a cluster's advance sits on its first unit
  BidiPtr bidi;
};

struct ShapedGlyph {
  text_detail::Face* face;
  std::uint32_t glyph;
  float x;  // pen position plus offset
  float y;
  int cluster;  // in the paragraph
};

class Shaper {
 public:
  Shaper(std::vector<text_detail::Face*> chain, int size) : chain_(std::move(chain)), size_(size) {
    buffer_.reset(hb_buffer_create());
  }

  bool Empty() const { return chain_.empty(); }
  text_detail::Face& Primary() const { return *chain_.front(); }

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
      if (follows && FT_Get_Char_Index(chain_[std::size_t(previous)]->face, FT_ULong(c))) chosen = previous;
      for (std::size_t f = 0; chosen < 0 && f < chain_.size(); ++f) {
        if (FT_Get_Char_Index(chain_[f]->face, FT_ULong(c))) chosen = int(f);
      }
      if (chosen < 0) chosen = follows ? previous : 0;
      for (int k = i; k < next; ++k) p.faceOf[std::size_t(k)] = chosen;
      previous = chosen;
      i = next;
    }
  }

  // Shapes [start, start + length) of the paragraph, all of one face and direction, in display order.
  void Shape(const Paragraph& p, int start, int length, bool rtl, float& pen, std::vector<ShapedGlyph>* out,
             std::vector<float>* advances) {
    if (length <= 0) return;
    text_detail::Face& face = *chain_[std::size_t(p.faceOf[std::size_t(start)])];
    face.UseSize(size_);
    hb_buffer_t* buffer = buffer_.get();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(p.text), p.length, unsigned(start), length);
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
      const float advance = float(pos[i].x_advance) / 64.0f;
      if (out) {
        out->push_back({&face, info[i].codepoint, pen + float(pos[i].x_offset) / 64.0f, float(pos[i].y_offset) / 64.0f,
                        int(info[i].cluster)});
      }
      if (advances) (*advances)[info[i].cluster] += advance;
      pen += advance;
    }
  }

  // Calls `run(start, length, rtl)` for each piece of one face and one direction of [start, end), in display order.
  template <typename Run>
  void VisualPieces(const Paragraph& p, int start, int end, Run run) const {
    if (start >= end) return;
    auto pieces = [&](int s, int e, bool rtl) {
      std::vector<std::pair<int, int>> parts;
      for (int i = s; i < e;) {
        int j = i + 1;
        while (j < e && p.faceOf[std::size_t(j)] == p.faceOf[std::size_t(i)]) ++j;
        parts.emplace_back(i, j - i);
        i = j;
      }
      if (rtl) std::reverse(parts.begin(), parts.end());
      for (auto [ps, pl] : parts) run(ps, pl, rtl);
    };
    if (!p.bidi) {
      pieces(start, end, false);
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    BidiPtr line(ubidi_openSized(end - start, 0, &status));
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
      pieces(start + logicalStart, start + logicalStart + length, dir == UBIDI_RTL);
    }
  }

 private:
  std::vector<text_detail::Face*> chain_;
  int size_;
  HbBufferPtr buffer_;
};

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
    U16_PREV(p.text, start, i, c);
    if (!IsSpace(c)) break;
    end = i;
  }
  return end;
}

// Line ends (paragraph positions) for a paragraph wrapped at `width` (no wrapping when width <= 0).
std::vector<int> BreakLines(const Paragraph& p, float width) {
  std::vector<int> ends;
  if (width <= 0 || p.length == 0) {
    ends.push_back(p.length);
    return ends;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    ends.push_back(p.length);
    return ends;
  }
  icu::UnicodeString text(false, p.text, p.length);
  breaks->setText(text);
  int lineStart = 0;
  float lineWidth = 0;
  int segmentStart = 0;
  for (int b = breaks->next(); b != icu::BreakIterator::DONE; b = breaks->next()) {
    const int segmentEnd = b;
    const float visible = Width(p, segmentStart, TrimEnd(p, segmentStart, segmentEnd));
    if (segmentStart > lineStart && lineWidth + visible > width) {
      ends.push_back(segmentStart);
      lineStart = segmentStart;
      lineWidth = 0;
    }
    // A word wider than the whole line is cut between characters.
    int i = segmentStart;
    while (lineStart == segmentStart && Width(p, i, TrimEnd(p, i, segmentEnd)) > width) {
      int cut = i;
      float w = 0;
      while (cut < segmentEnd) {
        int next = cut;
        U16_FWD_1(p.text, next, segmentEnd);
        const float add = Width(p, cut, next);
        if (cut > i && w + add > width) break;
        w += add;
        cut = next;
      }
      if (cut >= TrimEnd(p, i, segmentEnd)) break;
      ends.push_back(cut);
      lineStart = segmentStart = i = cut;
      lineWidth = 0;
    }
    lineWidth += Width(p, segmentStart, segmentEnd);
    segmentStart = segmentEnd;
  }
  ends.push_back(p.length);
  return ends;
}

}  // namespace

TextLayout LayoutText(std::string_view utf8, const TextSettings& settings) {
  TextLayout out;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
  out.characterCount = text.length();
  const int size = std::clamp(settings.fontSize, 1, kMaxFontSize);
  Shaper shaper(FaceChain(settings), size);
  if (shaper.Empty()) return out;
  text_detail::Face& primary = shaper.Primary();
  primary.UseSize(size);
  const float ascender = primary.Ascender();
  const float lineHeight = primary.LineHeight();
  const float lineAdvance = lineHeight * settings.lineSpacing;
  out.lineHeight = lineHeight;
  const float boxWidth = settings.boxSize.x;
  const float wrapWidth = settings.horizontalOverflow == HorizontalWrap::kWrap ? boxWidth : 0;

  struct PendingLine {
    std::vector<ShapedGlyph> glyphs;
    int start;
    int length;
    float width;
  };
  std::vector<PendingLine> lines;
  const UChar* all = text.getBuffer();
  for (int start = 0; start <= text.length();) {
    int end = start;
    while (end < text.length() && all[end] != '\n') ++end;
    const bool feed = end < text.length();
    int length = end - start;
    if (length > 0 && all[start + length - 1] == '\r') --length;
    Paragraph p{all + start, start, length, {}, std::vector<float>(std::size_t(length), 0.0f), nullptr};
    if (settings.bidirectional && length > 0) {
      UErrorCode status = U_ZERO_ERROR;
      p.bidi.reset(ubidi_openSized(length, 0, &status));
      ubidi_setPara(p.bidi.get(), p.text, length, UBIDI_DEFAULT_LTR, nullptr, &status);
      if (U_FAILURE(status)) p.bidi.reset();
    }
    shaper.ChooseFaces(p);
    // Advances come from shaping the whole paragraph, piece by piece in logical order.
    shaper.VisualPieces(p, 0, length, [&](int s, int l, bool rtl) {
      float pen = 0;
      shaper.Shape(p, s, l, rtl, pen, nullptr, &p.advance);
    });
    out.preferredSize.x = std::max(out.preferredSize.x, Width(p, 0, TrimEnd(p, 0, length)));
    int lineStart = 0;
    for (int lineEnd : BreakLines(p, wrapWidth)) {
      PendingLine line{{}, start + lineStart, lineEnd - lineStart, 0};
      float pen = 0;
      shaper.VisualPieces(p, lineStart, TrimEnd(p, lineStart, lineEnd),
                          [&](int s, int l, bool rtl) { shaper.Shape(p, s, l, rtl, pen, &line.glyphs, nullptr); });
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

  out.lineCount = int(lines.size());
  out.preferredSize.y = lines.empty() ? 0 : float(lines.size() - 1) * lineAdvance + lineHeight;
  std::size_t kept = lines.size();
  if (settings.verticalOverflow == VerticalWrap::kTruncate) {
    kept = 0;
    while (kept < lines.size() && float(kept) * lineAdvance + lineHeight <= settings.boxSize.y + 0.5f) ++kept;
  }
  const float keptHeight = kept == 0 ? 0 : float(kept - 1) * lineAdvance + lineHeight;
  const float boxHeight = settings.boxSize.y;
  const int column = int(settings.alignment) % 3;
  const int row = int(settings.alignment) / 3;
  const float top = row == 0 ? boxHeight : row == 1 ? (boxHeight + keptHeight) / 2 : keptHeight;
  out.atlasGeneration = GlyphAtlas::Generation();
  for (std::size_t k = 0; k < kept; ++k) {
    const PendingLine& line = lines[k];
    const float baseline = std::round(top - ascender - float(k) * lineAdvance);
    const float x0 = std::round(column == 0 ? 0 : column == 1 ? (boxWidth - line.width) / 2 : boxWidth - line.width);
    for (const ShapedGlyph& g : line.glyphs) {
      const GlyphImage image = GlyphAtlas::Get(*g.face, size, g.glyph);
      if (image.size.x <= 0 || image.size.y <= 0) continue;
      const float x = std::round(x0 + g.x) + image.offset.x;
      const float y = baseline + std::round(g.y) + image.offset.y;
      out.glyphs.push_back({{x, y, image.size.x, image.size.y}, image.uv, g.cluster});
    }
    out.lines.push_back({line.start, line.length, line.width, baseline});
    out.visibleCharacterCount = line.start + line.length;
  }
  // A rendered glyph may have filled the atlas and started it again; the caller lays out again then.
  out.atlasGeneration = std::min(out.atlasGeneration, GlyphAtlas::Generation());
  return out;
}

}  // namespace platform
