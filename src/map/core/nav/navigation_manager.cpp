/*
 * Builds the navigation on a worker thread and hands it to the main thread, which answers the
 * queries from it. StartInitNavigation reads the file, cancels a build still under way and starts
 * a worker; RunBuild leaves its result in a shared Build, and the next query through Current, or
 * WaitInitNavigation, publishes it. Until then queries use the previous navigation, or fall back
 * to empty answers and walkable regions when there is none.
 */
#include "map/core/nav/navigation_manager.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "framework/threads/thread_mgr.h"
#include "map/core/math/map_numbers.h"
#include "map/core/nav/navi_mgr.h"
#include "map/core/runtime/map.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

using platform::Vector3;

namespace {

// One build, shared by the main thread and its worker.
struct Build {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  // Atomic because the main thread sets it without the lock while the worker polls it.
  std::atomic<bool> cancelled{false};
  std::unique_ptr<NaviMgr> result;  // set by the worker unless cancelled

  void Wait() {
    std::unique_lock guard(lock);
    ended.wait(guard, [this] { return done; });
  }
  bool Done() {
    std::lock_guard guard(lock);
    return done;
  }
};

struct NavigationState {
  std::shared_ptr<Build> mNavInitTask;  // the build last started
  std::shared_ptr<Build> mNavCts;       // the build that may still publish; null once cancelled
  std::unique_ptr<NaviMgr> mNavMgr;
  bool mWaitInit = false;
  std::int32_t mNavInitThread = 0;  // thread number of the last build's worker
  std::function<void()> hook;

  ~NavigationState() {
    // A worker must not outlive the run that started it.
    if (mNavCts) mNavCts->cancelled = true;
    // Waiting for the last build covers the earlier ones too, since each waits for its predecessor
    // before it reports done. It also covers a build that UninitNavigation cancelled, where
    // mNavCts is already null.
    if (mNavInitTask) mNavInitTask->Wait();
    if (mNavMgr) mNavMgr->OnDestroy();
  }
};

platform::RunLocal<NavigationState> gNavigation;

void RunBuild(const std::shared_ptr<Build>& build, const std::shared_ptr<Build>& previous,
              const std::shared_ptr<MeshCfg>& cfg, float mapWidth, float mapHeight, const std::function<void()>& hook) {
  // Builds never overlap: the one before ends first.
  if (previous) previous->Wait();
  std::unique_ptr<NaviMgr> navi;
  if (!build->cancelled) {
    if (hook) hook();
    try {
      // Asked again because the hook may have taken a while; once Create has begun, a cancellation
      // only discards its result.
      if (!build->cancelled) {
        navi = NaviMgr::Create(MapNumbers::F2I(mapWidth), MapNumbers::F2I(mapHeight), std::move(*cfg));
      }
    } catch (const std::exception& e) {
      platform::Console::Error(platform::Format("Navigation build failed: {0}", e.what()));
    }
  }
  std::lock_guard guard(build->lock);
  if (!build->cancelled) build->result = std::move(navi);
  // Set after a cancelled or failed build as well, or Wait would block forever.
  build->done = true;
  build->ended.notify_all();
}

// Takes over a finished build's navigation; main thread.
void Publish(NavigationState& s) {
  // Never blocks on a running build; it leaves that for a later call.
  if (!s.mNavCts || !s.mNavCts->Done()) return;
  std::unique_ptr<NaviMgr> navi;
  {
    std::lock_guard guard(s.mNavCts->lock);
    navi = std::move(s.mNavCts->result);
  }
  s.mNavCts.reset();
  // A failed build has no result and leaves the navigation in use untouched.
  if (!navi) return;
  if (s.mNavMgr) s.mNavMgr->OnDestroy();
  s.mNavMgr = std::move(navi);
}

NaviMgr* Current() {
  NavigationState& s = *gNavigation;
  Publish(s);
  return s.mNavMgr.get();
}

}  // namespace

void NavigationManager::StartInitNavigation(const std::string& navDataPath, float mapWidth, float mapHeight) {
  auto cfg = MeshCfg::CreateMeshCfg(navDataPath, {mapWidth, mapHeight});
  // A refused file changes nothing: a running build goes on and the current navigation stays.
  if (!cfg) return;
  NavigationState& s = *gNavigation;
  // A build that has ended is published before the next one starts.
  Publish(s);
  if (s.mNavCts) s.mNavCts->cancelled = true;
  auto build = std::make_shared<Build>();
  // MeshCfg can only be moved; holding it by shared pointer keeps the lambda copyable.
  auto shared = std::make_shared<MeshCfg>(std::move(*cfg));
  const std::shared_ptr<Build> previous = s.mNavInitTask;
  const std::function<void()> hook = s.hook;
  const std::int32_t thread = ThreadMgr::OpenThread([build, previous, shared, mapWidth, mapHeight, hook] {
    RunBuild(build, previous, shared, mapWidth, mapHeight, hook);
  });
  // The new build is recorded only once its thread runs. Nobody would ever mark it done otherwise,
  // and the next build or the destructor would wait for it without end.
  if (thread == 0) {
    platform::Console::Error(platform::Format("Navigation build of {0} could not start", navDataPath));
    return;
  }
  s.mNavInitThread = thread;
  s.mNavCts = build;
  s.mNavInitTask = build;
  s.mWaitInit = true;
}

void NavigationManager::WaitInitNavigation() {
  MapStats::BeginLoading();
  NavigationState& s = *gNavigation;
  if (s.mWaitInit) {
    // After UninitNavigation this still waits for the cancelled worker, but Publish then finds
    // nothing to take over.
    if (s.mNavInitTask) s.mNavInitTask->Wait();
    Publish(s);
    s.mWaitInit = false;
  }
  MapStats::EndLoading();
}

void NavigationManager::UninitNavigation() {
  NavigationState& s = *gNavigation;
  if (s.mNavMgr) {
    s.mNavMgr->OnDestroy();
    s.mNavMgr.reset();
  }
  // The worker is not waited for here. mNavInitTask keeps its build, so the next build or the end
  // of the run can still wait for it.
  if (s.mNavCts) s.mNavCts->cancelled = true;
  s.mNavCts.reset();
}

void NavigationManager::FindPath(const Vector3& localStart, const Vector3& localEnd, std::vector<Vector3>& path,
                                 const Vector3& origin) {
  path.clear();
  NaviMgr* navi = Current();
  if (!navi) return;
  // Start and end are local to `origin`, which is added back only to the resulting points.
  for (const Coord& point : navi->Route(GeoUtils::Vector3ToCoord(localStart), GeoUtils::Vector3ToCoord(localEnd))) {
    path.push_back(origin + GeoUtils::CoordToVector3(point));
  }
}

// The switch lives in the current mesh: it is dropped when there is no navigation yet, and a newly
// published build brings its own settings.
void NavigationManager::SetRegionState(std::int32_t regionID, bool enable) {
  if (NaviMgr* navi = Current()) navi->SetRegionState(regionID, enable);
}

bool NavigationManager::GetRegionState(std::int32_t regionID) {
  NaviMgr* navi = Current();
  return !navi || navi->GetRegionState(regionID);
}

std::int32_t NavigationManager::GetNavMeshRegionID(const Vector3& pos) {
  NaviMgr* navi = Current();
  return navi ? navi->GetIntersectedRegionID(pos.x, pos.z) : 0;
}

std::optional<std::vector<std::int32_t>> NavigationManager::GetNavMeshRegionIDs(const Vector3& center, float radius) {
  NaviMgr* navi = Current();
  if (!navi) return std::nullopt;
  return navi->GetIntersectedRegionIDs(center.x, center.z, radius);
}

NaviMgr* NavigationManager::navigation() { return Current(); }

std::int32_t NavigationManager::navInitThread() { return gNavigation->mNavInitThread; }

// The hook runs on the worker. StartInitNavigation copies it, so a change affects only builds
// started later.
void NavigationManager::SetBuildHook(std::function<void()> hook) { gNavigation->hook = std::move(hook); }

}  // namespace HRX::Map
