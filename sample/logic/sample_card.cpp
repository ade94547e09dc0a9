#include "sample/logic/sample_card.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "battle/bake/bake_anim.h"
#include "framework/resources/resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/layers.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace Game {
namespace {

constexpr int kWindowQueue = platform::kTransparentQueue - 600;  // after the map's solid work, before the card
// The frame's window, inside its gilded border (card units).
constexpr platform::Vector2 kWindowSize{5.2f, 8.28f};

constexpr const char* kVertexPath = "Battle/Shaders/card.vert.txt";
constexpr const char* kEffectsPath = "Battle/Shaders/card_effects.frag.txt";
constexpr const char* kBackdropPath = "Battle/Card/backdrop.png";
struct CardShader {
  const char* name;
  const char* fragment;
};
constexpr CardShader kShaders[] = {{"Battle/Card", "Battle/Shaders/card.frag.txt"},
                                   {"Battle/BakedFrames", "Battle/Shaders/baked_frames.frag.txt"}};
constexpr float kBakedFrames = 16;  // frames across the rune's texture
// The rune texture's clips: a swelling ring, then a turning glint.
const HRX::BakeAnim::AnimData kRuneClips[] = {{"cast_hit", 0, 8}, {"idle", 8, 8}};
constexpr float kRuneSpeed = 10;
constexpr float kGreyRuneSpeed = 3;

platform::RunLocal<platform::Handle<SampleCard>> g_card;

// A user layer by name: the one named so, else `preferred` when it is free.
int NamedLayer(std::string_view name, int preferred) {
  if (const int named = platform::Layers::NameToLayer(name); named >= 0) return named;
  if (platform::Layers::LayerToName(preferred).empty()) platform::Layers::SetName(preferred, std::string(name));
  return platform::Layers::NameToLayer(name);
}

// The skeletal package's components, where the card's tags ask for them, from the renderers they drive; and the sway
// of the cape's bones.
void AddPackageParts(platform::Transform& at) {
  platform::SceneObject& object = at.Owner();
  auto* renderer = object.GetComponent<platform::MeshRenderer>();
  const std::string& tag = object.Tag();
  if (renderer && (tag == "SpriteMesh" || tag == "SpriteMeshCombined")) {
    // Read before the first setter, which hands the part's values to the renderer.
    platform::Material* material = renderer->material.Get();
    const int order = renderer->sortingOrder;
    auto& part = object.AddComponent<SpriteMesh>();
    part.combined = tag == "SpriteMeshCombined";
    part.SetSharedMaterial(material);
    part.SetSortingOrder(order);
  } else if (renderer && tag == "MeshCombiner") {
    object.AddComponent<MeshCombiner>().sortingOrder = renderer->sortingOrder;
  }
  if (auto* skin = object.GetComponent<platform::SkinnedMeshRenderer>(); skin && object.Name() == "Cape") {
    object.AddComponent<CapeSway>().bones = skin->bones;
  }
  for (platform::Transform* child : at.Children()) AddPackageParts(*child);
}

}  // namespace

HRX_REGISTER(SpriteMesh);
HRX_REGISTER(MeshCombiner);
HRX_REGISTER(CapeSway);
HRX_REGISTER(SampleCard);

// ---- the sprite mesh ----

void SpriteMesh::Describe(platform::Type<SpriteMesh>& type) {
  type.Property("sharedMaterial", &SpriteMesh::SharedMaterialHandle, &SpriteMesh::SetSharedMaterialHandle)
      .Property("sortingOrder", &SpriteMesh::SortingOrder, &SpriteMesh::SetSortingOrder)
      .Property("sortingLayerID", &SpriteMesh::SortingLayerID, &SpriteMesh::SetSortingLayerID)
      .Property("color", &SpriteMesh::Color, &SpriteMesh::SetColor)
      .Field("combined", &SpriteMesh::combined);
}

platform::MeshRenderer* SpriteMesh::Renderer() const { return GetComponent<platform::MeshRenderer>(); }

void SpriteMesh::SetSharedMaterial(platform::Material* material) {
  sharedMaterial_ = material;
  Push();
}

void SpriteMesh::SetSortingOrder(int order) {
  sortingOrder_ = order;
  Push();
}

void SpriteMesh::SetSortingLayerID(int id) {
  sortingLayerID_ = id;
  Push();
}

void SpriteMesh::SetColor(platform::Color color) {
  color_ = color;
  Push();
}

void SpriteMesh::Push() {
  platform::MeshRenderer* renderer = owner_ ? Renderer() : nullptr;
  if (!renderer) return;
  renderer->material = sharedMaterial_;
  renderer->sortingOrder = sortingOrder_;
  renderer->sortingLayerID = sortingLayerID_;
  renderer->SetPropertyBlockVector("_Color", {color_.r, color_.g, color_.b, color_.a});
}

// ---- the combiner ----

void MeshCombiner::Describe(platform::Type<MeshCombiner>& type) {
  type.Field("sortingOrder", &MeshCombiner::sortingOrder).Field("sortingLayerID", &MeshCombiner::sortingLayerID);
}

void MeshCombiner::OnLateFrame() {
  auto* renderer = GetComponent<platform::MeshRenderer>();
  if (!renderer) return;
  platform::Mesh* mesh = mesh_.Get();
  if (!mesh) {
    mesh = &platform::Mesh::Create("Combined");
    mesh_ = mesh;
  }
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector3> normals;
  std::vector<platform::Vector2> uvs;
  std::vector<platform::Color32> colors;
  std::vector<std::uint32_t> triangles;
  platform::Material* material = nullptr;
  const platform::Matrix4 toLocal = Transform().WorldToLocal();
  for (SpriteMesh* part : Owner().GetComponentsInChildren<SpriteMesh>(true)) {
    const platform::MeshRenderer* own = part->combined ? part->Renderer() : nullptr;
    const platform::Mesh* source = own ? own->mesh.Get() : nullptr;
    if (!source || !source->IsReadable()) continue;
    if (!material) material = part->SharedMaterial();
    const platform::Matrix4 m = toLocal * part->Transform().LocalToWorld();
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const platform::Color32 tint = platform::ToColor32(part->Color());
    for (std::size_t i = 0; i < source->Vertices().size(); ++i) {
      vertices.push_back(platform::MultiplyPoint(m, source->Vertices()[i]));
      normals.push_back(i < source->Normals().size() ? platform::MultiplyVector(m, source->Normals()[i])
                                                     : platform::vec::kBack);
      uvs.push_back(i < source->Uvs().size() ? source->Uvs()[i] : platform::Vector2(0));
      colors.push_back(tint);
    }
    for (std::uint32_t index : source->Triangles()) triangles.push_back(base + index);
  }
  mesh->Clear();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUvs(std::move(uvs));
  mesh->SetColors(std::move(colors));
  mesh->SetTriangles(std::move(triangles));
  renderer->mesh = mesh;
  renderer->material = material;
  renderer->sortingOrder = sortingOrder;
  renderer->sortingLayerID = sortingLayerID;
}

void MeshCombiner::OnDestroy() { platform::AssetStore::Release(mesh_.Get()); }

// ---- the cape ----

void CapeSway::Describe(platform::Type<CapeSway>& type) {
  type.Field("bones", &CapeSway::bones).Field("degrees", &CapeSway::degrees).Field("period", &CapeSway::period);
}

void CapeSway::OnCreate() {
  // The cape bends from where the bones stand now.
  if (auto* skin = GetComponent<platform::SkinnedMeshRenderer>()) skin->CaptureBindPose();
  for (const auto& bone : bones) rest_.push_back(bone ? bone->LocalRotation() : platform::Quaternion(1, 0, 0, 0));
}

void CapeSway::OnFrame() {
  time_ += platform::Time::Delta();
  for (std::size_t i = 0; i < bones.size() && i < rest_.size(); ++i) {
    platform::Transform* bone = bones[i].Get();
    if (!bone) continue;
    // Each bone lags a little behind the one above it, so the sway runs down the cape.
    const float phase = 2 * std::numbers::pi_v<float> * time_ / period - 0.7f * static_cast<float>(i);
    const float angle = degrees * std::sin(phase) * (0.6f + 0.4f * static_cast<float>(i));
    bone->SetLocalRotation(rest_[i] * platform::Euler({0, 0, angle}));
  }
}

// ---- the card on the map ----

void SampleCard::AttachButtons(platform::Transform& hud) {
  const std::string path(kButtonsPath);
  platform::SceneObject* buttons = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!buttons) return;
  buttons->Transform().SetParent(&hud, false);
  const struct {
    const char* name;
    void (SampleCard::*action)();
  } actions[] = {{"Grey", &SampleCard::Grey}, {"Dissolve", &SampleCard::Dissolve}, {"Reset", &SampleCard::ResetCard}};
  for (const auto& entry : actions) {
    platform::Transform* found = buttons->Transform().Find(entry.name);
    if (!found) continue;
    HRX::EventTriggerListener::Get(found->Owner())
        .onClick()
        .Add([action = entry.action](platform::SceneObject*, platform::PointerEventData&) {
          if (SampleCard* card = g_card->Get()) (card->*action)();
        });
  }
}

void SampleCard::OnFrame() {
  if (!ready_) {
    if (!HRX::Map::MapMgr::IsLoaded()) return;
    ready_ = SetUp();
    if (!ready_) {
      SetEnabled(false);  // the content has no card
      return;
    }
  }
  War::Battle::Card* card = card_.Get();
  if (!card || !dissolving_) return;
  dissolveTime_ += platform::Time::Delta();
  card->SetDissolve(kDissolveEnd * std::min(1.0f, dissolveTime_ / kDissolveSeconds));
}

bool SampleCard::RegisterShaders() {
  const std::optional<std::string> vertex = HRX::ResourceMgr::LoadText(kVertexPath, true);
  const std::optional<std::string> effects = HRX::ResourceMgr::LoadText(kEffectsPath, true);
  if (!vertex || !effects) return false;
  for (const CardShader& entry : kShaders) {
    if (platform::Shader::Find(entry.name)) continue;
    const std::optional<std::string> fragment = HRX::ResourceMgr::LoadText(entry.fragment, true);
    if (!fragment) return false;
    // Blended over the map, both faces (sprites are flat), tested against the map's depth but not writing it, so
    // the parts of a card draw in their sorting order.
    const platform::ShaderState state{platform::BlendMode::kAlpha, platform::CullMode::kOff, false, true,
                                      platform::kTransparentQueue};
    platform::Shader& shader = platform::Shader::Register(entry.name, *vertex, *effects + *fragment, state);
    shader.SetTag("RenderType", "Transparent");
    for (const char* name : {"_Grayness", "_EnableGray", "_UseDissolve", "_SliceAmount"}) shader.SetDefaultFloat(name, 0);
    shader.SetDefaultFloat("_StencilComp", static_cast<float>(platform::CompareFunction::kAlways));
    shader.SetDefaultFloat("_Frames", kBakedFrames);
  }
  return true;
}

bool SampleCard::SetUp() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map || !map->root()) return false;
  const std::string path(kCardPath);
  if (!HRX::ResourceMgr::Exists(path)) {
    platform::Console::Warning("Card: the content has no " + path);
    return false;
  }
  const int unitLayer = NamedLayer(kUnitLayerName, kUnitLayer);
  NamedLayer(War::Battle::Card::kBackgroundLayerName, kBackgroundLayer);
  if (!RegisterShaders()) {
    platform::Console::Warning("Card: the content has no card shaders");
    return false;
  }
  platform::SceneObject* made = HRX::ResourceMgr::LoadGameObject(path);
  auto* card = made ? made->GetComponent<War::Battle::Card>() : nullptr;
  if (!card) return false;
  // The card sleeps in its template until its package parts are there; waking, it collects them.
  AddPackageParts(made->Transform());
  made->SetActive(true);
  *g_card = this;
  card_ = card;
  // The window is added after the card collected its parts, so it stays the card's own backdrop: it writes the
  // stencil that keeps the unit inside the frame, and no effect of the card reaches it.
  AddWindow(*card);
  if (platform::Transform* rune = card->Transform().Find("Rune")) {
    if (auto* anim = rune->Owner().GetComponent<HRX::BakeAnim>()) {
      anim->anim.datas.assign(std::begin(kRuneClips), std::end(kRuneClips));
      anim->speed = kRuneSpeed;
      rune_ = anim;
    }
    rune->Owner().SetActive(true);  // plays its first clip as it wakes
  }
  card->SetupStencil(kStencil, unitLayer >= 0 ? static_cast<std::int32_t>(1u << unitLayer) : 0);
  card->SetupSortingOrderOffset(100);

  // A stand on the ground beside the red troop, below and right of the view centre, clear of the HUD's panels; the
  // card is fitted to a box standing on it.
  auto& stand = platform::SceneObject::Create("CardStand", map->root());
  const platform::Vector2 screen{kScreenAt.x * static_cast<float>(platform::Screen::Width()),
                                 kScreenAt.y * static_cast<float>(platform::Screen::Height())};
  const platform::Vector3 at = HRX::Map::MapMgr::ConvertScreenPositionToWorldPosition(screen);
  stand.Transform().SetPosition(at);
  stand_ = &stand;
  const platform::Bounds box{at + platform::Vector3(0, kBoxHeight / 2, 0), {kBoxWidth / 2, kBoxHeight / 2, 0.5f}};
  card->SetupTransform(box, &stand.Transform());
  return true;
}

void SampleCard::AddWindow(War::Battle::Card& card) {
  // Drawn before the card's parts (an earlier queue) and without writing depth, so that what faces the camera in
  // front of the card (its sparks) is never cut by it.
  platform::Shader* unlit = platform::Shader::Find("Unlit/Transparent");
  if (!unlit) return;
  auto& window = platform::SceneObject::Create("Window", &card.Transform());
  window.SetLayer(kBackgroundLayer);
  window.Transform().SetLocalPosition({0, 0, 0.02f});
  window.Transform().SetLocalScale({kWindowSize.x, kWindowSize.y, 1});
  auto& renderer = window.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Quad();
  auto& material = platform::Material::Create(*unlit, "Card Window");
  material.SetMainTexture(HRX::ResourceMgr::LoadTexture(kBackdropPath));
  material.SetRenderQueue(kWindowQueue);
  material.SetInt("_Stencil", kStencil);
  material.SetInt("_StencilComp", static_cast<int>(platform::CompareFunction::kAlways));
  material.SetInt("_StencilOp", static_cast<int>(platform::StencilOp::kReplace));
  renderer.material = &material;
}

void SampleCard::Grey() {
  War::Battle::Card* card = card_.Get();
  if (!card) return;
  card->MarkResetting(War::Battle::CardResetting::Grayness);
  card->SetGrayness(1);
  if (HRX::BakeAnim* rune = rune_.Get()) rune->ChangeSpeed(kGreyRuneSpeed);
}

void SampleCard::Dissolve() {
  War::Battle::Card* card = card_.Get();
  if (!card) return;
  card->MarkResetting(War::Battle::CardResetting::CardDisslove);
  platform::Random& random = platform::Random::Shared();
  card->SetDissolveSeed({random.Range(0.0f, 50.0f), random.Range(0.0f, 50.0f), random.Range(0.0f, 50.0f),
                         random.Range(0.0f, 50.0f)});
  card->SetDissolve(0);
  dissolving_ = true;
  dissolveTime_ = 0;
}

void SampleCard::ResetCard() {
  dissolving_ = false;
  if (War::Battle::Card* card = card_.Get()) card->Reset();
  if (HRX::BakeAnim* rune = rune_.Get()) rune->ChangeSpeed(kRuneSpeed);
}

void SampleCard::OnDestroy() {
  if (platform::SceneObject* stand = stand_.Get()) platform::SceneObject::Destroy(stand);
}

}  // namespace Game
