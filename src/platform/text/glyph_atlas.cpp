/*
 * Renders glyphs with FreeType on first request and packs them into one 1024 x 1024 texture,
 * remembering the result under face serial, pixel size, glyph index and style. A lookup that
 * misses sets the face's size, loads, styles and renders the glyph, finds it a place and copies
 * its pixels there, in that order. Packing runs left to right in rows. When no row has room the
 * whole atlas is dropped and the generation rises, so uv rectangles handed out earlier are stale.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/text/face.h"

#include <freetype/ftsynth.h>

namespace platform {

namespace {

constexpr int kAtlasSide = 1024;
constexpr int kPadding = 1;

using GlyphKey = std::tuple<std::uint64_t, int, std::uint32_t, int>;  // face serial, pixel size, glyph index, style

// x and y are the corner of the next free place, and shelf is the height of the tallest bitmap in
// the current row.
struct AtlasState {
  Handle<Texture> texture;
  std::map<GlyphKey, GlyphImage> glyphs;
  int x = kPadding;
  int y = kPadding;
  int shelf = 0;
  std::uint64_t generation = 1;
  bool dirty = false;

  Texture& Get() {
    if (Texture* t = texture.Get()) return *t;
    Texture& t = Texture::Create(kAtlasSide, kAtlasSide, TextureFormat::kRGBA32, "GlyphAtlas");
    // Coverage in alpha over white; the clear corner stays empty for quads that want no glyph.
    std::vector<Color32> clear(std::size_t(kAtlasSide) * kAtlasSide, Color32{255, 255, 255, 0});
    t.SetPixels(clear);
    texture = &t;
    return t;
  }

  void Reset() {
    glyphs.clear();
    x = y = kPadding;
    shelf = 0;
    // The generation has to move together with the clear, because images returned earlier point at
    // pixels that other glyphs will now take.
    ++generation;
    Texture& t = Get();
    std::vector<Color32> clear(std::size_t(kAtlasSide) * kAtlasSide, Color32{255, 255, 255, 0});
    t.SetPixels(clear);
  }

  // A place for a w x h bitmap; resets the atlas once when it is full.
  bool Place(int w, int h, int& outX, int& outY) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      // With x at 1000 a bitmap 30 wide would need 1031 columns, so a new row begins above the
      // tallest bitmap of this one.
      if (x + w + kPadding > kAtlasSide) {
        x = kPadding;
        y += shelf + kPadding;
        shelf = 0;
      }
      if (y + h + kPadding <= kAtlasSide && w + 2 * kPadding <= kAtlasSide) {
        outX = x;
        outY = y;
        x += w + kPadding;
        shelf = std::max(shelf, h);
        return true;
      }
      Reset();
    }
    return false;
  }
};

RunLocal<AtlasState> g_atlas;

}  // namespace

Texture& GlyphAtlas::GetTexture() {
  auto& a = *g_atlas;
  Texture& t = a.Get();
  return t;
}

std::uint64_t GlyphAtlas::Generation() { return g_atlas->generation; }

// FT_MulFix gives the em in 1/64 pixel: at 48 pixels that is 3072, a 24th of it is 128, and the
// result is 2 pixels. The face must already be at the wanted size.
float GlyphAtlas::BoldExtra(const text_detail::Face& face) {
  // The same strength FreeType's emboldening adds to the advance.
  return float(FT_MulFix(face.face->units_per_EM, face.face->size->metrics.y_scale) / 24) / 64.0f;
}

GlyphImage GlyphAtlas::Get(text_detail::Face& face, int pixelSize, std::uint32_t glyphIndex, bool bold, bool italic) {
  auto& a = *g_atlas;
  Texture& texture = a.Get();
  const GlyphKey key{face.serial, pixelSize, glyphIndex, (bold ? 1 : 0) | (italic ? 2 : 0)};
  if (auto it = a.glyphs.find(key); it != a.glyphs.end()) return it->second;
  face.UseSize(pixelSize);
  GlyphImage image{};
  bool loaded = FT_Load_Glyph(face.face, glyphIndex, FT_LOAD_DEFAULT) == 0;
  // Slanting and thickening work on the loaded outline, so both come before rendering.
  if (loaded && italic) FT_GlyphSlot_Oblique(face.face->glyph);
  if (loaded && bold) FT_GlyphSlot_Embolden(face.face->glyph);
  if (!loaded || FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    // The empty image is remembered too, so a glyph that failed is not loaded again on the next
    // lookup.
    a.glyphs[key] = image;
    return image;
  }
  const FT_Bitmap& bitmap = face.face->glyph->bitmap;
  const int w = int(bitmap.width);
  const int h = int(bitmap.rows);
  int px = 0;
  int py = 0;
  if (w == 0 || h == 0 || !a.Place(w, h, px, py)) {
    a.glyphs[key] = image;
    return image;
  }
  // FreeType rows run top-down; the texture's run bottom-up.
  std::vector<Color32> block(std::size_t(w) * h);
  for (int row = 0; row < h; ++row) {
    // The pitch is the byte distance between rows; it can exceed the width or be negative, hence
    // the signed arithmetic.
    const unsigned char* src = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
    for (int col = 0; col < w; ++col) {
      // A mono bitmap holds eight pixels to a byte, leftmost in the highest bit: column 10 is byte
      // 1 shifted right by 5.
      std::uint8_t coverage =
          bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col / 8] >> (7 - col % 8)) & 1) * 255 : src[col];
      block[std::size_t(h - 1 - row) * w + col] = {255, 255, 255, coverage};
    }
  }
  texture.SetPixelBlock(px, py, w, h, block);
  const float side = float(kAtlasSide);
  image.uv = {px / side, py / side, w / side, h / side};
  image.size = {float(w), float(h)};
  // bitmap_top measures from the baseline up to the top row, so a top of 9 and a height of 12 put
  // the bottom edge at -3.
  image.offset = {float(face.face->glyph->bitmap_left), float(face.face->glyph->bitmap_top - h)};
  a.glyphs[key] = image;
  return image;
}

}  // namespace platform
