// The registry of tracks by asset name, filled from one track asset list. Static, state per run; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/battle_base/track_info.h"

namespace HRX::Act {

class TrackMgr {
 public:
  // Loads the track asset list at the path, then every track it lists.
  static void Init(const std::string& trackAssetListPath);
  // Registers every track of the list that loads under its asset name (a later one of a name replaces an earlier
  // one); without a list the registry is only emptied.
  static void LoadTrackResource();
  static void ReloadTrackResource() { LoadTrackResource(); }
  static void Reload() {}
  static void DeInit();
  // Null for a name that is not registered.
  static TrackInfo* GetTrack(std::string_view name);
};

}  // namespace HRX::Act
