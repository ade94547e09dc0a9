/*
 * Connects the engine's atlas requests to the game's resource loading. A hook registered during
 * static initialization calls CheckInstance after the first scene loads; that creates the
 * persistent object, whose component listens for requests while it is enabled and answers each
 * through its callback.
 */
#include "ui/controls/ui_atlas_loader.h"

#include "framework/resources/asset_bundle_layer.h"
#include "framework/resources/resource_mgr.h"
#include "platform/core/run_local.h"
#include "platform/scene/scene.h"

namespace HRX::UI {

HRX_REGISTER(UIAtlasLoader);

namespace {

// Called by the engine once a run, when the game's first scene has loaded.
[[maybe_unused]] const bool gCheckedAtStart = [] {
  platform::Scene::AddAfterFirstLoadHook([] { UIAtlasLoader::CheckInstance(); });
  return true;
}();

struct LoaderState {
  platform::Handle<platform::SceneObject> instance;
};
platform::RunLocal<LoaderState> g_loader;

}  // namespace

platform::SceneObject* UIAtlasLoader::instance() { return g_loader->instance.Get(); }

void UIAtlasLoader::CheckInstance() {
  if (instance()) return;
  platform::SceneObject& object = platform::SceneObject::Create(kObjectName);
  platform::SceneObject::MarkPersistent(object);
  // The handle is stored before the component is added, so instance() already finds the object
  // while the component starts up.
  g_loader->instance = object;
  object.AddComponent<UIAtlasLoader>();
}

void UIAtlasLoader::OnEnable() {
  platform::SpriteAtlasManager::AtlasRequested().Add(platform::Bind(this, &UIAtlasLoader::RequestAtlas));
}

// The binding has to name the same object and method as in OnEnable for the listener to be found
// and removed.
void UIAtlasLoader::OnDisable() {
  platform::SpriteAtlasManager::AtlasRequested().Remove(platform::Bind(this, &UIAtlasLoader::RequestAtlas));
}

void UIAtlasLoader::RequestAtlas(const std::string& tag, const platform::SpriteAtlasManager::AtlasCallback& callback) {
  const std::optional<std::string> path = AssetBundleLayer::Get()->GetAtlasPath(tag);
  // A missing path and an empty one both lead to the built-in atlases. A tag with a path is loaded
  // from that path only, with no second try among the built-in ones.
  platform::SpriteAtlas* atlas = !path || path->empty()
                                     ? ResourceMgr::LoadBuiltRes(tag)
                                     : ResourceMgr::LoadResource<platform::SpriteAtlas>(*path, false, true);
  // The callback runs before this method returns, and it also gets a null atlas.
  if (callback) callback(atlas);
}

}  // namespace HRX::UI
