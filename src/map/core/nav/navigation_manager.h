// The map's one entry to navigation. While a map loads, its navigation mesh file is read on the calling thread and
// the navigation is built on a worker thread; the map waits for it before first use and drops it when it unloads.
// Queries take world positions relative to the map's origin.
//
// Everything here is called on the main thread. A build works only on its own mesh, so a running build never
// changes what the published navigation reads; a build finished after a newer start or after an unload is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

class NaviMgr;

class NavigationManager {
 public:
  // Reads the mesh (map size in world units) and starts its build; without a readable mesh nothing changes. The
  // navigation already published stays so until the new one replaces it.
  static void StartInitNavigation(const std::string& navDataPath, float mapWidth, float mapHeight);
  // Waits for the build last started, if one was started and not yet waited for.
  static void WaitInitNavigation();
  // Drops the published navigation, and whatever the running build would publish.
  static void UninitNavigation();

  // Empties `path`, then, when a navigation is published, fills it with the route's points at origin's height.
  static void FindPath(const platform::Vector3& localStart, const platform::Vector3& localEnd,
                       std::vector<platform::Vector3>& path, const platform::Vector3& origin);
  static void SetRegionState(std::int32_t regionID, bool enable);
  // True without a navigation.
  static bool GetRegionState(std::int32_t regionID);
  // 0 without a navigation.
  static std::int32_t GetNavMeshRegionID(const platform::Vector3& pos);
  // Nothing without a navigation or when no region meets the circle.
  static std::optional<std::vector<std::int32_t>> GetNavMeshRegionIDs(const platform::Vector3& center, float radius);
  static void ShowNavMeshRegions(bool show) {}

  // The published navigation, or null.
  static NaviMgr* navigation();
  // The thread number (ThreadMgr) of the worker of the last build started; 0 before the first.
  static std::int32_t navInitThread();
  // Runs on the worker before each build starts; tests use it to hold a build. Null for none.
  static void SetBuildHook(std::function<void()> hook);
};

}  // namespace HRX::Map
