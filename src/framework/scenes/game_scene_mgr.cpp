/*
 * Drives a scene load through run-local state that LoadScene, the two coroutines and the accessors
 * share. LoadScene records the target and the async choice, raises the loading flag and requests
 * the asset; the callback starts DoLoadScene, which picks both up from the state. DoLoadScene
 * performs the engine load, directly or through DoLoadSceneLevel, and then updates the name list,
 * the flag, the progress and the current name in that order before announcing the end. The flag is
 * what keeps loads from overlapping.
 */
#include "framework/scenes/game_scene_mgr.h"

#include <algorithm>
#include <memory>

#include "framework/resources/resource_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/archive.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct SceneMgrState {
  std::string m_CurrentLevelScene;
  std::string m_TargetLevelScene;
  bool m_IsAsync = true;
  std::vector<std::string> _loadedSceneName;
  bool IsLoading = false;
  float LoadingProgress = 0;
  std::unique_ptr<SceneLoadingEvent> onSceneStartLoading;
  std::unique_ptr<SceneLoadingEvent> onSceneLoading;
  std::unique_ptr<SceneLoadingEvent> onSceneLoaded;
};

platform::RunLocal<SceneMgrState> g_scenes;

void Raise(const std::unique_ptr<SceneLoadingEvent>& event, const std::string& current, const std::string& target,
           float progress) {
  if (event) event->Invoke(current, target, progress);
}

}  // namespace

void GameSceneMgr::Init() {
  SceneMgrState& s = *g_scenes;
  s._loadedSceneName.clear();
  s.IsLoading = false;
  // Init destroys the earlier event objects together with their listeners, so pointers fetched
  // from the accessors before it must be fetched again and listeners added anew.
  s.onSceneStartLoading = std::make_unique<SceneLoadingEvent>();
  s.onSceneLoading = std::make_unique<SceneLoadingEvent>();
  s.onSceneLoaded = std::make_unique<SceneLoadingEvent>();
}

bool GameSceneMgr::LoadScene(const std::string& sceneName, bool async, const std::string& assetPath,
                             platform::LoadSceneMode mode) {
  SceneMgrState& s = *g_scenes;
  if (s.IsLoading) return false;
  // A scene already in the list raises just the loaded event, before this call returns. The
  // current and target names do not change.
  if (IsSceneLoaded(sceneName)) {
    Raise(s.onSceneLoaded, s.m_CurrentLevelScene, sceneName, 1.0f);
    return true;
  }
  // The target is still the previous one here.
  Raise(s.onSceneStartLoading, s.m_CurrentLevelScene, s.m_TargetLevelScene, 0);
  s.m_TargetLevelScene = sceneName;
  // Set before the asset request, so another LoadScene is refused during the asset wait as well as
  // during the scene load itself.
  s.IsLoading = true;
  s.m_IsAsync = async;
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
  const auto& loaded = g_scenes->_loadedSceneName;
  return std::find(loaded.begin(), loaded.end(), sceneName) != loaded.end();
}

platform::Task<void> GameSceneMgr::DoLoadScene(platform::LoadSceneMode mode) {
  SceneMgrState& s = *g_scenes;
  // A copy of the name, so the rest of this load does not depend on what happens to the shared
  // target while the coroutine is suspended.
  const std::string target = s.m_TargetLevelScene;
  if (target.empty() || target == s.m_CurrentLevelScene) {
    // Nothing to load: the load ends here, so later loads stay possible.
    s.IsLoading = false;
    co_return;
  }
  s.LoadingProgress = 0;
  // A scene the engine cannot load (an unknown name, a builder that fails) ends this load with a log line and no
  // event; the flag drops so that later loads stay possible.
  bool failed = false;
  std::string failure;
  try {
    if (s.m_IsAsync) {
      co_await DoLoadSceneLevel(target, mode);
    } else {
      platform::Scene::Load(target, mode);
    }
  } catch (const platform::Error& e) {
    failed = true;
    // The text is copied because what() is valid no longer than the exception, and the log line is
    // written after the handler.
    failure = e.what();
  }
  if (failed) {
    platform::Console::Error("GameSceneMgr: scene " + target + " was not loaded: " + failure);
    g_scenes->IsLoading = false;
    co_return;
  }
  co_await platform::EndOfFrame();
  SceneMgrState& after = *g_scenes;
  // A single-mode load replaces what was there, an additive one joins it: with {A} loaded, adding
  // B gives {A, B}, and loading C in single mode then gives {C}.
  if (mode == platform::LoadSceneMode::kSingle) after._loadedSceneName.clear();
  after._loadedSceneName.push_back(target);
  // Between this wait and the lines after it, IsSceneLoaded already says true for the target while
  // IsLoading still holds.
  co_await platform::EndOfFrame();
  SceneMgrState& done = *g_scenes;
  // The flag and the current name are settled before the event, so a listener sees the new scene
  // as current and may call LoadScene for the next one.
  done.IsLoading = false;
  done.LoadingProgress = 1;
  done.m_CurrentLevelScene = target;
  Raise(done.onSceneLoaded, done.m_CurrentLevelScene, target, 1.0f);
}

// The name is taken by value: the coroutine's frame then owns it, where a reference could dangle
// across a suspension.
platform::Task<void> GameSceneMgr::DoLoadSceneLevel(std::string sceneName, platform::LoadSceneMode mode) {
  const std::shared_ptr<platform::SceneLoad> load = platform::Scene::LoadAsync(sceneName, mode);
  // Reports once a frame, beginning in the frame of the request. A load that is done at once
  // raises no progress event, and the final 1 comes from DoLoadScene.
  while (!load->IsDone()) {
    SceneMgrState& s = *g_scenes;
    s.LoadingProgress = load->Progress();
    Raise(s.onSceneLoading, s.m_CurrentLevelScene, s.m_TargetLevelScene, s.LoadingProgress);
    co_await platform::NextFrame();
  }
}

const std::string& GameSceneMgr::CurrentLevelScene() { return g_scenes->m_CurrentLevelScene; }
const std::string& GameSceneMgr::TargetLevelScene() { return g_scenes->m_TargetLevelScene; }
bool GameSceneMgr::IsLoading() { return g_scenes->IsLoading; }
// Writes the same flag that LoadScene tests, so clearing it during a load lets a second one begin.
void GameSceneMgr::SetIsLoading(bool loading) { g_scenes->IsLoading = loading; }
float GameSceneMgr::LoadingProgress() { return g_scenes->LoadingProgress; }
void GameSceneMgr::SetLoadingProgress(float progress) { g_scenes->LoadingProgress = progress; }
const std::vector<std::string>& GameSceneMgr::LoadedSceneNames() { return g_scenes->_loadedSceneName; }
SceneLoadingEvent* GameSceneMgr::onSceneStartLoading() { return g_scenes->onSceneStartLoading.get(); }
SceneLoadingEvent* GameSceneMgr::onSceneLoading() { return g_scenes->onSceneLoading.get(); }
SceneLoadingEvent* GameSceneMgr::onSceneLoaded() { return g_scenes->onSceneLoaded.get(); }

}  // namespace HRX
