// The resource manager's picture loads: a sprite by callback, or a picture straight into a UI image or raw image.
#include "framework/resources/resource_mgr.h"

#include "platform/assets/template.h"
#include "platform/core/date_time.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"

namespace HRX {
namespace {

// Axis numbers for SetSizeWithCurrentAnchors, which sets one dimension per call.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

bool AssetIsExactly(const platform::Object* obj, const platform::TypeInfo& type) {
  // Compares type identity, so an object of a derived type does not match. That keeps the branches
  // below exclusive and their static_casts valid; a null object matches nothing.
  return obj && &obj->GetType() == &type;
}

// Where a picture came from, for the completions that treat the sources apart.
enum class PictureSource { kNone, kTexture, kSprite, kTemplateRenderer, kTemplateImage };

// The sprite is null exactly when the source is kNone, so a completion may test either one.
struct Picture {
  platform::Sprite* sprite = nullptr;
  PictureSource source = PictureSource::kNone;
};

// The sprite an asset holds: a new sprite over a texture, a sprite itself, or the sprite of a template's sprite
// renderer or else of its UI image.
Picture SpriteOf(platform::Object* asset) {
  if (AssetIsExactly(asset, platform::TypeOf<platform::Texture>())) {
    // Each call makes another sprite, so loading the same texture path twice gives two separate
    // sprites over one texture.
    return {&platform::Sprite::Create(*static_cast<platform::Texture*>(asset)), PictureSource::kTexture};
  }
  if (AssetIsExactly(asset, platform::TypeOf<platform::Sprite>())) {
    return {static_cast<platform::Sprite*>(asset), PictureSource::kSprite};
  }
  if (AssetIsExactly(asset, platform::TypeOf<platform::Template>())) {
    auto* prefab = static_cast<platform::Template*>(asset);
    // The field is read from the template itself and no instance is made. A renderer that is
    // absent or has no sprite falls through to the UI image.
    if (auto* sprite = prefab->RootAssetField("platform::SpriteRenderer", "sprite").As<platform::Sprite>().Get()) {
      return {sprite, PictureSource::kTemplateRenderer};
    }
    if (auto* sprite = prefab->RootAssetField("platform::Image", "sprite").As<platform::Sprite>().Get()) {
      return {sprite, PictureSource::kTemplateImage};
    }
  }
  return {};
}

// Fields not set here or by the caller rely on the reset in LoadAssetReq::free; without it a
// reused request could carry the component or callback of an earlier load.
LoadAssetReq& PictureRequest(const std::string& path) {
  LoadAssetReq& request = LoadAssetReq::Spwan();
  request.path = path;
  request.time = platform::DateTime::Now().Ticks();
  return request;
}

// Declared first in each completion, so the request goes back on early returns and when a callback
// throws. After that its fields are cleared.
struct PictureRequestReturn {
  LoadAssetReq& request;
  ~PictureRequestReturn() { LoadAssetReq::UnSpwan(request); }
};

// Asks for the base Object type because the path may hold a texture, a sprite or a template. The
// action must be set beforehand, and callers must not touch the request afterwards: a synchronous
// load runs the completion, which gives the request back, before this returns.
void Load(LoadAssetReq& request, bool asyncMode) {
  AssetBundleLayer::Get()->LoadAssetT(request.path, platform::TypeOf<platform::Object>(), &request, asyncMode, true,
                                      false);
}

void OnSpriteLoaded(LoadAssetReq& request) {
  PictureRequestReturn done{request};
  platform::Object* asset = request.asset.Get();
  if (!asset) return;
  Picture picture = SpriteOf(asset);
  // The path and data are passed from the request, which is reset once the callback returns, so a
  // callback that wants to keep them must copy them.
  if (picture.sprite && request.onOver) request.onOver(request.path, picture.sprite, request.com.Get(), request.data);
}

void OnImageLoaded(LoadAssetReq& request) {
  PictureRequestReturn done{request};
  // Null when the handle gives nothing or the component is not an Image; the load then ends
  // without effect.
  auto* target = dynamic_cast<platform::Image*>(request.com.Get());
  platform::Object* asset = request.asset.Get();
  if (!target || !asset) return;
  Picture picture = SpriteOf(asset);
  if (picture.sprite) target->sprite = picture.sprite;
  // Reads the image's sprite and not the loaded one, so an asset without a picture keeps the old
  // sprite and still sizes the rect to it. A sprite with an area of 64 by 32 gives width 64 and
  // height 32.
  platform::Sprite* shown = target->sprite.Get();
  if (!request.useNaticeSize || !shown) return;
  if (platform::UiRect* rect = target->RectTransform()) {
    rect->SetSizeWithCurrentAnchors(kHorizontal, shown->Area().width);
    rect->SetSizeWithCurrentAnchors(kVertical, shown->Area().height);
  }
}

// As OnImageLoaded; the request's object is activated for a sprite of a template's renderer, and the native size is
// the image's own.
void OnImageOfObjectLoaded(LoadAssetReq& request) {
  PictureRequestReturn done{request};
  auto* target = dynamic_cast<platform::Image*>(request.com.Get());
  platform::Object* asset = request.asset.Get();
  if (!target || !asset) return;
  Picture picture = SpriteOf(asset);
  if (picture.sprite) target->sprite = picture.sprite;
  // Activation follows the sprite assignment, so the object does not become active with its
  // previous picture. Textures, plain sprites and sprites of a template's UI image leave its
  // active state alone.
  if (picture.source == PictureSource::kTemplateRenderer) {
    if (platform::SceneObject* go = request.go.Get()) go->SetActive(true);
  }
  if (request.useNaticeSize && target->sprite) target->SetNativeSize();
}

void OnRawImageLoaded(LoadAssetReq& request) {
  PictureRequestReturn done{request};
  auto* target = dynamic_cast<platform::RawImage*>(request.com.Get());
  platform::Object* asset = request.asset.Get();
  if (!target || !asset) return;
  if (AssetIsExactly(asset, platform::TypeOf<platform::Texture>())) {
    target->texture = static_cast<platform::Texture*>(asset);
  } else if (AssetIsExactly(asset, platform::TypeOf<platform::Template>())) {
    auto* prefab = static_cast<platform::Template*>(asset);
    if (auto* texture = prefab->RootAssetField("platform::RawImage", "texture").As<platform::Texture>().Get()) {
      target->texture = texture;
    }
  } else {
    // A sprite asset ends here, since a raw image takes a texture; neither the texture nor the
    // size changes. A template without a texture does go on to the sizing below, with the texture
    // already shown.
    return;
  }
  if (request.useNaticeSize) target->SetNativeSize();
}

}  // namespace

void ResourceMgr::LoadSprite(const std::string& assetPath, LoadCallback callback) {
  LoadAssetReq& request = PictureRequest(assetPath);
  request.action = &OnSpriteLoaded;
  // No component or data is set, which is why the callback receives null and an empty value for
  // them.
  request.onOver = std::move(callback);
  Load(request, true);
}

void ResourceMgr::LoadImage(platform::Image* image, const std::string& assetPath, bool useNaticeSize, bool asyncMode) {
  // Checked before a request is taken, so a dead image costs neither a pooled request nor a
  // reference on the asset.
  if (!platform::IsAlive(image)) return;
  LoadAssetReq& request = PictureRequest(assetPath);
  request.com = image;
  request.useNaticeSize = useNaticeSize;
  request.action = &OnImageLoaded;
  Load(request, asyncMode);
}

void ResourceMgr::LoadImage(platform::SceneObject* obj, platform::Image* image, const std::string& assetPath,
                            bool useNaticeSize, bool asyncMode) {
  if (!platform::IsAlive(image)) return;
  LoadAssetReq& request = PictureRequest(assetPath);
  // May be null; the completion then only fills the image.
  request.go = obj;
  request.com = image;
  request.useNaticeSize = useNaticeSize;
  request.action = &OnImageOfObjectLoaded;
  Load(request, asyncMode);
}

void ResourceMgr::LoadRawImage(platform::RawImage* rawImage, const std::string& assetPath, bool useNaticeSize,
                               bool asyncMode) {
  if (!platform::IsAlive(rawImage)) return;
  LoadAssetReq& request = PictureRequest(assetPath);
  request.com = rawImage;
  request.useNaticeSize = useNaticeSize;
  request.action = &OnRawImageLoaded;
  Load(request, asyncMode);
}

}  // namespace HRX
