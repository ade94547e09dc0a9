// Inline sprites of rich text, drawn apart from the text widgets. A sprite asset holds one texture and named groups
// of sprites on it. A text manager sits on a common parent of rich-text widgets and owns one sprite graphic per
// asset; each widget reports, per asset, the world corners and texture coordinates of the sprites it shows, the
// manager keeps one small mesh per (asset, widget) and merges every mesh of an asset into the one mesh its graphic
// draws: all inline sprites of one asset under one manager cost one draw. Meshes and their lists come from the UI's
// pools. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace HRX::UI {

class HRXRichText;
struct SpriteTagInfo;

struct SpriteInfor {
  std::int32_t Id = 0;
  std::string Name;
  platform::Vector2 Pivot{0.5f, 0.5f};
  platform::Rect Rect{};  // on the texture, in pixels
  platform::Handle<platform::Sprite> Sprite;
  std::string Tag;
  std::array<platform::Vector2, 4> Uv{};  // the quad's corners in the order they are written
};

struct SpriteInforGroup {
  std::string Tag;
  std::vector<SpriteInfor> ListSpriteInfor;  // the first one gives the texture coordinates
  float Width = 1;                           // quad width = Size x Width; also scales the offsets
  float Size = 24;                           // quad height in text units
  std::int32_t YOffset = 0;
  std::int32_t XOffset = 0;
};

// Travels in archives (see hrx_sprite_asset_codec.cpp) with its texture and its sprites named by path.
class HRXSpriteAsset : public platform::Asset {
  HRX_OBJECT(HRXSpriteAsset, platform::Asset, "HRX::UI::HRXSpriteAsset")

 public:
  static void Describe(platform::Type<HRXSpriteAsset>& type);

  // The number in the mark-up; stored as the field "Id" (Object::Id() names the object itself).
  std::int32_t SpriteId = 0;
  bool IsStatic = false;
  platform::Handle<platform::Texture> TexSource;
  std::vector<SpriteInforGroup> ListSpriteGroup;
};

// Quads: four consecutive vertices with their texture coordinates and colours.
class MeshInfo {
 public:
  MeshInfo();
  ~MeshInfo();
  MeshInfo(const MeshInfo&) = delete;
  MeshInfo& operator=(const MeshInfo&) = delete;

  std::vector<platform::Vector3>& Vertices() { return *vertices_; }
  std::vector<platform::Vector2>& UVs() { return *uvs_; }
  std::vector<platform::Color>& Colors() { return *colors_; }
  std::vector<std::int32_t>& Triangles() { return *triangles_; }
  // Takes any missing list from its pool, then empties all four.
  void Clear();
  // Gives the lists back to their pools and the record to its own.
  static void Release(std::unique_ptr<MeshInfo> mesh);

 private:
  void ReturnLists();
  std::unique_ptr<std::vector<platform::Vector3>> vertices_;
  std::unique_ptr<std::vector<platform::Vector2>> uvs_;
  std::unique_ptr<std::vector<platform::Color>> colors_;
  std::unique_ptr<std::vector<std::int32_t>> triangles_;
};

class HRXSpriteGraphic : public platform::Graphic {
  HRX_OBJECT(HRXSpriteGraphic, platform::Graphic, "HRX::UI::HRXSpriteGraphic")

 public:
  static void Describe(platform::Type<HRXSpriteGraphic>& type);
  static constexpr std::string_view _defaultShader = "HRX/Emoji";

  platform::Handle<HRXSpriteAsset> MHRXSpriteAsset;

  MeshInfo* GetMeshInfo() const { return _meshInfo.get(); }
  // None while a mesh is held empties it in place; anything else replaces it (the old record is handed back).
  std::unique_ptr<MeshInfo> SetMeshInfo(std::unique_ptr<MeshInfo> mesh);

  platform::Texture* MainTexture() const override;
  void PopulateMesh(platform::VertexHelper& mesh) const override;

 private:
  std::unique_ptr<MeshInfo> _meshInfo;
};

class HRXTextManager : public platform::Behaviour {
  HRX_OBJECT(HRXTextManager, platform::Behaviour, "HRX::UI::HRXTextManager")

 public:
  static void Describe(platform::Type<HRXTextManager>& type);
  ~HRXTextManager() override;

  std::vector<platform::Handle<HRXSpriteGraphic>> m_spriteGraphics;

  // asset id -> group tag -> group (first group of a tag wins). The groups live in their asset: an entry whose asset
  // has been released is answered as none by FindGroup and filled afresh when the manager is next enabled.
  const std::map<std::int32_t, std::map<std::string, const SpriteInforGroup*>>& IndexSpriteInfo() const {
    return indexSpriteInfo_;
  }
  const SpriteInforGroup* FindGroup(std::int32_t id, const std::string& tag) const;

  // Sets one widget's mesh for one asset, or removes it when `tags` is null.
  void UpdateTextInfo(HRXRichText& widget, std::int32_t id, const std::vector<SpriteTagInfo*>* tags);
  void UpdateRenderIndexs();
  void IterateAllSpriteGrahpic(const std::function<void(HRXSpriteGraphic&)>& callback);

 protected:
  void OnEnable() override;

 private:
  HRXSpriteGraphic* GraphicOf(std::int32_t id) const;

  std::map<std::int32_t, std::map<std::string, const SpriteInforGroup*>> indexSpriteInfo_;
  std::map<std::int32_t, platform::Handle<HRXSpriteAsset>> indexAssets_;  // whose groups each entry names
  // asset id -> (widget, mesh) in registration order.
  std::map<std::int32_t, std::vector<std::pair<platform::Handle<HRXRichText>, std::unique_ptr<MeshInfo>>>>
      m_graphicMeshInfo;
  std::vector<std::int32_t> m_renderIndexs;
};

struct Utility {
  static platform::Vector3 TransformPoint2World(const platform::Transform& transform, platform::Vector3 point) {
    return transform.TransformPoint(point);
  }
  static platform::Vector3 TransformWorld2Point(const platform::Transform& transform, platform::Vector3 point) {
    return transform.InverseTransformPoint(point);
  }
};

}  // namespace HRX::UI
