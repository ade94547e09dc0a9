/*
 * Forwards asset requests to the one adapter held in gFacade, which MapModule::InitEditor
 * installs, and keeps a placeholder sphere beside it. The adapter is looked up again on each call,
 * so a replacement takes effect at once; replace it only when no text load still awaits its
 * UnloadText, or the release goes to the wrong adapter.
 */
#include "map/core/map_resource_mgr.h"

#include "map/core/map_core_def.h"
#include "map/core/primitive_objects.h"
#include "platform/core/run_local.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

struct FacadeState {
  IMapResourceMgr* mResMgrImpl = nullptr;
  platform::Handle<platform::SceneObject> mErrorPlaceholderPrefab;  // nothing in the map reads it
};

platform::RunLocal<FacadeState> gFacade;

IMapResourceMgr* Impl() { return gFacade->mResMgrImpl; }

}  // namespace

void MapModuleResourceMgr::SetResourceManagerImpl(IMapResourceMgr* impl) { gFacade->mResMgrImpl = impl; }
IMapResourceMgr* MapModuleResourceMgr::resourceManagerImpl() { return Impl(); }

// Without an adapter this is false, in line with the loads below, which then give nothing.
bool MapModuleResourceMgr::Exists(const std::string& path) { return Impl() && Impl()->Exists(path); }

// The typed overload in the header applies dynamic_cast to this result; a null passes through it
// as null, and so does an asset of another type.
platform::Object* MapModuleResourceMgr::LoadResource(const std::string& path, const platform::TypeInfo& type) {
  return Impl() ? Impl()->LoadResource(path, type) : nullptr;
}

platform::SceneObject* MapModuleResourceMgr::LoadGameObject(const std::string& path) {
  return Impl() ? Impl()->LoadGameObject(path) : nullptr;
}

platform::SceneObject* MapModuleResourceMgr::LoadPrefab(const std::string& path) {
  return Impl() ? Impl()->LoadPrefab(path) : nullptr;
}

platform::Object* MapModuleResourceMgr::LoadMaterial(const std::string& path) {
  return Impl() ? Impl()->LoadMaterial(path) : nullptr;
}

platform::Object* MapModuleResourceMgr::LoadTexture(const std::string& path) {
  return Impl() ? Impl()->LoadTexture(path) : nullptr;
}

std::optional<platform::Bytes> MapModuleResourceMgr::LoadTextBytes(const std::string& path) {
  return Impl() ? Impl()->LoadTextBytes(path) : std::nullopt;
}

std::shared_ptr<const platform::Bytes> MapModuleResourceMgr::LoadTextStream(const std::string& path) {
  return Impl() ? Impl()->LoadTextStream(path) : nullptr;
}

void MapModuleResourceMgr::UnloadText(const std::string& path) {
  if (Impl()) Impl()->UnloadText(path);
}

void MapModuleResourceMgr::UnloadAll(const std::string& mapName) {
  if (Impl()) Impl()->UnloadAll(mapName);
}

// Repeated calls keep the existing sphere for as long as its handle tests true.
void MapModuleResourceMgr::CreateErrorPrefab() {
  auto& state = *gFacade;
  if (state.mErrorPlaceholderPrefab) return;
  state.mErrorPlaceholderPrefab = CreateSpherePrimitive(std::string(MapCoreDef::SPHERE_OBJECT_NAME));
}

// Null until CreateErrorPrefab has run, so callers must check.
platform::SceneObject* MapModuleResourceMgr::errorPlaceholderPrefab() {
  auto& handle = gFacade->mErrorPlaceholderPrefab;
  return handle ? handle.Get() : nullptr;
}

}  // namespace HRX::Map
