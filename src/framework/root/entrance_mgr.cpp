/*
 * Builds the framework's root scene object and drives its per-frame work. A hook set during static
 * initialisation calls CreateRoot, which adds the component to a new persistent object. OnCreate
 * claims the run-local RootState and fills it through Init, and the static accessors read that
 * same state. OnFrame then refreshes the clock, sweeps the pool and runs the registered callbacks,
 * in that order.
 */
#include "framework/root/entrance_mgr.h"

#include "framework/root/frame_update_registry.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "toolkit/battle_base/game_object_utils.h"

namespace HRX {
namespace {

struct RootState {
  platform::Handle<EntranceMgr> _instance;
  float realtimeSinceStartup = 0;
  std::unique_ptr<FrameContainers> container;
  std::unique_ptr<PoolManager> poolManager;
};

platform::RunLocal<RootState> g_root;

// The root makes itself after the first scene of each run has loaded, without a call from the game logic.
[[maybe_unused]] const bool g_rootHook = [] {
  platform::Scene::AddAfterFirstLoadHook([] { EntranceMgr::CreateRoot(); });
  return true;
}();

}  // namespace

FrameContainers::FrameContainers(platform::Transform& rootTransform) : root(&rootTransform) {
  auto& pool = platform::SceneObject::Create("PoolManager");
  Act::GameObjectUtils::SetParent(&pool.Transform(), &rootTransform, true);
  // _cachePos already holds its default here, because member initialisers run before the
  // constructor body.
  pool.Transform().SetLocalPosition(_cachePos);
  pool.SetActive(false);
  poolContainer = &pool.Transform();
}

EntranceMgr* EntranceMgr::Instance() { return g_root->_instance.Get(); }

float EntranceMgr::realtimeSinceStartup() { return g_root->realtimeSinceStartup; }

FrameContainers* EntranceMgr::container() { return g_root->container.get(); }

PoolManager* EntranceMgr::poolManager() { return g_root->poolManager.get(); }

void EntranceMgr::CreateRoot() {
  if (g_root->_instance) return;
  auto& object = platform::SceneObject::Create("EntranceMgr");
  object.AddComponent<EntranceMgr>();
  platform::SceneObject::MarkPersistent(object);
}

void EntranceMgr::Init(platform::Transform& rootTran) {
  RootState& s = *g_root;
  s.container = std::make_unique<FrameContainers>(rootTran);
  s.poolManager = std::make_unique<PoolManager>();
}

void EntranceMgr::OnCreate() {
  if (g_root->_instance) return;  // one root only
  g_root->_instance = this;
  Init(Transform());
}

void EntranceMgr::OnFrame() {
  // A further EntranceMgr component does not become _instance, so it stops here; without this test
  // the pool sweep and the callbacks would run twice a frame.
  if (g_root->_instance.Get() != this) return;
  RootState& s = *g_root;
  s.realtimeSinceStartup = static_cast<float>(platform::Time::RealSinceStartup());
  s.poolManager->Update();
  FrameUpdateRegistry::Update(platform::Time::Delta());
}

HRX_REGISTER(EntranceMgr);

}  // namespace HRX
