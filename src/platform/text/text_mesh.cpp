/*
 * Keeps a mesh of glyph quads in step with the fields of a text component. Enabling builds the
 * mesh at once; after that each late frame compares the fields with the copies kept from the last
 * build and rebuilds only on a difference. A build lays the text out in pixels, scales and shifts
 * the quads into world units around the anchor, fills the mesh and then records the values it
 * used. The mesh and the material copy are made once and reused by later builds.
 */
#include "platform/text/text_mesh.h"

#include <algorithm>

#include "platform/render/renderers.h"
#include "platform/text/glyph_atlas.h"

namespace platform {

HRX_REGISTER(TextMesh);

namespace {

// How far along the box (0 to 1) the anchor lies, across and up.
Vector2 AnchorFraction(TextAnchor anchor) {
  // Relies on the enumeration running row by row, three to a row: kMiddleRight is 5, so 5 % 3 = 2
  // gives 1 across and 5 / 3 = 1 gives 0.5 up.
  const int index = static_cast<int>(anchor);
  const float across[] = {0, 0.5f, 1};
  const float up[] = {1, 0.5f, 0};  // upper, middle, lower rows of the enumeration
  return {across[index % 3], up[index / 3]};
}

TextAnchor LayoutAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::kLeft:
      return TextAnchor::kUpperLeft;
    case TextAlignment::kCenter:
      return TextAnchor::kUpperCenter;
    case TextAlignment::kRight:
      return TextAnchor::kUpperRight;
  }
  return TextAnchor::kUpperLeft;
}

}  // namespace

void TextMesh::Describe(Type<TextMesh>& type) {
  type.Field("text", &TextMesh::text)
      .Field("font", &TextMesh::font)
      .Field("fontSize", &TextMesh::fontSize)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("lineSpacing", &TextMesh::lineSpacing)
      .Field("anchor", &TextMesh::anchor)
      .Field("alignment", &TextMesh::alignment)
      .Field("color", &TextMesh::color);
}

TextMesh::~TextMesh() = default;

void TextMesh::OnEnable() { Rebuild(); }

void TextMesh::OnLateFrame() {
  if (Changed()) Rebuild();
}

void TextMesh::OnDestroy() {
  // Releases what Rebuild made. A material the renderer already had is never stored in material_,
  // so it is left alone.
  AssetStore::Release(mesh_.Get());
  AssetStore::Release(material_.Get());
}

bool TextMesh::Changed() const {
  // The atlas generation counts as an input because the mesh stores uv coordinates into the atlas.
  return !mesh_ || builtText_ != text || builtFont_ != font.Id() || builtSize_ != fontSize ||
         builtCharacterSize_ != characterSize || builtLineSpacing_ != lineSpacing || builtAnchor_ != anchor ||
         builtAlignment_ != alignment || builtColor_ != color || builtAtlas_ != GlyphAtlas::Generation();
}

void TextMesh::Rebuild() {
  if (!mesh_) mesh_ = &Mesh::Create("TextMesh");
  if (!material_) {
    Material& made = Material::Copy(DefaultMaterials::Sprite());
    made.SetMainTexture(&GlyphAtlas::GetTexture());
    material_ = &made;
  }
  auto* renderer = Owner().GetComponent<MeshRenderer>();
  if (!renderer) renderer = &Owner().AddComponent<MeshRenderer>();
  renderer->mesh = mesh_;
  if (!renderer->material) renderer->material = material_;

  TextSettings settings;
  settings.font = font.Get();
  settings.fontSize = std::max(fontSize, 1);
  settings.lineSpacing = lineSpacing;
  settings.horizontalOverflow = HorizontalWrap::kOverflow;
  settings.verticalOverflow = VerticalWrap::kOverflow;
  settings.alignment = LayoutAlignment(alignment);
  // Once to measure, once in a box of that size so that alignment works within it.
  settings.boxSize = {0, 0};
  const Vector2 preferred = LayoutText(text, settings).preferredSize;
  settings.boxSize = preferred;
  const TextLayout layout = LayoutText(text, settings);

  // World units per pixel: a line height of 40 with characterSize 1 gives 0.025. A line height of
  // zero gives scale 0 instead of a division by zero.
  const float scale = layout.lineHeight > 0 ? characterSize / layout.lineHeight : 0;
  size_ = preferred * scale;
  // Moves the anchor point of the box to the object's position: a 4 x 2 box with kUpperLeft,
  // fraction (0, 1), starts at (0, -2).
  const Vector2 origin = -size_ * AnchorFraction(anchor);
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  std::vector<std::uint32_t> triangles;
  const Color32 tint = ToColor32(color);
  for (const PlacedGlyph& glyph : layout.glyphs) {
    if (glyph.quad) continue;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const Vector2 min = origin + glyph.rect.Min() * scale;
    const Vector2 max = origin + glyph.rect.Max() * scale;
    vertices.insert(vertices.end(), {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}});
    uvs.insert(uvs.end(),
               {glyph.uv.Min(), {glyph.uv.xMax(), glyph.uv.y}, glyph.uv.Max(), {glyph.uv.x, glyph.uv.yMax()}});
    const Color32 c = glyph.colored ? glyph.color : tint;
    colors.insert(colors.end(), {c, c, c, c});
    // The corners run counter-clockwise from the bottom left, and these indices take them
    // clockwise as seen with x right and y up.
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  Mesh& mesh = *mesh_;
  // Emptied first so that the old indices never point past the end of a shorter vertex list.
  mesh.SetTriangles({});
  mesh.SetVertices(std::move(vertices));
  mesh.SetUvs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));

  builtText_ = text;
  builtFont_ = font.Id();
  // Stores the field itself, not the size raised to 1, or a fontSize of 0 would look changed every
  // frame.
  builtSize_ = fontSize;
  builtCharacterSize_ = characterSize;
  builtLineSpacing_ = lineSpacing;
  builtAnchor_ = anchor;
  builtAlignment_ = alignment;
  builtColor_ = color;
  builtAtlas_ = GlyphAtlas::Generation();
}

}  // namespace platform
