// The scene: the set of scene objects that exist now, and the loading of scenes by name. Loading a scene destroys
// every scene object that is not persistent and then runs the builder registered under the scene's name. Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace platform {

// kSingle replaces every scene object that is not persistent; kAdditive builds the scene beside what is there (the
// active scene's name stays).
enum class LoadSceneMode { kSingle = 0, kAdditive = 1 };

// A scene load that completes over frames.
class SceneLoad {
 public:
  const std::string& Name() const { return name_; }
  bool IsDone() const { return done_; }
  float Progress() const { return done_ ? 1.0f : 0.9f; }
  // Completion actions run on the frame the scene is built.
  Event<const SceneLoad&>& Completed() { return completed_; }

 private:
  friend class Scene;
  friend struct SceneAccess;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::kSingle;
  bool done_ = false;
  Event<const SceneLoad&> completed_;
};

class Scene {
 public:
  using Builder = std::function<void()>;

  // Registered for the process; a name registered again replaces the earlier builder.
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  // Raises MissingKey for an unknown scene. Objects made by the builder belong to the new scene.
  static void Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::kSingle);
  // Starts a load that happens at the start of the next frame.
  static std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::kSingle);
  static const std::string& ActiveName();
  static int LoadCount();

  // Fired after each scene is built, with its name.
  static Event<const std::string&>& Loaded();
  // Called once per run, after the first scene has loaded (for managers that make themselves then). Registered for
  // the process, usually from a static initialiser of a library.
  static void AddAfterFirstLoadHook(std::function<void()> hook);
  // Called once per run, before the first scene is built (for state that every scene relies on).
  static void AddBeforeFirstLoadHook(std::function<void()> hook);

  // Every root scene object that is not destroyed, in the order made.
  static std::vector<SceneObject*> Roots();
  static std::size_t ObjectCount();
  // Frees what was destroyed during the frame and runs destroys whose delay ran out. Called by the frame loop.
  static void EndOfFrame();
  // Destroys every scene object, persistent ones included (end of the run).
  static void DestroyAll();

 private:
  friend class SceneObject;
  friend class FrameLoop;
  friend class Behaviour;
  friend struct SceneAccess;
};

}  // namespace platform
