// What the race's parts share: the race state of the game manager, the scene behaviour with a destroyed flag, and the
// asset loading wrapper over the host's loader. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "minigames/common/singleton.h"
#include "minigames/host/ifgame.h"
#include "platform/scene/scene_object.h"

namespace mq::VuvozIvarIrezovo {

// The race's own lazy singleton: one object per run, made on the first read of Instance().
template <typename T>
using Singleton = MiniGameCommon::Singleton<T>;

enum class GameState : std::int32_t { Idle = 0, Playing = 1, End = 2 };

// A scene behaviour that knows whether its object is being destroyed.
class BaseEntity : public platform::Behaviour {
  HRX_OBJECT(BaseEntity, platform::Behaviour, "mq::VuvozIvarIrezovo::BaseEntity")

 public:
  static void Describe(platform::Type<BaseEntity>& type) {}
  bool IsDestroyedEntity() const { return destroyed_; }

 protected:
  void OnDestroy() override { destroyed_ = true; }

 private:
  bool destroyed_ = false;
};

// Loads the race's assets through the loader that the host handed to Open.
class ResMgr {
 public:
  static ResMgr& Instance() { return Singleton<ResMgr>::Instance(); }

  void SetLoadFun(Loader loader) { loader_ = std::move(loader); }
  // Logs the path and asks the loader for it; the completion gets the loaded object when it is a T, else null.
  // Nothing is asked without a loader.
  template <typename T = platform::Object>
  void LoadAsync(const std::string& path, std::function<void(T*)> completion) {
    LoadAny(path, [completion = std::move(completion)](platform::Object* loaded) {
      if (completion) completion(dynamic_cast<T*>(loaded));
    });
  }

 private:
  friend class MiniGameCommon::Singleton<ResMgr>;
  ResMgr() = default;
  void LoadAny(const std::string& path, std::function<void(platform::Object*)> completion);

  Loader loader_;
};

// The asset paths of the race.
namespace RacePaths {
inline constexpr std::string_view kRoot = "raruzadevi/vuvozivarirezovo/prefab/";
std::string Element(std::string_view name);    // ".../elements/<name>.prefab"
std::string Level(std::string_view name);      // ".../levels/<name in lower case>.prefab"
std::string FlyingPart(std::string_view model);  // ".../elements/obstacles/collectable/<model in lower case>.prefab"
}  // namespace RacePaths

// The primary pointer: the mouse's left button, or the first touch on a touch screen.
struct PrimaryPointer {
  static bool Down();  // pressed in this frame
  static bool Up();    // released in this frame
  static platform::Vector2 Position();
};

std::string ToLower(std::string_view text);
// A new instance of a loaded template or a copy of a scene object, under `parent`; null for anything else.
platform::SceneObject* Instantiate(platform::Object* asset, platform::Transform* parent = nullptr);
// "#RRGGBB", "#RRGGBBAA", "#RGB" or "#RGBA"; black with alpha 0 for a text that does not parse.
platform::Color ParseHtmlColor(std::string_view text);
// Seconds as the standard time-span text: "hh:mm:ss.fffffff".
std::string TimeSpanText(double seconds);

}  // namespace mq::VuvozIvarIrezovo
