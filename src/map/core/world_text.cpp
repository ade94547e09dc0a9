/*
 * Turns a string into a mesh with one quad per placed glyph and hands it to the mesh renderer of
 * the same object. UpdateMesh compares the current fields with the values recorded at the last
 * build, returns when nothing differs, and otherwise lays out the text, fills the mesh and records
 * the values, in that order. The font material is made on first request and shared through
 * run-local state, while each component owns its mesh.
 */
#include "map/core/world_text.h"

#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/run_local.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"

namespace HRX::Map {

HRX_REGISTER(WorldText);

namespace {

struct FontMaterial {
  platform::Handle<platform::Material> material;
};

platform::RunLocal<FontMaterial> gFontMaterial;

}  // namespace

void WorldText::Describe(platform::Type<WorldText>& type) {
  type.Field("text", &WorldText::text).Field("fontSize", &WorldText::fontSize).Field("color", &WorldText::color);
}

// The handle reads as empty before the first call and again once the material is gone; either way
// a new one is made. The throw comes before anything is stored, so a later call looks for the
// shader again.
platform::Material& WorldText::DefaultFontMaterial() {
  auto& handle = gFontMaterial->material;
  if (platform::Material* material = handle.Get()) return *material;
  platform::Shader* shader = platform::Shader::Find("UI/Default");
  if (!shader) throw platform::MissingObject("the text shader is not registered");
  platform::Material& material = platform::Material::Create(*shader, "Font Material");
  material.SetMainTexture(&platform::GlyphAtlas::GetTexture());
  handle = material;
  return material;
}

void WorldText::OnDestroy() {
  platform::AssetStore::Release(mMesh.Get());
  mMesh.Reset();
}

void WorldText::UpdateMesh() {
  platform::Font* shownFont = font.Get();
  const bool same = mBuilt && mBuiltText == text && mBuiltFontSize == fontSize && mBuiltColor == color &&
                    mBuiltFont == font && mBuiltWithOwnFont == (shownFont != nullptr) &&
                    mBuiltAtlasGeneration == platform::GlyphAtlas::Generation();
  if (same) return;

  platform::TextSettings settings;
  settings.font = shownFont;
  settings.fontSize = fontSize;
  settings.alignment = platform::TextAnchor::kMiddleCenter;
  settings.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  settings.verticalOverflow = platform::VerticalWrap::kOverflow;
  const platform::TextLayout layout = platform::LayoutText(text, settings);

  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector3> normals;
  std::vector<platform::Vector2> uvs;
  std::vector<platform::Color32> colors;
  std::vector<std::uint32_t> triangles;
  const platform::Color32 vertexColor = platform::ToColor32(color);
  for (const platform::PlacedGlyph& glyph : layout.glyphs) {
    // Taken before the four corners are added, so it is the index of this glyph's first corner: 0,
    // 4, 8 and so on.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const platform::Rect r = glyph.rect;
    const platform::Rect uv = glyph.uv;
    const auto add = [&](float x, float y, float u, float v) {
      vertices.emplace_back(x * kUnitsPerPixel, y * kUnitsPerPixel, 0);
      normals.push_back(platform::vec::kBack);
      uvs.emplace_back(u, v);
      colors.push_back(vertexColor);
    };
    add(r.x, r.y, uv.x, uv.y);
    add(r.xMax(), r.y, uv.xMax(), uv.y);
    add(r.xMax(), r.yMax(), uv.xMax(), uv.yMax());
    add(r.x, r.yMax(), uv.x, uv.yMax());
    // Both triangles run against the order in which the corners were added, so they face the same
    // way. The second glyph has base 4 and gives 4, 6, 5 and 4, 7, 6.
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }

  platform::Mesh* built = mMesh.Get();
  if (!built) {
    built = &platform::Mesh::Create("Text");
    mMesh = *built;
  }
  // The mesh object is reused between builds. Clearing it first keeps old triangles from pointing
  // past the vertices of a shorter text.
  built->Clear();
  built->SetVertices(std::move(vertices));
  built->SetNormals(std::move(normals));
  built->SetUvs(std::move(uvs));
  built->SetColors(std::move(colors));
  built->SetTriangles(std::move(triangles));
  if (auto* renderer = Owner().GetComponent<platform::MeshRenderer>()) renderer->mesh = *built;

  // Recorded only once the mesh is filled: a layout that throws leaves the old values here, so the
  // next update still sees the difference and tries again.
  mBuiltText = text;
  mBuiltFontSize = fontSize;
  mBuiltColor = color;
  mBuiltFont = font;
  mBuiltWithOwnFont = shownFont != nullptr;
  mBuiltAtlasGeneration = layout.atlasGeneration;
  mBuilt = true;
}

}  // namespace HRX::Map
