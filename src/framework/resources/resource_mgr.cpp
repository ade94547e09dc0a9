/*
 * Loads and releases assets by path, trying the instance pool first in the general loads and
 * otherwise going to the installed asset-bundle layer. A synchronous load borrows a pooled
 * request, reads the asset from it and gives it back; an asynchronous one hands the request over,
 * and OnResourceLoaded returns it after the callback. Scene objects are requested as templates and
 * cloned on the way out. A pool hit makes no layer call and so takes no new reference, because the
 * instance still carries the one from its first load. The text, sprite and typed helpers build on
 * LoadResource.
 */
#include "framework/resources/resource_mgr.h"

#include <sstream>

#include "framework/root/entrance_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/asset.h"
#include "platform/assets/resources.h"
#include "platform/assets/template.h"
#include "platform/core/date_time.h"
#include "platform/core/run_local.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace HRX {
namespace {

// Both members start empty; the sprite is made by LoadSprite when first needed.
struct State {
  bool loadLuaCodeFromRawFile = false;
  platform::Handle<platform::Sprite> defaultSprite;
};

platform::RunLocal<State> gState;

// Built-in atlases by tag, as the app's built-in resources hold them.
constexpr std::pair<std::string_view, std::string_view> builtResDic[] = {
    {"LoadingAtlas", "UI/Atlas/LoadingAtlas"},
    {"SplashAtlas", "UI/Atlas/SplashAtlas"},
};

IAssetBundleLayer& Layer() { return *AssetBundleLayer::Get(); }

// Null while there is no framework root, so callers must check it before use.
PoolManager* InstancePool() { return EntranceMgr::poolManager(); }

// The pool is keyed by the path exactly as the caller wrote it, before any extension fix-up.
platform::Object* TakePooled(const std::string& path) {
  PoolManager* pool = InstancePool();
  return pool ? pool->GetFreePoolItem(path) : nullptr;
}

// Scene objects travel through the asset-bundle layer as templates.
bool IsSceneObjectType(const platform::TypeInfo& type) {
  return &type == &platform::TypeOf<platform::SceneObject>() || &type == &platform::TypeOf<platform::Template>();
}

// Maps the scene-object type to the template type for the layer; a texture or text type passes
// through unchanged.
const platform::TypeInfo& AssetTypeOf(const platform::TypeInfo& type) {
  return IsSceneObjectType(type) ? platform::TypeOf<platform::Template>() : type;
}

// Identity and not IsA: derived types do not match, and null gives false, which lets CloneTemplate
// pass a null asset through.
bool IsExactly(const platform::Object* obj, const platform::TypeInfo& type) { return obj && &obj->GetType() == &type; }

// A new instance of a template; anything else as it is.
platform::Object* CloneTemplate(platform::Object* obj) {
  if (!IsExactly(obj, platform::TypeOf<platform::Template>())) return obj;
  return &static_cast<platform::Template*>(obj)->Instantiate();
}

// A pooled object of a load that asked for `type`, which it must be.
platform::Object* CheckPooledType(platform::Object* pooled, const platform::TypeInfo& type, const std::string& path) {
  // The pool holds finished instances, never templates requested from the layer, so both
  // scene-object requests expect a SceneObject here.
  const platform::TypeInfo& expected = IsSceneObjectType(type) ? platform::TypeOf<platform::SceneObject>() : type;
  // IsA also accepts derived types, unlike IsExactly. The pool pointer below needs no check, since
  // the object has just come out of that pool.
  if (!pooled->GetType().IsA(expected)) {
    // Back where it waited, so the pool still discards it and releases its reference.
    InstancePool()->RecycleItem(path, pooled);
    throw platform::Error("pooled object of \"" + path + "\" is a " + pooled->GetType().name + ", not a " +
                          expected.name);
  }
  return pooled;
}

std::int64_t LocalTicks() { return platform::DateTime::Now().Ticks(); }

// The caller must see that the request goes back: through RequestReturn in a synchronous load,
// through the action in an asynchronous one.
LoadAssetReq& NewRequest(const std::string& path) {
  LoadAssetReq& request = LoadAssetReq::Spwan();
  request.path = path;
  request.time = LocalTicks();
  return request;
}

// Releases the request even when the caller's callback raises.
struct RequestReturn {
  LoadAssetReq& request;
  ~RequestReturn() { LoadAssetReq::UnSpwan(request); }
};

}  // namespace

bool ResourceMgr::LoadLuaCodeFromRawFile() { return gState->loadLuaCodeFromRawFile; }
void ResourceMgr::SetLoadLuaCodeFromRawFile(bool value) { gState->loadLuaCodeFromRawFile = value; }

bool ResourceMgr::Exists(const std::string& assetPath) { return Layer().Exists(assetPath, true); }
bool ResourceMgr::ExistsPrefab(const std::string& assetPath) { return Layer().Exists(assetPath, false); }

platform::Object* ResourceMgr::LoadResource(const platform::TypeInfo& type, const std::string& path, bool fixExt,
                                            bool isClone) {
  if (path.empty()) return nullptr;
  // A pool hit returns before fixExt and isClone are looked at.
  if (platform::Object* pooled = TakePooled(path)) return CheckPooledType(pooled, type, path);

  LoadAssetReq& request = NewRequest(path);
  platform::Object* asset = nullptr;
  {
    // The asset has to be read inside this block, because giving the request back resets its asset
    // handle. The request has no action, so the layer only fills in the asset.
    RequestReturn done{request};
    Layer().LoadAssetT(path, AssetTypeOf(type), &request, false, fixExt, false);
    asset = request.asset.Get();
  }
  if (!asset) return nullptr;
  // With cloning off the caller gets the shared template itself, so changes to it would show in
  // later clones.
  if (IsSceneObjectType(type) && isClone) return CloneTemplate(asset);
  return asset;
}

platform::Object* ResourceMgr::LoadDynamicResource(const platform::TypeInfo& type, const std::string& assetUrl,
                                                   bool fixExt) {
  if (assetUrl.empty()) return nullptr;
  if (PoolManager* pool = InstancePool()) {
    platform::Object* pooled = pool->GetFreePoolItem(assetUrl);
    const platform::TypeInfo& expected = IsSceneObjectType(type) ? platform::TypeOf<platform::SceneObject>() : type;
    if (pooled && pooled->GetType().IsA(expected)) return pooled;
    // An object of another type goes back where it was, and the asset is loaded instead.
    if (pooled) pool->RecycleItem(assetUrl, pooled);
  }
  // No request is passed, so the result is read from the record. The load has finished by the time
  // the call returns.
  std::shared_ptr<IAssetRecord> record = Layer().LoadDynamicAssetT(assetUrl, AssetTypeOf(type), nullptr, false,
                                                                   false, false);
  platform::Object* asset = record ? record->LoadedAsset() : nullptr;
  if (!asset) return nullptr;
  return CloneTemplate(asset);
}

std::unique_ptr<std::istream> ResourceMgr::LoadTextStream(const std::string& assetPath) {
  platform::Object* asset = LoadResource(platform::TypeOf<platform::TextAsset>(), assetPath, true);
  if (!asset) return nullptr;
  platform::Bytes bytes = Layer().GetBytes(*asset);
  // The stream owns a copy of the bytes, so it stays readable after the asset is unloaded. The
  // reference of the load remains until UnloadText is called for the path.
  return std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()));
}

std::optional<std::string> ResourceMgr::LoadText(const std::string& assetPath, bool unloadAsset) {
  platform::Object* asset = LoadResource(platform::TypeOf<platform::TextAsset>(), assetPath, true);
  std::optional<std::string> text;
  if (asset) {
    text = Layer().GetText(*asset);
    // An asset whose text and bytes are both empty gives an empty string, while a missing asset
    // gives nullopt; callers can tell the two apart.
    if (text->empty()) {
      platform::Bytes bytes = Layer().GetBytes(*asset);
      text = std::string(bytes.begin(), bytes.end());
    }
  }
  // Runs for a missing asset too, since the layer counts a reference either way. The fix-up flag
  // must match the load: "a.tsv" was loaded as "a.tsv.txt" and has to be released under that name.
  // The text is already copied out by now.
  if (unloadAsset) Unload(assetPath, true);
  return text;
}

std::optional<platform::Bytes> ResourceMgr::LoadTextBytes(const std::string& assetPath) {
  // No fix-up here, so a ".tsv" path is looked up as written; release it with the flag off as
  // well.
  platform::Object* asset = LoadResource(platform::TypeOf<platform::TextAsset>(), assetPath, false);
  if (!asset) return std::nullopt;
  return Layer().GetBytes(*asset);
}

platform::Texture* ResourceMgr::LoadTexture(const std::string& assetPath) {
  return LoadResource<platform::Texture>(assetPath);
}

platform::Material* ResourceMgr::LoadMaterial(const std::string& assetPath) {
  return LoadResource<platform::Material>(assetPath);
}

platform::SceneObject* ResourceMgr::LoadGameObject(const std::string& assetPath) {
  // The scene-object type with cloning left on gives a new instance, or a pooled one when the path
  // has any waiting.
  return LoadResource<platform::SceneObject>(assetPath);
}

platform::Sprite& ResourceMgr::LoadSprite(const std::string& assetPath) {
  platform::Sprite* sprite = nullptr;
  // A path that the bundle-name table does not know goes straight to the default sprite without a
  // load.
  if (std::optional<BundleName> name = Layer().GetBundleName(assetPath, true)) {
    if (name->atlasSprite) {
      // The load, and with it the reference, is on the atlas path and not on assetPath.
      if (auto* atlas = LoadResource<platform::SpriteAtlas>(name->atlasName)) sprite = atlas->GetSprite(name->spriteName);
    } else {
      sprite = LoadResource<platform::Sprite>(assetPath);
    }
  }
  if (sprite) return *sprite;
  // Made again if the handle no longer gives a sprite. The one default is shared by all callers,
  // so changing it affects every place that shows it.
  if (!gState->defaultSprite) gState->defaultSprite = &platform::Sprite::Create(platform::DefaultMaterials::White());
  return *gState->defaultSprite;
}

platform::SpriteAtlas* ResourceMgr::LoadBuiltRes(const std::string& tag) {
  for (const auto& [key, path] : builtResDic) {
    // The match is exact and case-sensitive: "LoadingAtlas" loads "UI/Atlas/LoadingAtlas". It goes
    // through the platform's Resources and not the layer, so no layer reference is taken.
    if (key == tag) return platform::Resources::Load<platform::SpriteAtlas>(path);
  }
  return nullptr;
}

void ResourceMgr::Unload(platform::SceneObject* obj) {
  if (!platform::IsAlive(obj)) return;
  // Makes the object inactive at once, whenever the destruction takes effect. The path's reference
  // is not released here; that needs Unload by path.
  obj->SetActive(false);
  platform::SceneObject::Destroy(obj);
}

void ResourceMgr::Unload(platform::SceneObject* obj, float delayTime) {
  if (!platform::IsAlive(obj)) return;
  // Unlike the overload without a delay, this does not deactivate the object first.
  platform::SceneObject::Destroy(obj, delayTime);
}

void ResourceMgr::Unload(const std::string& path, bool fixExt) {
  PoolManager* pool = InstancePool();
  // A pooled instance still relies on the reference of its load. With one free instance of the
  // path waiting, this call therefore changes nothing and the layer's count stays as it was.
  if (pool && pool->Count(path) > 0) return;
  Layer().Unload(path, fixExt);
}

void ResourceMgr::UnloadToPool(const std::string& path, platform::Object* obj, float lifeTime, Action action) {
  if (!platform::IsAlive(obj)) return;
  if (path.empty()) {
    // Nothing is pooled without a key, and the action is not run on this path.
    platform::SceneObject::Destroy(obj);
    return;
  }
  PoolManager* pool = InstancePool();
  if (!pool) {
    // Without the framework root there is nowhere to keep it: discard it as the pool would.
    platform::SceneObject::Destroy(obj);
    // The action runs before the reference is released, so the asset is still held while it
    // executes.
    if (action) action();
    Layer().Unload(path, false);
    return;
  }
  pool->RecycleItem(path, obj, lifeTime, std::move(action));
}

void ResourceMgr::DestroyGameObj(platform::Object* obj) {
  // Only plain scene objects pass; a component, a texture or a derived type is ignored.
  if (!platform::IsAlive(obj) || !IsExactly(obj, platform::TypeOf<platform::SceneObject>())) return;
  auto* sceneObject = static_cast<platform::SceneObject*>(obj);
  sceneObject->SetActive(false);
  platform::SceneObject::Destroy(sceneObject);
}

void ResourceMgr::OnResourceLoaded(LoadAssetReq& request) {
  RequestReturn done{request};
  // A failed load gives null here and the callback still runs, so callers must check the object.
  // The picture loads differ: they stay silent on failure.
  platform::Object* obj = CloneTemplate(request.asset.Get());
  if (request.onOver) request.onOver(request.path, obj, request.com.Get(), request.data);
}

std::shared_ptr<IAssetRecord> ResourceMgr::LoadResourceAsync(const platform::TypeInfo& type, const std::string& path,
                                                             LoadCallback onOver, bool fixExt, std::any data) {
  if (path.empty()) return nullptr;
  if (platform::Object* pooled = TakePooled(path)) {
    // Throws before anything is scheduled, so a type mismatch reaches the caller directly and
    // onOver is not called.
    CheckPooledType(pooled, type, path);
    if (onOver) {
      platform::Handle<platform::Object> handle(pooled);
      // The delayed call outlives this function, so the path is copied and the callback and data
      // are moved in. The object is held by handle and looked up only when the call runs.
      CoroutineMgr::DelayCall(Action([onOver = std::move(onOver), path, handle, data = std::move(data)] {
        onOver(path, handle.Get(), nullptr, data);
      }));
    }
    // Null here means that no load is pending, not that it failed; the callback is still to come.
    return nullptr;
  }
  LoadAssetReq& request = NewRequest(path);
  request.action = &ResourceMgr::OnResourceLoaded;
  request.onOver = std::move(onOver);
  request.data = std::move(data);
  // The request belongs to the completion from here on and must not be touched again. The caller
  // follows the load through the returned record. The final false keeps the completion a delayed
  // call even when the asset is already loaded.
  return Layer().LoadAssetT(path, AssetTypeOf(type), &request, true, fixExt, false);
}

std::shared_ptr<IAssetRecord> ResourceMgr::LoadGameObjectAsync(const std::string& assetPath, LoadCallback onOver,
                                                               std::any data) {
  return LoadResourceAsync(platform::TypeOf<platform::SceneObject>(), assetPath, std::move(onOver), false,
                           std::move(data));
}

std::shared_ptr<IAssetRecord> ResourceMgr::LoadTextureAsync(const std::string& assetPath, LoadCallback onOver,
                                                            std::any data) {
  return LoadResourceAsync(platform::TypeOf<platform::Texture>(), assetPath, std::move(onOver), false,
                           std::move(data));
}

std::shared_ptr<IAssetRecord> ResourceMgr::LoadDynamicResourceAsync(const platform::TypeInfo& type,
                                                                    const std::string& assetUrl,
                                                                    platform::Component* rawImage,
                                                                    LoadCallback onLoaded, bool fixExt,
                                                                    bool cacheImmediatelyGet) {
  if (assetUrl.empty()) return nullptr;
  LoadAssetReq& request = NewRequest(assetUrl);
  // Only passed on to the callback as its component argument; nothing here assigns the loaded
  // asset to it.
  request.com = rawImage;
  request.action = &ResourceMgr::OnResourceLoaded;
  request.onOver = std::move(onLoaded);
  // With cacheImmediatelyGet set and the asset loaded, the callback has already run and the
  // request is back in its pool when this returns.
  return Layer().LoadDynamicAssetT(assetUrl, AssetTypeOf(type), &request, true, false, cacheImmediatelyGet);
}

std::shared_ptr<IWebAssetRecord> ResourceMgr::LoadWebAssetBytes(const std::string& url, const std::string& version,
                                                                std::function<void(const platform::Bytes&)> callback) {
  // The layer always gets a handler, and the wrapper tests for an empty callback, so callers may
  // omit it and use the returned record. The bytes are a reference into that record; copy them to
  // keep them longer.
  return Layer().LoadWebAsset(WebAssetKind::kPlain, url, version, [callback = std::move(callback)](IWebAssetRecord& web) {
    if (callback) callback(web.Data());
  });
}

std::shared_ptr<IWebAssetRecord> ResourceMgr::LoadWebTexture(const std::string& url, const std::string& version,
                                                             std::function<void(platform::Texture*)> callback) {
  return Layer().LoadWebAsset(WebAssetKind::kTexture, url, version,
                              [callback = std::move(callback)](IWebAssetRecord& web) {
                                if (callback) callback(web.Texture());
                              });
}

std::shared_ptr<IWebAssetRecord> ResourceMgr::LoadWebText(const std::string& url, const std::string& version,
                                                          std::function<void(const std::string&)> callback) {
  return Layer().LoadWebAsset(WebAssetKind::kText, url, version, [callback = std::move(callback)](IWebAssetRecord& web) {
    if (callback) callback(web.Text());
  });
}

}  // namespace HRX
