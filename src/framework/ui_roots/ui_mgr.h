// The keeper of the two persistent UI roots under which the game logic builds its screens, and UI conveniences:
// children by name or path, showing, hiding and clearing children, fading every screen under the first root out
// and in at once, shortening a text with an ellipsis mark, measuring an element inside a canvas, pointer handlers
// through the toolkit's listener, and the toolkit's blocking layer on an actor. Absent arguments give null results
// or no effect. Main thread only, but for installing the actor look-up.
#pragma once

#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace platform {
class Camera;
class Text;
}  // namespace platform

namespace HRX::Act {
class Actor;
}

namespace HRX {

class UIMgr {
 public:
  static platform::SceneObject* UIRoot();
  static platform::SceneObject* UIRoot2();
  static const std::string& UIRootName();
  // The scene's main camera.
  static platform::Camera* UICamera();
  // The screens under UIRoot are faded out.
  static bool _isHideRoot();

  // Makes the persistent roots "UIRoot" and "UIRoot2" when they do not exist.
  static void Initialize();

  // The names from UIRoot's child down to obj, joined with "/".
  static std::string GetHierarchyPath(platform::SceneObject* obj);
  // The first descendant named childName, depth first; with sourceName, inside the first descendant of that name.
  static platform::SceneObject* GetChild(platform::SceneObject* root, std::string_view childName,
                                         std::string_view sourceName = {});
  static platform::SceneObject* GetChildByPath(platform::SceneObject* root, std::string_view path);
  template <typename T>
  static T* GetComponentByPath(platform::SceneObject* obj, std::string_view path) {
    platform::SceneObject* child = GetChildByPath(obj, path);
    return child ? child->GetComponent<T>() : nullptr;
  }
  static void RemoveAllChilds(platform::SceneObject* go);
  static void HideAllChilds(platform::SceneObject* go);
  static void ShowAllChilds(platform::SceneObject* go);
  // Keeps the first v - 1 characters and the mark when only v characters of the value show, 1 < v < its length.
  static void SetTextWithEllipsis(platform::Text* text, std::string_view value, std::string_view mark);
  // The element's rectangle (x, y, width, height) in the local space of root's canvas; empty without a canvas.
  static platform::Rect GetUIRectInCanvas(platform::SceneObject* root, platform::Transform* ui);
  // Through the object's pointer listener; nothing when it has none (one is not added).
  static void AddListener(platform::SceneObject* go, std::string_view eventType, UIEventHandler handler);
  static void CloseListener(platform::SceneObject* go, std::string_view eventType);
  // Actors belong to the battle presentation above the framework, so the battle library installs how to find an
  // actor's scene object (null while it has none) when it loads. Process-wide; returns the look-up installed before.
  using ActorNodeLookup = platform::SceneObject* (*)(Act::Actor& actor);
  static ActorNodeLookup InstallActorNodeLookup(ActorNodeLookup lookup);
  // The blocking layer on the actor's scene object, added when missing, with its drag and click flags. Nothing while
  // the actor has no scene object or no look-up is installed.
  static void AddHRXUIMasK(Act::Actor* actor, bool blockDrag, bool blockClick);
  static void HideUIRoot();
  static void ShowUIRoot();

 private:
  // The names from the control up to the first object with a canvas, that one included, top first.
  static std::string GetControlFullPath(platform::SceneObject* control);
};

}  // namespace HRX
