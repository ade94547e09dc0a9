/*
 * Makes a labelled marker object for each cell of a tile layer's grid. Create walks the grid and
 * lets CreateMarker build each marker, keeping handles that OnDestroy later uses to remove them.
 */
#include "map/layers/debug_overlay/tile_layer_debugger.h"

#include "map/core/world_text.h"
#include "map/layers/tile/tile_grid_layer_data.h"
#include "platform/render/renderers.h"
#include "platform/text/font.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

HRX_REGISTER(DrawRegion);
HRX_REGISTER(TileLayerDebugger);

void DrawRegion::Describe(platform::Type<DrawRegion>& type) {
  type.Field("mColor", &DrawRegion::mColor).Field("mCenter", &DrawRegion::mCenter).Field("mSize", &DrawRegion::mSize);
}

void DrawRegion::Init(const platform::Vector3& center, const platform::Vector3& size, const platform::Color& color) {
  mCenter = center;
  mSize = size;
  mColor = color;
}

void TileLayerDebugger::Describe(platform::Type<TileLayerDebugger>&) {}

void TileLayerDebugger::Create(TileGridObjectLayerData* layerData) {
  // The layer pointer doubles as the "already made" flag, so a second call adds no duplicate
  // markers. A null layer leaves it unset, and a later call can still succeed.
  if (mLayerData || !layerData) return;
  mLayerData = layerData;
  const std::int32_t rows = layerData->verticalTileCount();
  const std::int32_t cols = layerData->horizontalTileCount();
  for (std::int32_t y = 0; y < rows; ++y) {
    // Row-major index: in a grid 5 columns wide, cell (2, 3) gets 3 * 5 + 2 = 17 and the odd
    // colour. With an even column count each row starts on the even colour, so the colours form
    // columns.
    for (std::int32_t x = 0; x < cols; ++x) mMarkers.push_back(&CreateMarker(y * cols + x, x, y));
  }
}

platform::SceneObject& TileLayerDebugger::CreateMarker(std::int32_t idx, std::int32_t x, std::int32_t y) {
  // Asked for before the marker exists, so a missing font leaves no half-built object behind.
  platform::Font::Default();  // the label needs the built-in font
  const platform::Vector3 center = mLayerData->FromCoordinateToWorldPositionCenter(x, y);
  platform::SceneObject& marker = platform::SceneObject::Create(platform::Format("{0}, ({1},{2})", idx, x, y));
  const platform::Color color = idx % 2 == 0 ? kEvenColor : kOddColor;
  marker.AddComponent<DrawRegion>().Init(center, {mLayerData->tileWidth(), 10, mLayerData->tileHeight()}, color);
  marker.AddComponent<platform::MeshRenderer>().material = WorldText::DefaultFontMaterial();
  auto& label = marker.AddComponent<WorldText>();
  label.text = platform::Format("{0}", idx);
  label.fontSize = kLabelFontSize;
  label.color = color;
  // Called after text, size and colour are set, so the mesh is built from them.
  label.UpdateMesh();
  auto& transform = marker.Transform();
  transform.SetLocalScale({10, 10, 10});
  transform.SetRotation(platform::Euler(45, 0, 0));
  transform.SetPosition({center.x, 20, center.z});
  transform.SetParent(&Transform(), true);
  return marker;
}

void TileLayerDebugger::OnDestroy() {
  for (auto& marker : mMarkers) {
    if (marker) platform::SceneObject::Destroy(marker.Get());
  }
  mMarkers.clear();
}

}  // namespace HRX::Map
