// The facade through which the client loads and unloads assets by path: typed loads, synchronous and asynchronous;
// text as a string, bytes or a stream; textures, materials and scene-object instances; sprites with a fall-back;
// dynamic (downloaded) assets; web assets by URL and version; pictures straight into UI images.
//
// Loading, reference counting and unloading are the asset-bundle layer's (asset_bundle_layer.h); the manager adds
// the instance pool (finished instances go back into it and come out again on the next load of their path), the
// cloning of scene-object templates, text decoding and the callback convention. Each load through the layer takes
// one reference on the asset, found or not; Unload by path releases it, and a pooled instance carries the reference
// of the load that made it. Asynchronous completions run as automatic delayed calls, never inside the call that
// asked, unless a function says otherwise.
//
// Scene objects are loaded as templates: asking for the scene-object type (or the template type) with cloning on
// gives a new instance of the template; with cloning off, the template itself. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/action.h"
#include "framework/resources/asset_bundle_layer.h"
#include "framework/resources/load_asset_req.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Image;
class Material;
class RawImage;
class Sprite;
class SpriteAtlas;
class Texture;
}  // namespace platform

namespace HRX {

class ResourceMgr {
 public:
  // The path prefix of dynamic assets.
  static constexpr std::string_view DynamicAssetPrefix = "assets/";

  // Set at start-up by the developer switches when "/load_raw_lua.txt" exists; read by the game logic.
  static bool LoadLuaCodeFromRawFile();
  static void SetLoadLuaCodeFromRawFile(bool value);

  // The layer knows the path, after the text-asset extension fix-up; ExistsPrefab without it.
  static bool Exists(const std::string& assetPath);
  static bool ExistsPrefab(const std::string& assetPath);

  // A pooled instance of the path when there is one (handed back as it waited, still under the pool container),
  // else the loaded asset or a new instance of a loaded template. Null for an empty path or a missing asset. A
  // pooled object that is not of the type asked for raises platform::Error and stays pooled.
  static platform::Object* LoadResource(const platform::TypeInfo& type, const std::string& path, bool fixExt = false,
                                        bool isClone = true);
  template <typename T>
  static T* LoadResource(const std::string& path, bool fixExt = false, bool isClone = true) {
    return dynamic_cast<T*>(LoadResource(platform::TypeOf<T>(), path, fixExt, isClone));
  }
  // Dynamic assets, never with the extension fix-up; a pooled object of another type stays pooled and the asset is
  // loaded instead.
  static platform::Object* LoadDynamicResource(const platform::TypeInfo& type, const std::string& assetUrl,
                                               bool fixExt = false);
  template <typename T>
  static T* LoadDynamicResource(const std::string& assetUrl, bool fixExt = false) {
    return dynamic_cast<T*>(LoadDynamicResource(platform::TypeOf<T>(), assetUrl, fixExt));
  }

  // The text asset's bytes as a stream; null when missing.
  static std::unique_ptr<std::istream> LoadTextStream(const std::string& assetPath);
  // The text asset's text, or its bytes as UTF-8 when it has no text; nothing when missing. With `unloadAsset` the
  // reference of the load is released at once, also for a missing asset.
  static std::optional<std::string> LoadText(const std::string& assetPath, bool unloadAsset);
  // The text asset's own bytes, without the extension fix-up; nothing when missing.
  static std::optional<platform::Bytes> LoadTextBytes(const std::string& assetPath);
  static platform::Texture* LoadTexture(const std::string& assetPath);
  static platform::Material* LoadMaterial(const std::string& assetPath);
  static platform::SceneObject* LoadGameObject(const std::string& assetPath);
  // The sprite of the path, from its atlas when the bundle-name table says so; never null: a missing sprite gives
  // the default sprite, one white sprite made on first need.
  static platform::Sprite& LoadSprite(const std::string& assetPath);
  // The sprite atlas that the app carries in its built-in resources under `tag` (builtResDic); null for a tag that
  // is not in the table or an atlas that the package lacks.
  static platform::SpriteAtlas* LoadBuiltRes(const std::string& tag);

  // Deactivates and destroys the object; nothing when it is absent.
  static void Unload(platform::SceneObject* obj);
  static void Unload(platform::SceneObject* obj, float delayTime);
  // Releases one reference of the path, unless the instance pool holds a free object of it.
  static void Unload(const std::string& path, bool fixExt = false);
  // Pools the object under the path for `lifeTime` seconds (0: the pool's default, negative: until taken);
  // `action` runs when the pool finally discards it. With an empty path the object is destroyed instead.
  static void UnloadToPool(const std::string& path, platform::Object* obj, float lifeTime = 0, Action action = {});
  static void UnloadText(const std::string& path) { Unload(path, true); }
  // Kept for callers; bundles are unloaded by the layer with their last asset.
  static void UnloadAssetBundle(const std::string& assetPath, bool unloadAll = false) {}
  // Deactivates and destroys scene objects; other kinds are left alone.
  static void DestroyGameObj(platform::Object* obj);

  // Calls `onOver` (when set) with the loaded object, a new instance for a template, or null for a failed load. A
  // pooled instance is handed over without a load, and the function then returns null. Null and no callback for an
  // empty path.
  static std::shared_ptr<IAssetRecord> LoadResourceAsync(const platform::TypeInfo& type, const std::string& path,
                                                         LoadCallback onOver, bool fixExt = false,
                                                         std::any data = {});
  template <typename T>
  static std::shared_ptr<IAssetRecord> LoadResourceAsync(const std::string& path, LoadCallback onOver,
                                                         bool fixExt = false, std::any data = {}) {
    return LoadResourceAsync(platform::TypeOf<T>(), path, std::move(onOver), fixExt, std::move(data));
  }
  static std::shared_ptr<IAssetRecord> LoadGameObjectAsync(const std::string& assetPath, LoadCallback onOver,
                                                           std::any data = {});
  static std::shared_ptr<IAssetRecord> LoadTextureAsync(const std::string& assetPath, LoadCallback onOver,
                                                        std::any data = {});
  // No pool look-up. With `cacheImmediatelyGet` and the asset already loaded, `onLoaded` runs inside the call.
  static std::shared_ptr<IAssetRecord> LoadDynamicResourceAsync(const platform::TypeInfo& type,
                                                                const std::string& assetUrl,
                                                                platform::Component* rawImage, LoadCallback onLoaded,
                                                                bool fixExt = false, bool cacheImmediatelyGet = false);

  // Web assets by URL and version, through the web asset cache; the callback gets the contents.
  static std::shared_ptr<IWebAssetRecord> LoadWebAssetBytes(const std::string& url, const std::string& version = "",
                                                            std::function<void(const platform::Bytes&)> callback = {});
  static std::shared_ptr<IWebAssetRecord> LoadWebTexture(const std::string& url, const std::string& version = "",
                                                         std::function<void(platform::Texture*)> callback = {});
  static std::shared_ptr<IWebAssetRecord> LoadWebText(const std::string& url, const std::string& version = "",
                                                      std::function<void(const std::string&)> callback = {});

  // Pictures by path, whatever the path holds: a texture (a new sprite is made over it), a sprite, or a template
  // whose sprite renderer, UI image or raw image lends its picture. A failed load sets and calls nothing.
  //
  // The sprite, asynchronously; the callback gets (path, sprite, null, no data).
  static void LoadSprite(const std::string& assetPath, LoadCallback callback);
  // Fills the image; with `useNaticeSize` its rect takes the sprite's size. Synchronous unless `asyncMode`.
  static void LoadImage(platform::Image* image, const std::string& assetPath, bool useNaticeSize = false,
                        bool asyncMode = true);
  // As above; `obj` is activated when the sprite comes from a template's sprite renderer, and the native size is
  // the image's own.
  static void LoadImage(platform::SceneObject* obj, platform::Image* image, const std::string& assetPath,
                        bool useNaticeSize = false, bool asyncMode = true);
  static void LoadRawImage(platform::RawImage* rawImage, const std::string& assetPath, bool useNaticeSize = false,
                           bool asyncMode = true);

 private:
  static void OnResourceLoaded(LoadAssetReq& request);
};

}  // namespace HRX
