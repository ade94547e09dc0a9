/*
 * Keeps one mesh per widget for each sprite asset id and merges them into the mesh that the
 * asset's graphic draws. OnEnable indexes the assets' groups by id and tag, and FindGroup answers
 * from that index. UpdateTextInfo changes a widget's mesh and only queues the id;
 * UpdateRenderIndexs later rebuilds the queued ids, so a change reaches the graphic only after
 * both have run. PopulateMesh then turns the merged lists into quads.
 */
#include "ui/text/hrx_text_manager.h"

#include <algorithm>

#include "ui/list/ui_pools.h"
#include "ui/text/hrx_rich_text.h"

namespace HRX::UI {

HRX_REGISTER(HRXSpriteAsset);
HRX_REGISTER(HRXSpriteGraphic);
HRX_REGISTER(HRXTextManager);

void HRXSpriteAsset::Describe(platform::Type<HRXSpriteAsset>& type) {
  type.Field("Id", &HRXSpriteAsset::SpriteId)
      .Field("IsStatic", &HRXSpriteAsset::IsStatic)
      .Field("TexSource", &HRXSpriteAsset::TexSource)
      .Field("ListSpriteGroup", &HRXSpriteAsset::ListSpriteGroup);
}

// ---- MeshInfo ----

MeshInfo::MeshInfo() { Clear(); }
MeshInfo::~MeshInfo() = default;

// The accessors dereference the lists unchecked, so a record whose lists were given back must pass
// through here before it is used again.
void MeshInfo::Clear() {
  if (!vertices_) vertices_ = ListPool<platform::Vector3>::Get();
  if (!uvs_) uvs_ = ListPool<platform::Vector2>::Get();
  if (!colors_) colors_ = ListPool<platform::Color>::Get();
  if (!triangles_) triangles_ = ListPool<std::int32_t>::Get();
  vertices_->clear();
  uvs_->clear();
  colors_->clear();
  triangles_->clear();
}

void MeshInfo::ReturnLists() {
  if (vertices_) ListPool<platform::Vector3>::Release(std::move(vertices_));
  if (uvs_) ListPool<platform::Vector2>::Release(std::move(uvs_));
  if (colors_) ListPool<platform::Color>::Release(std::move(colors_));
  if (triangles_) ListPool<std::int32_t>::Release(std::move(triangles_));
}

// The lists leave first, so the record enters its pool holding none and the next Clear fetches new
// ones.
void MeshInfo::Release(std::unique_ptr<MeshInfo> mesh) {
  if (!mesh) return;
  mesh->ReturnLists();
  Pool<MeshInfo>::Release(std::move(mesh));
}

namespace {
// A pooled record may come back without lists or with old contents; Clear settles both cases.
std::unique_ptr<MeshInfo> NewMesh() {
  auto mesh = Pool<MeshInfo>::Get();
  mesh->Clear();
  return mesh;
}
}  // namespace

// ---- HRXSpriteGraphic ----

void HRXSpriteGraphic::Describe(platform::Type<HRXSpriteGraphic>& type) {
  type.Field("MHRXSpriteAsset", &HRXSpriteGraphic::MHRXSpriteAsset);
}

std::unique_ptr<MeshInfo> HRXSpriteGraphic::SetMeshInfo(std::unique_ptr<MeshInfo> mesh) {
  // The emptied record stays with the graphic, so the caller gets nothing back to release.
  if (!mesh && _meshInfo) {
    _meshInfo->Clear();
    return nullptr;
  }
  std::unique_ptr<MeshInfo> old = std::move(_meshInfo);
  _meshInfo = std::move(mesh);
  return old;
}

platform::Texture* HRXSpriteGraphic::MainTexture() const {
  const HRXSpriteAsset* asset = MHRXSpriteAsset.Get();
  if (asset && asset->TexSource) return asset->TexSource.Get();
  return nullptr;  // plain white
}

void HRXSpriteGraphic::PopulateMesh(platform::VertexHelper& mesh) const {
  mesh.Clear();
  if (!_meshInfo) return;
  auto& vertices = _meshInfo->Vertices();
  auto& uvs = _meshInfo->UVs();
  auto& colors = _meshInfo->Colors();
  // Only quads complete in all three lists are drawn: with 12 vertices, 12 colours and 8 texture
  // coordinates, min gives 8 and two quads come out.
  const std::size_t quads = std::min({vertices.size(), uvs.size(), colors.size()}) / 4;
  for (std::size_t q = 0; q < quads; ++q) {
    // Taken before the quad's own vertices are added, so the indices below are relative to it: the
    // second quad has base 4 and gives triangles 4, 6, 5 and 4, 7, 6.
    const auto base = static_cast<std::uint32_t>(mesh.VertexCount());
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t i = q * 4 + k;
      // Sprites keep their own colours and take only the text's transparency.
      const auto alpha = static_cast<std::uint8_t>(std::clamp(colors[i].a, 0.f, 1.f) * 255);
      mesh.AddVertex(vertices[i], uvs[i], platform::Color32{255, 255, 255, alpha});
    }
    // The winding of the UI's own quads.
    mesh.AddTriangle(base, base + 2, base + 1);
    mesh.AddTriangle(base, base + 3, base + 2);
  }
}

// ---- HRXTextManager ----

void HRXTextManager::Describe(platform::Type<HRXTextManager>& type) {
  type.Field("m_spriteGraphics", &HRXTextManager::m_spriteGraphics);
}

HRXTextManager::~HRXTextManager() = default;

void HRXTextManager::OnEnable() {
  for (const auto& handle : m_spriteGraphics) {
    const HRXSpriteGraphic* graphic = handle.Get();
    const HRXSpriteAsset* asset = graphic ? graphic->MHRXSpriteAsset.Get() : nullptr;
    if (!asset) continue;
    // While the asset indexed under an id is alive it keeps the id, so a second graphic with the
    // same id changes nothing, and enabling again does not rebuild the index.
    if (const auto known = indexAssets_.find(asset->SpriteId); known != indexAssets_.end() && known->second) continue;
    indexAssets_[asset->SpriteId] = graphic->MHRXSpriteAsset;
    auto& groups = indexSpriteInfo_[asset->SpriteId];
    // Anything still here points into an asset that is gone, so it must go before the new groups
    // are added.
    groups.clear();
    for (const auto& group : asset->ListSpriteGroup) {
      // An empty group is passed over before its tag is taken, so a later group of the same tag
      // that has sprites can still be indexed.
      if (group.ListSpriteInfor.empty() || groups.contains(group.Tag)) continue;
      // The pointer leads into the asset's own vector; adding or removing groups there after this
      // would leave it dangling.
      groups.emplace(group.Tag, &group);
    }
  }
}

const SpriteInforGroup* HRXTextManager::FindGroup(std::int32_t id, const std::string& tag) const {
  const auto asset = indexSpriteInfo_.find(id);
  if (asset == indexSpriteInfo_.end()) return nullptr;
  // The handle is checked before any group pointer is handed out, because the pointers alone
  // cannot show that their asset was released.
  if (const auto owner = indexAssets_.find(id); owner == indexAssets_.end() || !owner->second) return nullptr;
  const auto group = asset->second.find(tag);
  return group == asset->second.end() ? nullptr : group->second;
}

HRXSpriteGraphic* HRXTextManager::GraphicOf(std::int32_t id) const {
  for (const auto& handle : m_spriteGraphics) {
    HRXSpriteGraphic* graphic = handle.Get();
    if (graphic && graphic->MHRXSpriteAsset && graphic->MHRXSpriteAsset->SpriteId == id) return graphic;
  }
  return nullptr;
}

void HRXTextManager::UpdateTextInfo(HRXRichText& widget, std::int32_t id, const std::vector<SpriteTagInfo*>* tags) {
  // An empty list is not the same as null: it keeps the widget's entry, and its place in the
  // order, with a mesh of no quads.
  if (tags) {
    if (HRXSpriteGraphic* graphic = GraphicOf(id)) {
      auto& meshes = m_graphicMeshInfo[id];
      auto it = std::find_if(meshes.begin(), meshes.end(), [&](const auto& entry) { return entry.first.Get() == &widget; });
      if (it == meshes.end()) {
        meshes.emplace_back(platform::Handle<HRXRichText>(&widget), NewMesh());
        it = meshes.end() - 1;
      }
      MeshInfo& mesh = *it->second;
      mesh.Clear();
      const platform::Color color = widget.color;
      for (const SpriteTagInfo* tag : *tags) {
        for (const platform::Vector3& corner : tag->Pos) {
          // Corners arrive in world space and are stored in the graphic's local space, so widgets
          // with different transforms can share one mesh.
          mesh.Vertices().push_back(Utility::TransformWorld2Point(graphic->Transform(), corner));
          mesh.Colors().push_back(color);
        }
        for (const platform::Vector2& uv : tag->UVs) mesh.UVs().push_back(uv);
      }
    }
  } else if (auto map = m_graphicMeshInfo.find(id); map != m_graphicMeshInfo.end()) {
    auto& meshes = map->second;
    auto it = std::find_if(meshes.begin(), meshes.end(), [&](const auto& entry) { return entry.first.Get() == &widget; });
    if (it != meshes.end()) {
      MeshInfo::Release(std::move(it->second));
      meshes.erase(it);
    }
  }
  // Queued once however many widgets report the same id before the next rebuild.
  if (std::find(m_renderIndexs.begin(), m_renderIndexs.end(), id) == m_renderIndexs.end()) m_renderIndexs.push_back(id);
}

void HRXTextManager::UpdateRenderIndexs() {
  if (m_renderIndexs.empty()) return;
  for (const std::int32_t id : m_renderIndexs) {
    HRXSpriteGraphic* graphic = GraphicOf(id);
    if (!graphic) continue;
    auto map = m_graphicMeshInfo.find(id);
    // Widgets gone without unregistering leave their meshes behind; drop them here.
    if (map != m_graphicMeshInfo.end()) {
      std::erase_if(map->second, [](auto& entry) {
        if (entry.first) return false;
        MeshInfo::Release(std::move(entry.second));
        return true;
      });
    }
    if (map == m_graphicMeshInfo.end() || map->second.empty()) {
      graphic->SetMeshInfo(nullptr);
      continue;
    }
    auto merged = NewMesh();
    // Lists are joined in registration order, so meshes of 8 and 4 vertices become 12, or three
    // quads. Each mesh must hold its three lists at equal length, or the texture coordinates and
    // colours of later widgets would shift against their vertices. Triangles are not merged, since
    // PopulateMesh makes its own.
    for (auto& [widget, mesh] : map->second) {
      auto& v = mesh->Vertices();
      auto& u = mesh->UVs();
      auto& c = mesh->Colors();
      merged->Vertices().insert(merged->Vertices().end(), v.begin(), v.end());
      merged->UVs().insert(merged->UVs().end(), u.begin(), u.end());
      merged->Colors().insert(merged->Colors().end(), c.begin(), c.end());
    }
    // The old merged record goes back to its pool with its lists, which the next Clear empties.
    if (auto old = graphic->SetMeshInfo(std::move(merged))) Pool<MeshInfo>::Release(std::move(old));
  }
  m_renderIndexs.clear();
}

void HRXTextManager::IterateAllSpriteGrahpic(const std::function<void(HRXSpriteGraphic&)>& callback) {
  if (!callback) return;
  // Iterates over a copy, so a callback may add or remove graphics without invalidating the loop.
  const auto graphics = m_spriteGraphics;
  for (const auto& handle : graphics) {
    if (HRXSpriteGraphic* graphic = handle.Get()) callback(*graphic);
  }
}

}  // namespace HRX::UI
