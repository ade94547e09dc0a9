#include "minigames/bridge/editor/bar_creator_ui_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "minigames/bridge/editor/grid_point_view.h"
#include "minigames/bridge/editor/snapshot_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/display.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

HRX_REGISTER(SupportPreviewView);
HRX_REGISTER(BarCreatorUIMgr);

namespace {

using platform::Value;
using platform::Vector2;
using Args = std::span<const Value>;
constexpr float kDegrees = 57.29578f;
constexpr float kSettleSeconds = 1e-17f;  // of a fixed step: a nudge that puts a new member in the world
constexpr float kSfxSeconds = 1;

Vector2 XY(platform::Vector3 v) { return {v.x, v.y}; }

float Snap(float value, float width) { return static_cast<float>(platform::RoundHalfEven(value / width)) * width; }

Vector2 SnapToGrid(Vector2 p) {
  const float width = GridMgr::GridWdth();
  return {Snap(p.x, width), Snap(p.y, width)};
}

template <class T>
T* ResolveAs(const Value& value) {
  if (!value.Is<platform::ObjectId>()) return nullptr;
  platform::Object* object = platform::Object::Resolve(value.As<platform::ObjectId>());
  if (auto* typed = dynamic_cast<T*>(object)) return typed;
  if (auto* go = dynamic_cast<platform::SceneObject*>(object)) return go->GetComponentInChildren<T>(true);
  return nullptr;
}

}  // namespace

void SupportPreviewView::Describe(platform::Type<SupportPreviewView>& type) {
  type.Field("img", &SupportPreviewView::img).Field("img2", &SupportPreviewView::img2);
}

void SupportPreviewView::Bind(GridPoint& from, GridPoint& to, bool canAdd, bool isAutoOn, platform::Color color) {
  fromPoint = platform::Handle<GridPoint>(&from);
  toPoint = platform::Handle<GridPoint>(&to);
  platform::Transform* canvas = Transform().Parent();
  canvasScaler = canvas ? canvas->LocalScale().x : 1;
  if (canvasScaler == 0) canvasScaler = 1;
  const auto show = [](platform::Image* image, bool on, platform::Color c) {
    if (!image) return;
    image->Owner().SetActive(on);
    image->color = c;
  };
  if (!canAdd) {
    show(img.Get(), true, kRefused);
    show(img2.Get(), false, kRefused);
    curImg = img;
  } else if (isAutoOn) {
    show(img2.Get(), true, color);
    show(img.Get(), false, color);
    curImg = img2;
  } else {
    show(img.Get(), true, kNotAuto);
    show(img2.Get(), false, kNotAuto);
    curImg = img;
  }
}

void SupportPreviewView::OnLateFrame() {
  GridPoint* from = fromPoint.Get();
  GridPoint* to = toPoint.Get();
  if (!from || !to) return;
  const platform::Vector3 a = from->Transform().Position();
  const platform::Vector3 b = to->Transform().Position();
  const Vector2 d{b.x - a.x, b.y - a.y};
  platform::Transform& t = Transform();
  platform::Tweens::PlaceWorld(t, (a + b) * 0.5f);
  platform::Vector3 local = t.LocalPosition();
  local.z = 0;
  t.SetLocalPosition(local);
  t.SetLocalRotation(platform::Euler({0, 0, std::atan2(d.y, d.x) * kDegrees}));
  if (platform::Image* image = curImg.Get()) {
    if (auto* rect = dynamic_cast<platform::UiRect*>(&image->Transform())) {
      rect->SetSizeWithCurrentAnchors(0, glm::length(d) / canvasScaler);
    }
  }
}

void BarCreatorUIMgr::Describe(platform::Type<BarCreatorUIMgr>& type) {
  type.Field("isAutoConnect", &BarCreatorUIMgr::isAutoConnect)
      .Field("bgImg", &BarCreatorUIMgr::bgImg)
      .Field("bgImg2", &BarCreatorUIMgr::bgImg2)
      .Field("gridMat", &BarCreatorUIMgr::gridMat)
      .Field("surface", &BarCreatorUIMgr::surface)
      .Field("mainCam", &BarCreatorUIMgr::mainCam);
  type.Method("OpenViews", [](BarCreatorUIMgr& self, Args) {
    self.OpenViews();
    return Value();
  });
  type.Method("CloseViews", [](BarCreatorUIMgr& self, Args) {
    self.CloseViews();
    return Value();
  });
  type.Method("SetBgImagesShown", [](BarCreatorUIMgr& self, Args args) {
    self.SetBgImagesShown(!args.empty() && args[0].As<bool>());
    return Value();
  });
  type.Method("SetGridOnOff", [](BarCreatorUIMgr& self, Args args) {
    self.SetGridOnOff(!args.empty() && args[0].As<bool>());
    return Value();
  });
  type.Method("SetCurPrefab", [](BarCreatorUIMgr& self, Args args) {
    self.SetCurPrefab(args.empty() ? std::string() : args[0].As<std::string>());
    return Value();
  });
  type.Method("AddGridPointView", [](BarCreatorUIMgr& self, Args args) {
    if (auto* view = args.empty() ? nullptr : ResolveAs<GridPointView>(args[0])) self.AddGridPointView(*view);
    return Value();
  });
  type.Method("RemoveGridPointView", [](BarCreatorUIMgr& self, Args args) {
    if (auto* view = args.empty() ? nullptr : ResolveAs<GridPointView>(args[0])) self.RemoveGridPointView(*view);
    return Value();
  });
}

void BarCreatorUIMgr::OnFirstFrame() {
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &BarCreatorUIMgr::InitStep));
}

void BarCreatorUIMgr::InitStep() {
  if (auto* root = ZelG::ZelGame::Instance()) {
    if (platform::Transform* scene = root->Transform().Find("SceneRoot/Scene")) {
      barParent = platform::Handle<platform::Transform>(scene);
    }
  }
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    platform::Handle<BarCreatorUIMgr> self(this);
    graph->createBar = [self](ZelG::ZelReferObject& prefab, GridPoint& from, GridPoint& to) -> Supports* {
      BarCreatorUIMgr* creator = self.Get();
      return creator ? creator->CreateBar(prefab, from, to) : nullptr;
    };
    if (!curPrefab) curPrefab = graph->roadPrefab;
  }
}

void BarCreatorUIMgr::SetCurPrefab(const std::string& name) {
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!graph) return;
  for (const auto& candidate : {graph->roadPrefab, graph->woodPrefab, graph->steelPrefab, graph->ropePrefab}) {
    if (candidate && candidate->name == name) curPrefab = candidate;
  }
}

Supports* BarCreatorUIMgr::SelectedTemplate() const {
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  return graph ? graph->TemplateMember(curPrefab) : nullptr;
}

platform::Transform* BarCreatorUIMgr::OverlayCanvas() const {
  platform::SceneObject* canvas = FieldObject(FindMgr("PolyUIMgr"), "worldCanvasOverlay");
  return canvas ? &canvas->Transform() : nullptr;
}

GridPoint* BarCreatorUIMgr::Registered(Vector2 gridPosition) const {
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  return grid ? grid->allPoints.Get(gridPosition) : nullptr;
}

void BarCreatorUIMgr::AddGridPointView(GridPointView& view) {
  const platform::Handle<GridPointView> handle(&view);
  if (std::find(gridPointViews.begin(), gridPointViews.end(), handle) == gridPointViews.end()) {
    gridPointViews.push_back(handle);
  }
}

void BarCreatorUIMgr::RemoveGridPointView(GridPointView& view) {
  std::erase(gridPointViews, platform::Handle<GridPointView>(&view));
}

GridPointView* BarCreatorUIMgr::GetView(const GridPoint* point) const {
  if (!point) return nullptr;
  for (const auto& view : gridPointViews) {
    if (view && view->gridPoint.Get() == point) return view.Get();
  }
  return nullptr;
}

void BarCreatorUIMgr::OpenViews() {
  for (const auto& view : gridPointViews) {
    if (!view) continue;
    GridPoint* point = view->gridPoint.Get();
    view->Owner().SetActive(point && point->Owner().ActiveInHierarchy());
  }
}

void BarCreatorUIMgr::CloseViews() {
  for (const auto& view : gridPointViews) {
    if (view) view->Owner().SetActive(false);
  }
}

void BarCreatorUIMgr::SetGridOnOff(bool isOn) {
  if (platform::Graphic* image = surface.Get()) image->color.a = isOn ? 1.0f : 0.0f;
}

void BarCreatorUIMgr::SetBgImagesShown(bool shown) {
  if (bgImg) bgImg->SetActive(shown);
  if (bgImg2) bgImg2->SetActive(shown);
}

void BarCreatorUIMgr::SetGridMat(int toggle) {
  if (platform::Material* mat = gridMat.Get()) mat->SetInt("_ClampToggle", toggle);
}

Vector2 BarCreatorUIMgr::GetPosByCursorPos(Vector2 screenPosition) {
  if (!mainCam) {
    if (auto* camera = FindMgr("CameraMgr")) {
      const platform::FieldInfo* field = camera->GetType().FindField("camMain");
      if (field && field->get) {
        mainCam = platform::Handle<platform::Camera>::FromId(field->get(camera).As<platform::ObjectId>());
      }
    }
    if (!mainCam) mainCam = platform::Handle<platform::Camera>(platform::Camera::Main());
  }
  platform::Camera* camera = mainCam.Get();
  if (!camera) return {0, 0};
  const platform::Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
  // The plane z = kPlaneZ, normal (0, 0, 1).
  const float facing = ray.direction.z;
  const float magnitude = glm::length(ray.direction);
  if (std::abs(facing) < std::max(1e-6f * magnitude, 8 * std::numeric_limits<float>::denorm_min())) return {0, 0};
  const float distance = (kPlaneZ - ray.origin.z) / facing;
  if (!(distance > 0)) return {0, 0};
  curPos = ray.GetPoint(distance);
  return SnapToGrid(XY(curPos));
}

Vector2 BarCreatorUIMgr::Clamp(Vector2 target, float reach) const {
  Vector2 d = target - startPosition;
  if (glm::dot(d, d) > reach * reach) d = glm::normalize(d) * reach;
  return SnapToGrid(startPosition + d);
}

Vector2 BarCreatorUIMgr::CreatingClamp(bool endCreate, Vector2& clampedPositionGrid, std::vector<GridPoint*>& pointList,
                                       bool changePos) {
  const Vector2 target = GetPosByCursorPos(cursorPos);
  Vector2 clamped = Clamp(target, maxLength);
  if (glm::length(clamped - startPosition) > maxLength) clamped = Clamp(target, maxLength - kReachFallback);
  clampedPositionGrid = clamped;
  GridPoint* end = curEndPoint.Get();
  if (end) {
    if (changePos) end->Transform().SetPosition({clamped.x, clamped.y, 0});
    const Vector2 p = end->posInGrid();
    end->Owner().SetName(platform::Format("p:({0}, {1})", p.x, p.y));
  }
  pointList.clear();
  if (GridPoint* start = Registered(startPosition)) pointList.push_back(start);
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!canConnectNearBy || (endCreate && !isAutoConnect) || !grid || !end) return clamped - startPosition;
  const Vector2 e = end->posInGrid();
  for (const auto& [key, handle] : grid->allPoints.entries()) {
    GridPoint* candidate = handle.Get();
    if (!candidate || candidate == Registered(startPosition)) continue;
    const Vector2 p = candidate->posInGrid();
    if (!(glm::length(p - e) < maxLength)) continue;
    if (graph && graph->ContainsConnection(*end, *candidate)) continue;
    const Vector2 u = glm::length(p - e) <= 1e-5f ? Vector2{0, 0} : glm::normalize(p - e);
    if (platform::Physics2D::Linecast(e + kNearbyInset * u, p - kNearbyInset * u, kNearbyBlockMask)) continue;
    pointList.push_back(candidate);
  }
  return clamped - startPosition;
}

bool BarCreatorUIMgr::CheckRaycastEnviroment(Vector2 position) const {
  if (!isCreating && !isMoving) return false;
  return platform::Physics2D::OverlapPoint(position, kPointBlockMask) == nullptr;
}

bool BarCreatorUIMgr::CheckRaycastTwoPoint(Vector2 from, Vector2 to) {
  return !platform::Physics2D::Linecast(from, to, kPointBlockMask).has_value();
}

bool BarCreatorUIMgr::CheckSameDirection(Vector2 posFrom, Vector2 posEnd) const {
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!graph) return true;
  const auto same = [](Vector2 x, Vector2 y) {
    const Vector2 d = x - y;
    return glm::dot(d, d) < kSameSquared;
  };
  const Vector2 d = posEnd - posFrom;
  for (const auto& [key, member] : graph->connections) {
    GridPoint* a = key->a.Get();
    GridPoint* b = key->b.Get();
    if (!a || !b) continue;
    const Vector2 pa = a->posInGrid();
    const Vector2 pb = b->posInGrid();
    Vector2 v;
    if (same(pa, posEnd) || same(pb, posEnd)) {
      v = posEnd - (same(pa, posEnd) ? pb : pa);
    } else if (same(pa, posFrom) || same(pb, posFrom)) {
      v = (same(pa, posFrom) ? pb : pa) - posFrom;
    } else {
      continue;
    }
    if (SupportsMgr::Angle(d, v) == 0) return false;
  }
  return true;
}

void BarCreatorUIMgr::StartCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, float offset) {
  if (!view || !view->gridPoint) return;
  if (pointerEvent) evtdt = pointerEvent->pointerId;
  isCreating = true;
  const Vector2 at = pointerEvent ? pointerEvent->position : Vector2{0, 0};
  cursorPos = {at.x, at.y + offset * static_cast<float>(platform::Screen::Height())};
  if (Supports* selected = SelectedTemplate()) {
    maxLength = selected->maxLength;
    canConnectNearBy = selected->canConnectNearby;
  }
  GridPoint* start = view->gridPoint.Get();
  startPosition = start->posInGrid();
  curStartPoint = platform::Handle<GridPoint>(start);
  GridPoint* end = nullptr;
  if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) grid->CreateEndPoint({startPosition.x, startPosition.y, 0}, end);
  curEndPoint = platform::Handle<GridPoint>(end);
  if (platform::Material* mat = gridMat.Get()) {
    mat->SetInt("_ClampToggle", 1);
    mat->SetVector("_PointWorldPos", {startPosition.x, startPosition.y, 0, 0});
    mat->SetFloat("_ClampDistance", maxLength);
  }
  Vector2 clamped;
  std::vector<GridPoint*> list;
  CreatingClamp(false, clamped, list, true);
}

void BarCreatorUIMgr::ReturnPreviews() {
  for (const auto& preview : supportPreviewViews) {
    if (preview) ZelG::ZelGame::ReturnObject(&preview->Owner(), true);
  }
  supportPreviewViews.clear();
  for (const auto& preview : canMovePreviewViews) {
    if (preview) ZelG::ZelGame::ReturnObject(preview.Get(), true);
  }
  canMovePreviewViews.clear();
}

void BarCreatorUIMgr::OnFrame() {
  CallMgr("BarCreatorUIMgr", "UpdateInputModule");
  ReturnPreviews();
  if ((isCreating || isMoving) && evtdt) {
    if (const platform::PointerEventData* pointer = platform::EventSystem::Pointer(*evtdt)) {
      cursorPos += kCursorFollow * pointer->delta;
    }
  }
  if (GridPoint* end = curEndPoint.Get()) {
    if (GridPointView* view = GetView(end)) view->Bind(end);
  }
  if (isCreating) UpdateCreating();
}

void BarCreatorUIMgr::UpdateCreating() {
  Supports* selected = SelectedTemplate();
  const bool nearby = selected && selected->canConnectNearby;
  const platform::Color color = selected ? selected->previewColor : platform::Color{1, 1, 1, 1};
  const float costPerMeter = selected ? selected->moneyCostPerMeter : 0;
  Vector2 clamped;
  std::vector<GridPoint*> candidates;
  CreatingClamp(false, clamped, candidates, true);
  GridPoint* end = curEndPoint.Get();
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!end) return;
  const bool env = CheckRaycastEnviroment(clamped);
  float cost = 0;
  platform::Transform* canvas = OverlayCanvas();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    GridPoint* candidate = candidates[i];
    if (graph && graph->ContainsConnection(*candidate, *end)) continue;
    const Vector2 from = candidate->posInGrid();
    const Vector2 to = end->posInGrid();
    const bool canAdd = env && CheckRaycastTwoPoint(from, to) && CheckSameDirection(from, to);
    const bool isAutoOn = i == 0 || (nearby && isAutoConnect);
    if (canAdd && isAutoOn) cost += costPerMeter * glm::length(to - from);
    auto* preview = ZelG::ZelGame::PoolObject<SupportPreviewView>(SupportPreviewView::kPool, canvas);
    if (!preview) continue;
    preview->Transform().SetLocalScale({1, 1, 1});
    preview->Owner().SetActive(true);
    supportPreviewViews.emplace_back(preview);
    preview->Bind(*end, *candidate, canAdd, isAutoOn, color);
  }
  if (graph) graph->RecacMoney(cost);
}

void BarCreatorUIMgr::EndCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, bool forceEnd,
                                bool changePos) {
  if (!view) return;
  ReturnPreviews();
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  const auto finish = [this] {
    isCreating = false;
    if (pv) {
      ZelG::ZelGame::ReturnObject(pv.Get(), true);
      pv = {};
    }
    SetGridMat(0);
  };
  if (forceEnd) {
    if (GridPoint* end = curEndPoint.Get(); end && grid) grid->DeletePoint(*end, true, false);
    curEndPoint = {};
    finish();
    return;
  }
  GridPoint* end = curEndPoint.Get();
  if (end && grid) {
    if (GridPoint* taken = grid->allPoints.Get(end->posInGrid()); taken && taken != end) {
      grid->DeletePoint(*end, true, false);
      end = taken;
      curEndPoint = platform::Handle<GridPoint>(taken);
    }
  }
  bool built = false;
  bool reconnected = false;
  if (isCreating && end && graph) {
    Vector2 clamped;
    std::vector<GridPoint*> candidates;
    CreatingClamp(true, clamped, candidates, changePos);
    std::vector<GridPoint*> pairs;
    if (CheckRaycastEnviroment(clamped)) {
      for (GridPoint* candidate : candidates) {
        const Vector2 from = candidate->posInGrid();
        const Vector2 to = end->posInGrid();
        if (CheckRaycastTwoPoint(from, to) && CheckSameDirection(from, to) &&
            graph->CanAddConnection(*candidate, *end)) {
          pairs.push_back(candidate);
        }
      }
    }
    if (!pairs.empty() && curPrefab) {
      for (GridPoint* candidate : pairs) CreateBar(*curPrefab, *candidate, *end);
      if (Supports* selected = SelectedTemplate(); selected && selected->config) {
        if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>()) {
          sfx->PlaySfxForAWhile(selected->config->placeSfx, kSfxSeconds);
        }
      }
      built = true;
      reconnected |= graph->RepairOverlaps();
      const auto copy = graph->connections;
      for (const auto& [key, member] : copy) {
        if (GridPoint* still = curEndPoint.Get()) reconnected |= graph->TryReConnectPointInConnection(*key, *still);
      }
    }
  }
  end = curEndPoint.Get();
  if (end && built && grid && !grid->allPoints.Contains(end->posInGrid())) {
    grid->AddGridPoint(end->posInGrid(), *end);
    end->Init();
  }
  if (built || reconnected) {
    if (auto* snapshots = OptionalMgr<SnapshotMgr>()) snapshots->Snapshot();
  }
  end = curEndPoint.Get();
  if (end && grid && !grid->allPoints.Contains(end->posInGrid())) grid->DeletePoint(*end, true, false);
  curEndPoint = {};
  finish();
}

void BarCreatorUIMgr::OnPointerDownGridPointView(GridPointView& view, const platform::PointerEventData& pointerEvent) {
  evtdt = pointerEvent.pointerId;
  platform::Handle<GridPointView> self(&view);
  const auto views = gridPointViews;
  for (const auto& other : views) {
    if (other && other != self) other->TryFire("tClickUp");
  }
  if (GridPointView* still = self.Get()) still->TryFire("tClickDown");
}

void BarCreatorUIMgr::OnPointerUpGridPointView(GridPointView& view, const platform::PointerEventData& pointerEvent) {
  evtdt = pointerEvent.pointerId;
  view.TryFire("tClickUp");
}

Supports* BarCreatorUIMgr::CreateBar(ZelG::ZelReferObject& prefab, GridPoint& pointA, GridPoint& pointB) {
  Supports* member = nullptr;
  const platform::Vector3 a = pointA.Transform().Position();
  const platform::Vector3 b = pointB.Transform().Position();
  if (auto* proto = dynamic_cast<platform::SceneObject*>(prefab.Refer())) {
    platform::SceneObject& made = platform::SceneObject::Clone(*proto, barParent.Get(), proto->Name());
    made.Transform().SetPosition(a);
    made.Transform().SetRotation({1, 0, 0, 0});
    made.SetActive(true);
    member = made.GetComponent<Supports>();
  } else {
    prefab.InitReferAndGen(std::make_shared<zel::ZelLoadingRefer>(),
                           [&member](platform::SceneObject& instance) { member = instance.GetComponent<Supports>(); });
    if (!member) return nullptr;
    member->ConfigSet();
    member->Transform().SetParent(barParent.Get(), true);
    member->Transform().SetPosition(a);
  }
  if (!member) return nullptr;
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    SupportsMgr::Connection connection;
    graph->TryAddConnection(pointA, pointB, *member, connection);
  }
  member->startPosition = XY(a);
  member->endPosition = XY(b);
  member->UpdateCreatedBar(a, b);
  member->SetPoint(&pointA, &pointB);
  member->SetRigidbodyDynamic(false);
  Haptic(HapticType::SoftImpact);
  if (platform::Physics2D::SimulationMode() == platform::SimulationMode2D::kScript) {
    platform::Physics2D::Simulate(platform::Time::FixedDelta() * kSettleSeconds);
  }
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) graph->RecacMoney(0);
  return member;
}

}  // namespace RaruzaDevi::QoVedeRedodu::UI
