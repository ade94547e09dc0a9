#include "framework/scenes/game_scene_mgr.h"

#include <algorithm>
#include <memory>

#include "framework/resources/resource_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/archive.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct SceneMgrState {
  std::string current;
  std::string target;
  bool isAsync = true;
  std::vector<std::string> loaded;
  bool isLoading = false;
  float progress = 0;
  std::unique_ptr<SceneLoadingEvent> startLoading;
  std::unique_ptr<SceneLoadingEvent> loading;
  std::unique_ptr<SceneLoadingEvent> loadedEvent;
};

platform::RunLocal<SceneMgrState> g_scenes;

void Raise(const std::unique_ptr<SceneLoadingEvent>& event, const std::string& current, const std::string& target,
           float progress) {
  if (event) event->Invoke(current, target, progress);
}

}  // namespace

void GameSceneMgr::Init() {
  SceneMgrState& s = *g_scenes;
  s.loaded.clear();
  s.isLoading = false;
  s.startLoading = std::make_unique<SceneLoadingEvent>();
  s.loading = std::make_unique<SceneLoadingEvent>();
  s.loadedEvent = std::make_unique<SceneLoadingEvent>();
}

bool GameSceneMgr::LoadScene(const std::string& sceneName, bool async, const std::string& assetPath,
                             platform::LoadSceneMode mode) {
  SceneMgrState& s = *g_scenes;
  if (s.isLoading) return false;
  if (IsSceneLoaded(sceneName)) {
    Raise(s.loadedEvent, s.current, sceneName, 1.0f);
    return true;
  }
  // The target is still the previous one here.
  Raise(s.startLoading, s.current, s.target, 0);
  s.target = sceneName;
  s.isLoading = true;
  s.isAsync = async;
  const std::string path = "Assets/u9/Scene/" + sceneName + std::string(platform::kSceneFileExtension);
  // Whatever the asset load gives, the engine's load by name decides.
  ResourceMgr::LoadResourceAsync(
      platform::TypeOf<platform::Object>(), path,
      [mode](const std::string&, platform::Object*, platform::Component*, const std::any&) {
        CoroutineMgr::StartCoroutine(DoLoadScene(mode), "GameSceneLoading");
      },
      false);
  return true;
}

bool GameSceneMgr::IsSceneLoaded(const std::string& sceneName) {
  if (sceneName.empty()) return false;
  const auto& loaded = g_scenes->loaded;
  return std::find(loaded.begin(), loaded.end(), sceneName) != loaded.end();
}

platform::Task<void> GameSceneMgr::DoLoadScene(platform::LoadSceneMode mode) {
  SceneMgrState& s = *g_scenes;
  const std::string target = s.target;
  if (target.empty() || target == s.current) {
    // Nothing to load: the load ends here, so later loads stay possible.
    s.isLoading = false;
    co_return;
  }
  s.progress = 0;
  if (s.isAsync) {
    co_await DoLoadSceneLevel(target, mode);
  } else {
    platform::Scene::Load(target, mode);
  }
  co_await platform::EndOfFrame();
  SceneMgrState& after = *g_scenes;
  if (mode == platform::LoadSceneMode::kSingle) after.loaded.clear();
  after.loaded.push_back(target);
  co_await platform::EndOfFrame();
  SceneMgrState& done = *g_scenes;
  done.isLoading = false;
  done.progress = 1;
  done.current = target;
  Raise(done.loadedEvent, done.current, target, 1.0f);
}

platform::Task<void> GameSceneMgr::DoLoadSceneLevel(std::string sceneName, platform::LoadSceneMode mode) {
  const std::shared_ptr<platform::SceneLoad> load = platform::Scene::LoadAsync(sceneName, mode);
  while (!load->IsDone()) {
    SceneMgrState& s = *g_scenes;
    s.progress = load->Progress();
    Raise(s.loading, s.current, s.target, s.progress);
    co_await platform::NextFrame();
  }
}

const std::string& GameSceneMgr::CurrentLevelScene() { return g_scenes->current; }
const std::string& GameSceneMgr::TargetLevelScene() { return g_scenes->target; }
bool GameSceneMgr::IsLoading() { return g_scenes->isLoading; }
void GameSceneMgr::SetIsLoading(bool loading) { g_scenes->isLoading = loading; }
float GameSceneMgr::LoadingProgress() { return g_scenes->progress; }
void GameSceneMgr::SetLoadingProgress(float progress) { g_scenes->progress = progress; }
const std::vector<std::string>& GameSceneMgr::LoadedSceneNames() { return g_scenes->loaded; }
SceneLoadingEvent* GameSceneMgr::onSceneStartLoading() { return g_scenes->startLoading.get(); }
SceneLoadingEvent* GameSceneMgr::onSceneLoading() { return g_scenes->loading.get(); }
SceneLoadingEvent* GameSceneMgr::onSceneLoaded() { return g_scenes->loadedEvent.get(); }

}  // namespace HRX
