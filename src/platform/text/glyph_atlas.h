// The texture that glyphs are drawn from: white pixels whose alpha is the glyph's coverage, so text draws with the
// UI shader like any picture. Glyphs are rendered once per face, size and glyph index and packed in rows. When the
// atlas is full it is cleared and its generation moves on; text laid out before then must be laid out again.
#pragma once

#include <cstdint>

#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace platform {

namespace text_detail {
struct Face;
}

struct GlyphImage {
  Rect uv;         // in the atlas texture
  Vector2 size;    // pixels
  Vector2 offset;  // from the pen position on the baseline to the bottom-left corner, pixels
};

class GlyphAtlas {
 public:
  static Texture& GetTexture();
  // Renders the glyph when it is not in the atlas yet; bold thickens its outline, italic slants it.
  static GlyphImage Get(text_detail::Face& face, int pixelSize, std::uint32_t glyphIndex, bool bold = false,
                        bool italic = false);
  // How much wider bold makes a glyph's advance at the face's current size, in pixels.
  static float BoldExtra(const text_detail::Face& face);
  static std::uint64_t Generation();
};

}  // namespace platform
