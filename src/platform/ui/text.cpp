/*
 * Lays the text out on demand, keeps the result and turns its glyphs into quads. Layout gathers
 * the fields through Settings and Shown and lays out again only when they differ from those of the
 * kept layout or the glyph atlas has moved on. PopulateMesh and, without best fit, the preferred
 * sizes share that layout.
 */
#include "platform/ui/text.h"

#include "platform/text/glyph_atlas.h"

namespace platform {

HRX_REGISTER(Text);

namespace {

// Has to compare every field that Settings fills in; one left out could change without the kept
// layout being renewed.
bool Same(const TextSettings& a, const TextSettings& b) {
  return a.font == b.font && a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment &&
         a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
         a.bidirectional == b.bidirectional && a.richText == b.richText && a.bestFit == b.bestFit &&
         a.minSize == b.minSize && a.maxSize == b.maxSize && a.boxSize == b.boxSize;
}

}  // namespace

void Text::Describe(Type<Text>& type) {
  type.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("bidirectional", &Text::bidirectional)
      .Field("supportRichText", &Text::supportRichText)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = font.Get();
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.bidirectional = bidirectional;
  s.richText = supportRichText;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  if (const UiRect* rect = RectTransform()) s.boxSize = rect->LocalRect().Size();
  return s;
}

std::string Text::Shown() const {
  // With a mesh per character the tags would count as characters and shift the vertices: "Hi"
  // would become nine characters, with H at index 3 instead of 0.
  if (fontStyle != FontStyle::kBold || !supportRichText || meshPerCharacter) return text;
  return "<b>" + text + "</b>";
}

const TextLayout& Text::Layout() const {
  const TextSettings s = Settings();
  const std::string shown = Shown();
  // Glyphs hold uv coordinates into the atlas, so a layout from another atlas generation is not
  // reused even when text and settings match.
  if (!laidOut_ || laidText_ != shown || !Same(s, laidSettings_) ||
      layout_.atlasGeneration != GlyphAtlas::Generation()) {
    layout_ = LayoutText(shown, s);
    laidText_ = shown;
    laidSettings_ = s;
    laidOut_ = true;
  }
  // The reference is to the member itself: a later call that lays out again overwrites what the
  // caller holds.
  return layout_;
}

float Text::PreferredWidth() const {
  if (!resizeTextForBestFit) return Layout().preferredSize.x;
  // Measured apart from the kept layout, which stays the one that is drawn; this runs a full
  // layout on every call.
  TextSettings s = Settings();
  s.bestFit = false;
  return LayoutText(Shown(), s).preferredSize.x;
}

float Text::PreferredHeight() const {
  if (!resizeTextForBestFit) return Layout().preferredSize.y;
  TextSettings s = Settings();
  s.bestFit = false;
  return LayoutText(Shown(), s).preferredSize.y;
}

Texture* Text::MainTexture() const { return &GlyphAtlas::GetTexture(); }

void Text::PopulateMesh(VertexHelper& mesh) const {
  const UiRect* rect = RectTransform();
  if (!rect) return;
  const platform::Rect area = rect->LocalRect();
  const Color32 c = VertexColor();
  const TextLayout& layout = Layout();
  auto colorOf = [&](const PlacedGlyph& g) {
    if (!g.colored) return c;
    // Multiplies the two opacities, and the 127 rounds to nearest: 100 and 130 give 13127 / 255 =
    // 51, where plain division would give 50.
    return Color32{g.color.r, g.color.g, g.color.b, std::uint8_t((g.color.a * c.a + 127) / 255)};
  };
  if (!meshPerCharacter) {
    for (const PlacedGlyph& g : layout.glyphs) {
      mesh.AddQuad({area.x + g.rect.x, area.y + g.rect.y, g.rect.width, g.rect.height}, g.uv, colorOf(g));
    }
    return;
  }
  const std::size_t n = layout.characters.size();
  // Maps each character to its first glyph, -1 for none. Three characters with glyphs of index 0,
  // 2, 2 give first = {0, -1, 1} and extra = {2}.
  std::vector<int> first(n, -1);
  std::vector<std::size_t> extra;
  for (std::size_t k = 0; k < layout.glyphs.size(); ++k) {
    const int index = layout.glyphs[k].index;
    // An index outside the characters also goes to the extras, so that glyph is still drawn.
    if (index >= 0 && std::size_t(index) < n && first[std::size_t(index)] < 0) {
      first[std::size_t(index)] = int(k);
    } else {
      extra.push_back(k);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (first[i] >= 0) {
      const PlacedGlyph& g = layout.glyphs[std::size_t(first[i])];
      mesh.AddQuad({area.x + g.rect.x, area.y + g.rect.y, g.rect.width, g.rect.height}, g.uv, colorOf(g));
    } else {
      const Vector2 at = layout.characters[i].cursorPos;
      mesh.AddQuad({area.x + at.x, area.y + at.y, 0, 0}, {0, 0, 0, 0}, Color32{c.r, c.g, c.b, 0});
    }
  }
  // Added last, since a quad put in earlier would break the rule that character i starts at vertex
  // 4i.
  for (std::size_t k : extra) {
    const PlacedGlyph& g = layout.glyphs[k];
    mesh.AddQuad({area.x + g.rect.x, area.y + g.rect.y, g.rect.width, g.rect.height}, g.uv, colorOf(g));
  }
}

}  // namespace platform
