// Serves the sprite atlases that UI sprites bind late (atlases loaded apart from their sprites): while its one
// persistent object is active it handles the engine's atlas requests, finding an atlas by its tag in the bundle
// manifest's atlas table, or else among the atlases built into the app, and handing it back, or null when neither
// knows the tag. Loads are synchronous and every request loads again (caching is the resource manager's). The
// object is made when the game's first scene has loaded and stays for the run. Main thread only.
#pragma once

#include <string>

#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"

namespace HRX::UI {

class UIAtlasLoader : public platform::Behaviour {
  HRX_OBJECT(UIAtlasLoader, platform::Behaviour, "HRX::UI::UIAtlasLoader")

 public:
  static constexpr const char* kObjectName = "UIAtlasLoader";

  // The loader's object of this run, or null before CheckInstance.
  static platform::SceneObject* instance();
  // Makes the loader's persistent object when there is none; the engine calls it once a run, when the first scene
  // has loaded.
  static void CheckInstance();

  void RequestAtlas(const std::string& tag, const platform::SpriteAtlasManager::AtlasCallback& callback);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace HRX::UI
