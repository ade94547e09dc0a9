// The sample logic's plug-in layer: labelled markers on the world map. The map's data file names the layer; the
// markers come from the layer's runtime save file in the map's data folder, one a line as "x z label" (world metres
// on the ground; lines starting with '#' and empty lines are skipped). Each marker is a scene object named after its
// label at its place under the layer's root, carrying an instance of the marker template when the host has one. The
// markers hide once the camera is high enough for the layer's second level of detail. Each marker has a collider and
// a pointer listener, so a tap on it through the map facade is a click, told to MarkerClicked with its label.
// A save file name that is not
// a plain file name (a path, "." or "..") raises FormatError instead of being read or written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "map/core/plugin/map_plugin_layer.h"
#include "platform/core/event.h"
#include "platform/math/math.h"

namespace Game {

class MarkerLayer : public HRX::Map::MapPluginLayerBase {
 public:
  struct Marker {
    float x = 0;
    float z = 0;
    std::string label;
    friend bool operator==(const Marker&, const Marker&) = default;
  };

  static constexpr std::string_view kTemplatePath = "models/marker";
  static constexpr float kHideZoom = 2;  // the markers hide from this zoom on
  static constexpr float kTileSize = 180;

  // The box a tap hits, around the marker's model (world units, from its foot).
  static constexpr platform::Vector3 kTapBoxCentre{0, 16, 0};
  static constexpr platform::Vector3 kTapBoxSize{16, 32, 16};
  // A marker was clicked: its label.
  static platform::Event<const std::string&>& MarkerClicked();

  // Raises FormatError for a line that is not "x z label"; the message names the line.
  static std::vector<Marker> Parse(std::string_view text);
  static std::string Serialize(const std::vector<Marker>& markers);

  void OnDestroy() override;
  void RefreshObjectsInViewport() override {}
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  std::int32_t horizontalTileCount() const override { return mColumns; }
  std::int32_t verticalTileCount() const override { return mRows; }
  float tileWidth() const override { return kTileSize; }
  float tileHeight() const override { return kTileSize; }

  // Reads the markers from the runtime save file through the map's resources, builds the root and the markers and
  // adds the layer to the current map.
  void LoadGameData() override;
  void SaveGameData(const std::string& mapRuntimDataFolder) override;
  void SaveEditorData(const std::string& mapEditorDataFolder) override;
  // False when the folder has no readable editor file.
  bool LoadEditorData(const std::string& mapEditorDataFolder) override;

  const std::vector<Marker>& markers() const { return mMarkers; }

 private:
  void Build();
  void ShowMarkers(bool show);
  std::string FileName(bool editor) const;

  std::vector<Marker> mMarkers;
  std::int32_t mColumns = 0;
  std::int32_t mRows = 0;
};

}  // namespace Game
