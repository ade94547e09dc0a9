// GameSceneMgr loads the game's engine scenes by name, one load at a time. It first has the scene's asset loaded
// through the resource manager, so that the archive holding the scene is there, then runs the engine's scene load
// in the named routine "GameSceneLoading", synchronously or over frames, and reports the start, the progress and the
// end through three events. A scene it has loaded and not replaced is answered at once. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/scene/scene.h"

namespace HRX {

// (current scene, target scene, progress 0 to 1).
using SceneLoadingEvent = platform::Event<const std::string&, const std::string&, float>;

class GameSceneMgr {
 public:
  // A new, empty name list and three new events; the current and target names stay.
  static void Init();
  // False, with no event, while a load is under way. `assetPath` has no effect.
  static bool LoadScene(const std::string& sceneName, bool async = true, const std::string& assetPath = {},
                        platform::LoadSceneMode mode = platform::LoadSceneMode::kSingle);
  static bool IsSceneLoaded(const std::string& sceneName);

  static const std::string& CurrentLevelScene();
  static const std::string& TargetLevelScene();
  static bool IsLoading();
  static void SetIsLoading(bool loading);
  static float LoadingProgress();
  static void SetLoadingProgress(float progress);
  // The names loaded and not replaced, in load order.
  static const std::vector<std::string>& LoadedSceneNames();

  // Null before Init.
  static SceneLoadingEvent* onSceneStartLoading();
  static SceneLoadingEvent* onSceneLoading();
  static SceneLoadingEvent* onSceneLoaded();

  static void AddListener() {}
  static void RemoveListener() {}
  static void DestroyAll() {}

  static platform::Task<void> DoLoadScene(platform::LoadSceneMode mode);
  static platform::Task<void> DoLoadSceneLevel(std::string sceneName, platform::LoadSceneMode mode);
};

}  // namespace HRX
