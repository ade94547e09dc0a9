// Statistics of map loading and of the map frame. The hooks are where loading and the frame report; in this client
// they measure nothing, and the proxy component only shows fields for an inspector.
#pragma once

#include "platform/core/clock.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapStats {
 public:
  static platform::Stopwatch& mLoadingTimer();
  static platform::Stopwatch& mUpdateTimer();
  static platform::Stopwatch& mFrontLayerTimer();

  static void BeginLoading() {}
  static void EndLoading() {}
  static void BeginMapUpdate() {}
  static void EndMapUpdate() {}
  static void ResetUpdateTime() {}
  static void ResetLoadingTime() {}
};

class MapStatsProxy : public platform::Component {
  HRX_OBJECT(MapStatsProxy, platform::Component, "HRX::Map::MapStatsProxy")

 public:
  static void Describe(platform::Type<MapStatsProxy>& type) {
    type.Field("firstLoadingTime", &MapStatsProxy::firstLoadingTime)
        .Field("updateTimePerFrame", &MapStatsProxy::updateTimePerFrame)
        .Field("showGrid", &MapStatsProxy::showGrid);
  }

  double firstLoadingTime = 0;
  double updateTimePerFrame = 0;
  bool showGrid = false;
};

}  // namespace HRX::Map
