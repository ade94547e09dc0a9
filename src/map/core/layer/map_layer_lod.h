// Levels of detail. The map-wide table (MapLODManager) turns a camera height into the continuous zoom: its integer
// part is the level the camera is in, its fraction how far the camera has risen towards the next level. Each layer has
// its own table (MapLayerLODConfig) that picks the layer's level for a zoom, with a band above each level's start
// that delays the switch. Main thread only; a layer table keeps state between look-ups, so each serves one layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/core/config/map_records.h"

namespace HRX::Map {

// UseSpecialHeightBuffer makes the band buffer the way down only; UseMeterThreshold is carried, not interpreted.
using MapLayerLODConfigFlag = config::MapLayerLODConfigFlag;

class MapLayerLODConfig {
 public:
  struct LOD {
    LOD() = default;
    LOD(std::string name, float changeZoom, float changeZoomThreshold, bool hideObject, std::int32_t shaderLOD,
        bool useRenderTexture, MapLayerLODConfigFlag flag, std::int32_t terrainLODTileCount);

    float changeZoom = 0;           // zoom at which the level begins
    float changeZoomThreshold = 0;  // width of the band above changeZoom; 0 for none
    bool hideObject = false;        // the layer's objects are hidden at this level
    std::int32_t shaderLOD = 0;
    bool useRenderTexture = false;
    MapLayerLODConfigFlag flag = MapLayerLODConfigFlag::None;
    std::int32_t terrainLODTileCount = 0;
    std::string name;
    std::int32_t nameIndex = -1;
  };

  // Levels ordered by ascending changeZoom; an empty list becomes one default level.
  explicit MapLayerLODConfig(std::vector<LOD> configs = {});

  // "lod height {index}".
  static std::string GetDefaultLODName(int lod);

  // The level for a zoom given the current one; the current one when the zoom lies below every level.
  int GetLODLevel(int currentLOD, float zoom);
  // The highest level whose changeZoom is at most the zoom; -1 below every level.
  int GetLODFromZoom(float zoom) const;
  // 0 for an index outside the table.
  float GetLODChangeZoom(int lodIdx, bool considerThreshold) const;
  LOD* GetLOD(const std::string& name);
  LOD* GetLOD(int index);
  void ChangeLODName(const std::string& oldName, const std::string& newName);
  // True when every level from 1 on names a map-wide level of the current map.
  bool CheckZoom() const;
  // Cuts or grows the table; growing names the new levels after the current map's levels.
  void SetLODCount(int newCount);
  MapLayerLODConfig Clone() const;

  const std::vector<LOD>& lodConfigs() const { return mLODConfigs; }
  std::vector<LOD>& lodConfigs() { return mLODConfigs; }
  int lodCount() const { return static_cast<int>(mLODConfigs.size()); }

 private:
  bool IsInLODThreshold(int lod, float zoom) const;
  int FindLevelBelow(float zoom) const;
  int Choose(int found, int currentLOD, float zoom, float bandWidth) const;
  int GetLODLevelNormal(int currentLOD, float zoom);
  int GetLODLevelSpecial(int currentLOD, float zoom);

  std::vector<LOD> mLODConfigs;
  float mLastCheckSpecialZoom = 0;
};

class MapLODManager {
 public:
  struct MapLODUnit {};
  struct LOD {
    LOD(std::string lodName, float height, bool territory)
        : name(std::move(lodName)), cameraHeight(height), showTerritory(territory) {}

    std::string name;
    float cameraHeight;  // metres; the level begins here
    bool showTerritory;
    std::vector<MapLODUnit> displayingUnits;
  };

  // Levels by ascending camera height; none given means one level at height 0.
  explicit MapLODManager(std::vector<LOD> lods);
  MapLODManager() : MapLODManager(std::vector<LOD>{}) {}

  int lodCount() const { return static_cast<int>(mLODs.size()); }
  const LOD* GetLOD(int index) const;
  // The index of the first level of that name, as a float; -1 when none.
  float ConvertNameToZoom(const std::string& name) const;
  // Above the last level the zoom runs towards the active camera setting's maximum height, and beyond it unclamped.
  float GetZoom(float cameraHeight) const;
  float GetCameraHeight(float zoom) const;

 private:
  std::vector<LOD> mLODs;
};

}  // namespace HRX::Map
