/*
 * Fills a name-to-track map from a loaded asset list and answers look-ups from it. Init comes
 * first: it installs the look-up function and stores the list that later reloads walk again.
 */
#include "battle/act/track/track_mgr.h"

#include <map>

#include "framework/resources/resource_mgr.h"
#include "platform/core/run_local.h"

namespace HRX::Act {
namespace {

struct State {
  std::map<std::string, platform::Handle<TrackInfo>, std::less<>> m_Tracks;
  platform::Handle<TrackAssetList> m_TrackAssetList;
};
platform::RunLocal<State> gState;

}  // namespace

void TrackMgr::Init(const std::string& trackAssetListPath) {
  SetTrackLookup(&TrackMgr::GetTrack);
  gState->m_TrackAssetList =
      platform::Handle<TrackAssetList>(ResourceMgr::LoadResource<TrackAssetList>(trackAssetListPath));
  LoadTrackResource();
}

void TrackMgr::LoadTrackResource() {
  State& s = *gState;
  // Emptied before the list is tested, so a failed list load leaves no tracks of an earlier one.
  s.m_Tracks.clear();
  const TrackAssetList* list = s.m_TrackAssetList.Get();
  if (!list) return;
  for (const std::string& path : list->assets) {
    auto* track = ResourceMgr::LoadResource<TrackInfo>(path);
    if (!track) continue;
    s.m_Tracks.insert_or_assign(track->Name(), platform::Handle<TrackInfo>(track));
  }
}

void TrackMgr::DeInit() {
  State& s = *gState;
  // With the list dropped too, reloading registers nothing until Init runs again.
  s.m_TrackAssetList = {};
  s.m_Tracks.clear();
}

TrackInfo* TrackMgr::GetTrack(std::string_view name) {
  State& s = *gState;
  const auto it = s.m_Tracks.find(name);
  return it == s.m_Tracks.end() ? nullptr : it->second.Get();
}

}  // namespace HRX::Act
