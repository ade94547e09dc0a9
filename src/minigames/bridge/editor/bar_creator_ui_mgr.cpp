/*
 * Runs the bridge editor's pointer gestures: pulling a new member out of a grid point, moving a
 * point, the ring of a long press, the double tap that deletes a member, and camera pan and zoom.
 * A start call records the reach, the start position and the point being handled; OnFrame then
 * follows the pointer and rebuilds the pooled previews, and the matching end call commits or drops
 * the result. Create and move share startPosition, cursorPos, curEndPoint and maxLength, so they
 * are not meant to run at once. Points live in GridMgr and members in SupportsMgr, which also gets
 * CreateBar as its way to build members. A committed change is followed by a snapshot when a
 * snapshot manager exists.
 */
#include "minigames/bridge/editor/bar_creator_ui_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "minigames/bridge/editor/grid_point_view.h"
#include "minigames/bridge/editor/snapshot_mgr.h"
#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/game/config_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/display.h"
#include "platform/render/shader.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

HRX_REGISTER(SupportPreviewView);
HRX_REGISTER(CanMovePreviewView);
HRX_REGISTER(PressProgressView);
HRX_REGISTER(BarCreatorUIMgr);

namespace {

using platform::Value;
using platform::Vector2;
using Args = std::span<const Value>;
constexpr float kSettleSeconds = 1e-17f;  // of a fixed step: a nudge that puts a new member in the world
constexpr float kSfxSeconds = 1;

// The editor's grid: a line every metre in the material's colour and, while "_ClampToggle" is 1, the reach of the
// running gesture around "_PointWorldPos" (radius "_ClampDistance"), a faint disc inside a bright ring. The image's
// own colour alpha fades all of it, so the grid switch hides the surface's drawing.
constexpr const char* kGridFragment = R"(
in vec3 vWorldPos;
in vec4 vColor;
uniform vec4 _Color;
uniform float _ClampToggle;
uniform vec4 _PointWorldPos;
uniform float _ClampDistance;
out vec4 fragColor;
void main() {
  vec2 p = vWorldPos.xy;
  vec2 cell = abs(fract(p + 0.5) - 0.5) / max(fwidth(p), vec2(1e-4));
  float line = 1.0 - clamp(min(cell.x, cell.y), 0.0, 1.0);
  vec4 colour = vec4(_Color.rgb, _Color.a * line);
  if (_ClampToggle > 0.5) {
    float d = length(p - _PointWorldPos.xy);
    float ring = 1.0 - clamp(abs(d - _ClampDistance) / max(3.0 * fwidth(d), 1e-4), 0.0, 1.0);
    vec4 reach = vec4(1.0, 0.7, 0.15, d < _ClampDistance ? 0.14 : 0.0);
    colour = mix(colour, reach, reach.a);
    colour = mix(colour, vec4(1.0, 0.62, 0.1, 1.0), ring);
  }
  fragColor = vec4(colour.rgb, colour.a * vColor.a);
}
)";

// Registered on first use: the game may open after the client's first scene has long been loaded.
platform::Shader& GridShader() {
  // The shader is looked up by its key first, so a second editor in the same run reuses the
  // registered one.
  if (platform::Shader* found = platform::Shader::Find(BarCreatorUIMgr::kGridShader)) return *found;
  return platform::Shader::Register(
      BarCreatorUIMgr::kGridShader, platform::Shader::CommonVertexSource(), kGridFragment,
      {platform::BlendMode::kAlpha, platform::CullMode::kOff, false, true, platform::kTransparentQueue});
}

Vector2 XY(platform::Vector3 v) { return {v.x, v.y}; }

float Snap(float value, float width) { return static_cast<float>(platform::RoundHalfEven(value / width)) * width; }

Vector2 SnapToGrid(Vector2 p) {
  const float width = GridMgr::GridWdth();
  return {Snap(p.x, width), Snap(p.y, width)};
}

// Accepts the id of the wanted component itself or of a scene object that carries it on itself or
// below. A value of another kind, or an id that no longer resolves, gives null.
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

// Picks one of the two images and hides the other: img in kRefused when the member can't be built,
// img2 in the member's own colour when it will be built, img in kNotAuto when it is possible but
// not switched on. OnLateFrame then sizes only the chosen image. The preview must already hang
// under its canvas, because the scale is read from the parent here.
void SupportPreviewView::Bind(GridPoint& from, GridPoint& to, bool canAdd, bool isAutoOn, platform::Color color) {
  fromPoint = platform::Handle<GridPoint>(&from);
  toPoint = platform::Handle<GridPoint>(&to);
  platform::Transform* canvas = Transform().Parent();
  canvasScaler = canvas ? canvas->LocalScale().x : 1;
  // The scale is a divisor in OnLateFrame, so zero is replaced by 1.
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

// Lays the image between the two points after they have moved in this frame: centre at the
// midpoint, turned along the line, as long as the distance. For points (0, 0) and (3, 4) the
// distance is 5 and the angle about 53 degrees; under a canvas scaled by 0.01 the width becomes
// 500 canvas units. If either point is gone, the preview stays where it was.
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
  // Brings the preview back onto the plane of its canvas, whatever depth the world placement gave
  // it.
  local.z = 0;
  t.SetLocalPosition(local);
  t.SetLocalRotation(platform::Euler({0, 0, glm::degrees(std::atan2(d.y, d.x))}));
  if (platform::Image* image = curImg.Get()) {
    if (auto* rect = dynamic_cast<platform::UiRect*>(&image->Transform())) {
      rect->SetSizeWithCurrentAnchors(0, glm::length(d) / canvasScaler);
    }
  }
}

void CanMovePreviewView::Describe(platform::Type<CanMovePreviewView>& type) {
  type.Field("img", &CanMovePreviewView::img);
}

void PressProgressView::Describe(platform::Type<PressProgressView>& type) {
  type.Field("ProgressImage", &PressProgressView::ProgressImage);
}

void PressProgressView::SetProgress(float progress) {
  if (platform::FilledImage* image = ProgressImage.Get()) image->fillAmount = std::clamp(progress, 0.0f, 1.0f);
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
  type.Method("SetGridOnOff", [](BarCreatorUIMgr& self, Args args) {
    // A call without an argument switches the grid off.
    self.SetGridOnOff(!args.empty() && args[0].As<bool>());
    return Value();
  });
  type.Method("UpdatePv", [](BarCreatorUIMgr& self, Args args) {
    if (args.size() < 2) throw platform::FormatError("UpdatePv(timer, gridPosition)");
    self.UpdatePv(static_cast<float>(args[0].As<double>()), args[1].As<Vector2>());
    return Value();
  });
  type.Method("OnDoubleClickDestroySupport", [](BarCreatorUIMgr& self, Args args) {
    self.OnDoubleClickDestroySupport(args.empty() ? nullptr : ResolveAs<Supports>(args[0]));
    return Value();
  });
  type.Method("UpdateInputModule", [](BarCreatorUIMgr& self, Args) {
    self.UpdateInputModule();
    return Value();
  });
}

void BarCreatorUIMgr::OnFirstFrame() {
  // The grid material draws the grid and the reach circle whatever shader it was authored with.
  if (platform::Material* mat = gridMat.Get()) {
    mat->SetShader(GridShader());
  }
  // InitStep needs the game's managers and scene root, so it waits for the game's initialisation
  // callback instead of running here.
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &BarCreatorUIMgr::InitStep));
}

void BarCreatorUIMgr::InitStep() {
  if (auto* root = ZelG::ZelGame::Instance()) {
    if (platform::Transform* scene = root->Transform().Find("SceneRoot/Scene")) {
      barParent = platform::Handle<platform::Transform>(scene);
    }
  }
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    // The graph may keep this callback longer than the component lives. It holds a handle, so once
    // the component is gone the callback builds nothing and returns null.
    platform::Handle<BarCreatorUIMgr> self(this);
    graph->createBar = [self](ZelG::ZelReferObject& prefab, GridPoint& from, GridPoint& to) -> Supports* {
      BarCreatorUIMgr* creator = self.Get();
      return creator ? creator->CreateBar(prefab, from, to) : nullptr;
    };
    // A prefab chosen earlier is kept; the road is only the default.
    if (!curPrefab) curPrefab = graph->roadPrefab;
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

// The look-up is by grid position, so callers pass a position that is already snapped or that was
// read from a point.
GridPoint* BarCreatorUIMgr::Registered(Vector2 gridPosition) const {
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  return grid ? grid->allPoints.Get(gridPosition) : nullptr;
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
    // A view comes back only when its point still exists and is active, so handles of deleted or
    // hidden points stay closed.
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

void BarCreatorUIMgr::SetGridMat(int toggle) {
  if (platform::Material* mat = gridMat.Get()) mat->SetInt("_ClampToggle", toggle);
}

// Casts a ray through the screen position and returns the snapped grid position where it meets the
// editing plane; the unsnapped hit stays in curPos. (0, 0) stands for no camera, a ray parallel to
// the plane, or a plane behind the ray, so a caller can't tell these from a real hit at the
// origin.
Vector2 BarCreatorUIMgr::GetPosByCursorPos(Vector2 screenPosition) {
  // The camera is looked up once and then kept. The camera manager's reflected camMain field comes
  // first and the scene's main camera second.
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
  // The limit grows with the length of the direction, so the parallel test does not depend on
  // whether the ray is normalised. It also keeps the division below from a zero divisor.
  if (std::abs(facing) < std::max(1e-6f * magnitude, 8 * std::numeric_limits<float>::denorm_min())) return {0, 0};
  // For example, an origin at z -10, a direction z of 0.5 and a plane at z 0 give a distance of
  // 20. The negated comparison that follows turns away NaN as well as zero and negative distances.
  const float distance = (kPlaneZ - ray.origin.z) / facing;
  if (!(distance > 0)) return {0, 0};
  curPos = ray.GetPoint(distance);
  return SnapToGrid(XY(curPos));
}

// Pulls the target onto the circle around startPosition and then snaps it, which can push it out
// again. With reach 2.5 and grid width 1, a start of (0, 0) and a target of (2, 2) shrink to about
// (1.77, 1.77) and snap back to (2, 2), 2.83 away. Callers therefore measure the result and try
// again with a smaller reach.
Vector2 BarCreatorUIMgr::Clamp(Vector2 target, float reach) const {
  Vector2 d = target - startPosition;
  if (glm::dot(d, d) > reach * reach) d = glm::normalize(d) * reach;
  return SnapToGrid(startPosition + d);
}

// Places the end point for the current cursor and lists the points it could be joined to; the
// preview and the final build both use it. The start point comes first when it is registered, and
// nearby points follow. The result is the offset from the start, while the snapped position goes
// out through clampedPositionGrid. With changePos false the end point stays where it is.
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
  // Nearby points are listed only for members that allow it. While dragging they are listed even
  // with auto-connect off, so the preview can show them as possible; at the end of the gesture
  // they count only with auto-connect on.
  if (!canConnectNearBy || (endCreate && !isAutoConnect) || !grid || !end) return clamped - startPosition;
  const Vector2 e = end->posInGrid();
  for (const auto& [key, handle] : grid->allPoints.entries()) {
    GridPoint* candidate = handle.Get();
    if (!candidate || candidate == Registered(startPosition)) continue;
    const Vector2 p = candidate->posInGrid();
    if (!(glm::length(p - e) < maxLength)) continue;
    if (graph && graph->ContainsConnection(*end, *candidate)) continue;
    // A candidate on the same spot as the end point has no direction, and normalising a zero
    // vector would give NaN.
    const Vector2 u = glm::length(p - e) <= 1e-5f ? Vector2{0, 0} : glm::normalize(p - e);
    // The test line is shortened by kNearbyInset at both ends, so a collider that sits only at one
    // of the two points does not block it. Points 2 apart with an inset of 0.1 are tested over the
    // middle 1.8.
    if (platform::Physics2D::Linecast(e + kNearbyInset * u, p - kNearbyInset * u, kNearbyBlockMask)) continue;
    pointList.push_back(candidate);
  }
  return clamped - startPosition;
}

// True means the position is free of blocking colliders, but only during a gesture; otherwise the
// answer is false. EndCreate must therefore ask before finish clears isCreating.
bool BarCreatorUIMgr::CheckRaycastEnviroment(Vector2 position) const {
  if (!isCreating && !isMoving) return false;
  return platform::Physics2D::OverlapPoint(position, kPointBlockMask) == nullptr;
}

bool BarCreatorUIMgr::CheckRaycastTwoPoint(Vector2 from, Vector2 to) {
  return !platform::Physics2D::Linecast(from, to, kPointBlockMask).has_value();
}

// Refuses a member that would lie along an existing one from a shared end. From (0, 0) to (2, 0)
// with a member between (1, 0) and (2, 0), both directions are (1, 0), the angle is 0 and the
// answer is false. A member from (2, 0) to (3, 0) gives the opposite direction and is accepted, as
// it only continues the line.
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
    // The member's direction is taken towards posEnd when it touches the end and away from posFrom
    // when it touches the start. Either way it is oriented like d, so an angle of 0 means that the
    // two overlap.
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

// Opens the create gesture on a view's point. The offset is a share of the screen height: 0.05 on
// a screen 2000 pixels high moves the working cursor up by 100 pixels, clear of the finger.
// Without a selected template the reach and the nearby setting of the previous gesture stay in
// force.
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
  // This end point belongs to the gesture. EndCreate registers it, swaps it for a point that is
  // already there, or deletes it.
  if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) grid->CreateEndPoint({startPosition.x, startPosition.y, 0}, end);
  curEndPoint = platform::Handle<GridPoint>(end);
  if (platform::Material* mat = gridMat.Get()) {
    mat->SetInt("_ClampToggle", 1);
    mat->SetVector("_PointWorldPos", {startPosition.x, startPosition.y, 0, 0});
    mat->SetFloat("_ClampDistance", maxLength);
  }
  Vector2 clamped;
  std::vector<GridPoint*> list;
  // Places the end point at once, so it does not wait for the next frame; the candidate list is
  // not needed here.
  CreatingClamp(false, clamped, list, true);
}

// Previews last one frame: they go back to the pool here and are taken again by the update of the
// running gesture. moveTargets_ is emptied with them, so a move is checked only against cells
// offered in the same frame.
void BarCreatorUIMgr::ReturnPreviews() {
  for (const auto& preview : supportPreviewViews) {
    if (preview) ZelG::ZelGame::ReturnObject(&preview->Owner(), true);
  }
  supportPreviewViews.clear();
  for (const auto& preview : canMovePreviewViews) {
    if (preview) ZelG::ZelGame::ReturnObject(&preview->Owner(), true);
  }
  canMovePreviewViews.clear();
  moveTargets_.clear();
}

// The order matters: last frame's previews are returned before new ones are taken, and the cursor
// is advanced before the gestures read it. The cursor moves by the pointer's delta and not to its
// position, which keeps the offset given at the start.
void BarCreatorUIMgr::OnFrame() {
  UpdateInputModule();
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
  if (isMoving) UpdateMoving();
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
  // The end position is tested once for all candidates; the line and the direction are tested for
  // each pair below.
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
    // Only members that releasing now would build are charged. At 100 per metre, two such members
    // of 2 and 3 metres pass 500 to the money display, while previews that are refused or not
    // switched on add nothing.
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

// Closes the create gesture. A forced end drops the end point and builds nothing. Otherwise the
// end point is merged with a point already on its spot, the permitted members are built, overlaps
// are repaired, the end point is registered, and one snapshot covers the whole gesture.
void BarCreatorUIMgr::EndCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, bool forceEnd,
                                bool changePos) {
  if (!view) return;
  ReturnPreviews();
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  // Both ways out share this: the gesture flag, the press ring and the reach circle in the grid
  // shader are cleared together.
  const auto finish = [this] {
    isCreating = false;
    if (pv) {
      ZelG::ZelGame::ReturnObject(&pv->Owner(), true);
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
    // Released on an existing point, the gesture's own end point is deleted and the existing one
    // takes its place, so no two points share a grid position.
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
    // All pairs are judged before the first is built. CreateBar adds connections, and the
    // direction and connection tests would otherwise judge later pairs against members from this
    // same gesture.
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
      // The loop runs over a copy because reconnecting can change the graph's connections. The end
      // point is fetched through its handle in each round, since it may have gone in the meantime.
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
  // Reached with an unregistered point when nothing was built. A built end point was registered
  // above and a merged one already was, so neither is deleted here.
  if (end && grid && !grid->allPoints.Contains(end->posInGrid())) grid->DeletePoint(*end, true, false);
  curEndPoint = {};
  finish();
}

// Releases every other handle before pressing this one, so two handles are not down together. The
// triggers may change the view list or destroy this view, hence the copied list and the handle
// that is checked again.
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

// Builds one member between two points and returns null when none could be made. A loaded prefab
// is cloned under barParent; otherwise the prefab is asked to load and generate an instance, and
// if the callback has not set member when that call returns, no bar results. The member is then
// entered in the graph, stretched between the points and kept non-dynamic while editing.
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
  // When physics is stepped by script, nothing advances by itself. This tiny step lets the overlap
  // and line tests that follow find the new member without visibly moving anything.
  if (platform::Physics2D::SimulationMode() == platform::SimulationMode2D::kScript) {
    platform::Physics2D::Simulate(platform::Time::FixedDelta() * kSettleSeconds);
  }
  // The new member is now part of the graph, so the money is counted again with no preview cost on
  // top.
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) graph->RecacMoney(0);
  return member;
}

Vector2 BarCreatorUIMgr::ReachClamp(Vector2 target) const {
  const Vector2 clamped = Clamp(target, maxLength);
  if (glm::length(clamped - startPosition) > maxLength) return Clamp(target, maxLength - kReachFallback);
  return clamped;
}

platform::Camera* BarCreatorUIMgr::MainCam() {
  // Called for its camera look-up; the returned position is dropped.
  if (!mainCam) GetPosByCursorPos({0, 0});
  return mainCam.Get();
}

void BarCreatorUIMgr::Settle() {
  if (platform::Physics2D::SimulationMode() == platform::SimulationMode2D::kScript) {
    platform::Physics2D::Simulate(platform::Time::FixedDelta() * kSettleSeconds);
  }
}

// Writes the reachable grid position nearest the request even when the answer is false, and
// UpdateMoving relies on that. A move needs a new position, a point that is not static, every
// attached member within its own maximum length, and a free spot. A member limited to 3 with its
// other end at (0, 0) rules out (3, 1), which is about 3.16 away.
bool BarCreatorUIMgr::CheckCanMove(Vector2 position, bool /*checkReconnection*/, Vector2& clampedPositionGrid) {
  clampedPositionGrid = ReachClamp(position);
  const Vector2 d = clampedPositionGrid - startPosition;
  GridPoint* point = curEndPoint.Get();
  if (glm::dot(d, d) < kSameSquared || !point || !point->notStatic) return false;
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    for (const auto& [key, member] : graph->connections) {
      GridPoint* a = key->a.Get();
      GridPoint* b = key->b.Get();
      if (!member || !a || !b || (a != point && b != point)) continue;
      const GridPoint* other = a == point ? b : a;
      if (glm::length(clampedPositionGrid - other->posInGrid()) > member->maxLength) return false;
    }
  }
  return CheckRaycastEnviroment(clampedPositionGrid);
}

void BarCreatorUIMgr::StartMove(GridPointView* view, const platform::PointerEventData* pointerEvent, float offset) {
  if (pv) {
    ZelG::ZelGame::ReturnObject(&pv->Owner(), true);
    pv = {};
  }
  if (pointerEvent) evtdt = pointerEvent->pointerId;
  const Vector2 at = pointerEvent ? pointerEvent->position : Vector2{0, 0};
  cursorPos = {at.x, at.y + offset * static_cast<float>(platform::Screen::Height())};
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  // An end point left by an earlier gesture is deleted only if its position is not registered; a
  // registered one belongs to the bridge and stays.
  if (GridPoint* leftover = curEndPoint.Get(); leftover && grid && !grid->allPoints.Contains(leftover->posInGrid())) {
    grid->DeletePoint(*leftover, true, false);
    curEndPoint = {};
  }
  // The point is sought under the pointer itself, without the offset that was added to cursorPos.
  // If there is none, the method leaves before isMoving is set and no move begins.
  const Vector2 under = GetPosByCursorPos(at);
  GridPoint* point = Registered(under);
  if (!point) {
    platform::Console::Warning(platform::Format("no point at ({0}, {1})", under.x, under.y));
    return;
  }
  curEndPoint = platform::Handle<GridPoint>(point);
  isMoving = true;
  if (Supports* selected = SelectedTemplate()) {
    maxLength = selected->maxLength;
    canConnectNearBy = selected->canConnectNearby;
  }
  const GridPoint* own = view && view->gridPoint ? view->gridPoint.Get() : point;
  startPosition = own->posInGrid();
  SetGridMat(0);
  // EndMove compares against this to tell whether the point has changed place.
  startMoveGridPos = point->posInGrid();
}

void BarCreatorUIMgr::ShowMoveTargets(Vector2 around) {
  const float width = GridMgr::GridWdth();
  platform::Transform* canvas = OverlayCanvas();
  for (int i = kMoveFirstColumn; i <= kMoveLastColumn; ++i) {
    for (int j = kMoveFirstRow; j <= kMoveLastRow; ++j) {
      const Vector2 cell = around + width * Vector2(static_cast<float>(i), static_cast<float>(j));
      Vector2 clamped;
      if (!CheckCanMove(cell, false, clamped)) continue;
      // Noted before a preview is taken from the pool, so a cell remains a valid target even when
      // no picture is available for it.
      moveTargets_.push_back(cell);
      auto* preview = ZelG::ZelGame::PoolObject<CanMovePreviewView>(CanMovePreviewView::kPool, canvas);
      if (!preview) continue;
      preview->Transform().SetLocalScale({1, 1, 1});
      preview->Owner().SetActive(true);
      // On the overlay's own plane, as the handles are: in front of the plane a perspective view would draw the
      // target away from its cell.
      platform::Tweens::PlaceWorld(preview->Transform(), {cell.x, cell.y, 0});
      platform::Vector3 local = preview->Transform().LocalPosition();
      local.z = 0;
      preview->Transform().SetLocalPosition(local);
      // Fades with the squared distance in cells: if kMoveFade were 16, the cell two columns and
      // two rows away would get 1 - 8 / 16 = 0.5.
      const float fade = std::clamp(1 - static_cast<float>(i * i + j * j) / kMoveFade, 0.0f, 1.0f);
      if (platform::Image* image = preview->img.Get()) image->color = {1, 1, 1, fade};
      canMovePreviewViews.emplace_back(preview);
    }
  }
}

// Collects members whose straight line between their points now crosses a blocking collider. The
// keys are returned in a list of their own, so EndMove can remove connections while walking it.
std::vector<SupportsMgr::Connection> BarCreatorUIMgr::BlockedMembers() const {
  std::vector<SupportsMgr::Connection> blocked;
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!graph) return blocked;
  for (const auto& [key, member] : graph->connections) {
    GridPoint* a = key->a.Get();
    GridPoint* b = key->b.Get();
    if (a && b && !CheckRaycastTwoPoint(a->posInGrid(), b->posInGrid())) blocked.push_back(key);
  }
  return blocked;
}

// Offers the cells around the point, then moves the point when the clamped cursor position is one
// of them. The members attached to it are stretched anew, and members that the move has blocked
// get a refused preview; these are the ones EndMove would delete.
void BarCreatorUIMgr::UpdateMoving() {
  GridPoint* point = curEndPoint.Get();
  if (!point) return;
  ShowMoveTargets(point->posInGrid());
  const Vector2 target = GetPosByCursorPos(cursorPos);
  platform::Console::Info(platform::Format("move to ({0}, {1})", target.x, target.y));
  Vector2 clamped;
  // Only the clamped position is used; the list of offered cells decides whether the point may go
  // there.
  CheckCanMove(target, false, clamped);
  const bool offered = std::any_of(moveTargets_.begin(), moveTargets_.end(), [&](Vector2 cell) {
    const Vector2 d = cell - clamped;
    return glm::dot(d, d) < kSameSquared;
  });
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  if (offered && grid && grid->TryChangePointPosition(*point, clamped)) {
    for (Supports* member : point->connectedSupports()) {
      GridPoint* a = member && !member->IsDestroyed() ? member->startPoint.Get() : nullptr;
      GridPoint* b = a ? member->endPoint.Get() : nullptr;
      if (b) member->UpdateCreatedBar(a->Transform().Position(), b->Transform().Position());
    }
    // The reach of the next step is measured from the new place, so a long drag advances in steps.
    startPosition = clamped;
  }
  platform::Transform* canvas = OverlayCanvas();
  for (const SupportsMgr::Connection& key : BlockedMembers()) {
    auto* preview = ZelG::ZelGame::PoolObject<SupportPreviewView>(SupportPreviewView::kPool, canvas);
    if (!preview) continue;
    preview->Transform().SetLocalScale({1, 1, 1});
    preview->Owner().SetActive(true);
    supportPreviewViews.emplace_back(preview);
    preview->Bind(*key->a, *key->b, false, false, SupportPreviewView::kRefused);
  }
}

// Commits a move. A forced end only clears the flag and leaves point and members as they are.
// Otherwise blocked members leave the graph and are deleted, and then overlaps are repaired.
void BarCreatorUIMgr::EndMove(GridPointView* /*view*/, const platform::PointerEventData* pointerEvent, bool forceEnd) {
  if (pointerEvent) evtdt = pointerEvent->pointerId;
  isMoving = false;
  if (forceEnd) return;
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!graph) return;
  for (const SupportsMgr::Connection& key : BlockedMembers()) {
    GridPoint* a = key->a.Get();
    GridPoint* b = key->b.Get();
    Supports* member = nullptr;
    if (a && b && graph->RemoveConnection(*a, *b, member, false, true) && member) graph->DeleteSupport(member);
  }
  const bool repaired = graph->RepairOverlaps();
  GridPoint* point = curEndPoint.Get();
  // A point back on its starting position, with no overlap repaired, records no snapshot.
  if (!repaired && point && point->posInGrid() == startMoveGridPos) return;
  if (auto* snapshots = OptionalMgr<SnapshotMgr>()) snapshots->Snapshot();
  Settle();
}

// Shows how far a long press has come. Up to kRingFrom nothing appears, between the bounds the
// ring fills, and past kRingTo it goes back to the pool. With bounds of 0.2 and 0.7, a timer of
// 0.45 fills half. Static points and empty positions get no ring.
void BarCreatorUIMgr::UpdatePv(float timer, Vector2 gridPosition) {
  GridPoint* point = Registered(gridPosition);
  if (!point || !point->notStatic) return;
  if (timer > kRingTo) {
    if (pv) ZelG::ZelGame::ReturnObject(&pv->Owner(), true);
    pv = {};
    return;
  }
  if (timer <= kRingFrom) return;
  // The ring is fetched and placed once per press; later calls only change its fill.
  if (!pv) {
    platform::SceneObject* canvas = FieldObject(FindMgr("PolyUIMgr"), "overlayCanvas");
    auto* ring =
        ZelG::ZelGame::PoolObject<PressProgressView>(PressProgressView::kPool, canvas ? &canvas->Transform() : nullptr);
    if (!ring) return;
    pv = platform::Handle<PressProgressView>(ring);
    ring->Owner().SetActive(true);
    ring->Transform().SetLocalScale({1, 1, 1});
    // An overlay canvas is laid out in screen pixels: the ring stands where the point is seen.
    platform::Vector3 at{gridPosition.x, gridPosition.y, 0};
    const platform::Canvas* overlay = canvas ? canvas->GetComponent<platform::Canvas>() : nullptr;
    if (overlay && overlay->renderMode == platform::RenderMode::kScreenSpaceOverlay && MainCam()) {
      at = MainCam()->WorldToScreenPoint(at);
      at.z = 0;
    }
    platform::Tweens::PlaceWorld(ring->Transform(), at);
    platform::Vector3 local = ring->Transform().LocalPosition();
    local.z = 0;
    ring->Transform().SetLocalPosition(local);
  }
  pv->SetProgress((timer - kRingFrom) / (kRingTo - kRingFrom));
}

// Recognises a double tap on a member. The first tap stores what it hit and starts the timer; a
// second tap within that time deletes a member that both have hit. If the first hits A and B and
// the second B and C, then B goes. The physics step at the start lets the query see the current
// colliders.
void BarCreatorUIMgr::OnPointerClick(platform::PointerEventData& pointerEvent) {
  Settle();
  const Vector2 at = GetPosByCursorPos(pointerEvent.position);
  std::vector<platform::Handle<Supports>> hit;
  for (platform::Collider2D* collider : platform::Physics2D::OverlapCircleAll(at, kTapRadius, ~0u)) {
    platform::SceneObject& owner = collider->Owner();
    Supports* member = owner.GetComponent<Supports>();
    platform::Transform* parent = owner.Transform().Parent();
    // The collider may sit on a child piece whose name contains "Part"; the member is then on the
    // parent.
    if (!member && parent && owner.Name().find("Part") != std::string::npos) {
      member = parent->Owner().GetComponent<Supports>();
    }
    if (member) hit.emplace_back(member);
  }
  if (clickCount == 1) {
    bool deleted = false;
    for (const auto& member : hit) {
      if (!member || std::find(supportToClick.begin(), supportToClick.end(), member) == supportToClick.end()) continue;
      OnDoubleClickDestroySupport(member.Get());
      clickCount = 0;
      clickTimer = 0;
      // Emptying the list makes the search fail for the remaining hits, so one double tap deletes
      // at most one member.
      supportToClick.clear();
      deleted = true;
    }
    if (deleted) return;
  }
  // A second tap without a common member changes nothing: the first tap stays in force until its
  // timer runs out.
  if (clickCount != 0) return;
  clickCount = 1;
  clickTimer = kDoubleTapSeconds;
  supportToClick.insert(supportToClick.end(), hit.begin(), hit.end());
}

// The connection is taken out of the graph first and the object deleted after. Position and sound
// name are read before the deletion, because the effects play when the member is already gone. A
// member without a connection in the graph is left alone.
void BarCreatorUIMgr::OnDoubleClickDestroySupport(Supports* member) {
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  SupportsMgr::Connection connection;
  if (!member || member->IsDestroyed() || !graph || !graph->TryGetSupportConnections(*member, connection)) return;
  GridPoint* a = connection->a.Get();
  GridPoint* b = connection->b.Get();
  Supports* removed = nullptr;
  if (!a || !b || !graph->RemoveConnection(*a, *b, removed, false, true)) return;
  const platform::Vector3 at = member->Transform().Position();
  const std::string sfx = member->config ? member->config->destroySfx : std::string();
  graph->DeleteSupport(member);
  if (auto* snapshots = OptionalMgr<SnapshotMgr>()) snapshots->Snapshot();
  if (auto* sounds = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>(); sounds && !sfx.empty()) {
    sounds->PlaySfxForAWhile(sfx, kSfxSeconds);
  }
  if (auto* effects = ZelG::ZelGame::GetMgr<ZelG::PolyVfxMgr>()) {
    effects->PlayVfxForAWhile(kDeleteEffect, kSfxSeconds, at, platform::Euler({0, 90, -90}));
  }
  Haptic(HapticType::MediumImpact);
}

void BarCreatorUIMgr::OnDrag(platform::PointerEventData& pointerEvent) {
  // Two fingers or a held Q mean zoom, which ScaleCamera handles, so the camera does not pan as
  // well.
  if (platform::Input::TouchCount() > 1 || platform::Input::GetKey(platform::Key::kQ)) return;
  platform::Camera* camera = MainCam();
  if (!camera) return;
  platform::Transform& eye = camera->Transform();
  platform::Vector3 p = eye.Position();
  // Both axes are divided by the screen width, so equal pointer distances pan equally far in x and
  // y.
  const Vector2 step =
      pointerEvent.delta / static_cast<float>(platform::Screen::Width()) * platform::Time::Delta() * kPanRate;
  p.x += step.x;
  p.y += step.y;
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  if (const GameConfig* limits = config ? config->gameConfig() : nullptr) {
    // The x limit is the same on both sides: with maxX 10, -12 becomes -10. The y range has its
    // own lower and upper bound.
    if (std::abs(p.x) > limits->maxX) p.x = std::copysign(limits->maxX, p.x);
    if (p.y > limits->maxY) {
      p.y = limits->maxY;
    } else if (p.y < limits->minY) {
      p.y = limits->minY;
    }
  }
  eye.SetPosition(p);
}

// Zooms the camera and runs down the double-tap timer. The timer matters only while a first tap is
// waiting.
void BarCreatorUIMgr::UpdateInputModule() {
  ScaleCamera();
  if (clickCount != 1) return;
  if (clickTimer > 0) clickTimer -= platform::Time::Delta();
  if (clickTimer > 0) return;
  clickCount = 0;
  clickTimer = 0;
  // An expired first tap leaves nothing a later tap could complete.
  supportToClick.clear();
}

// Zooms through the field of view, by pinch or by dragging the mouse with Q held. Both measure
// from a base taken when the gesture begins, so the view follows the total distance and small
// errors do not add up from frame to frame.
void BarCreatorUIMgr::ScaleCamera() {
  platform::Camera* camera = MainCam();
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  const GameConfig* limits = config ? config->gameConfig() : nullptr;
  if (!camera || !limits) return;
  const auto touches = platform::Input::Touches();
  if (touches.size() == 2) {
    const platform::Touch& t0 = touches[0];
    const platform::Touch& t1 = touches[1];
    const auto over = [](const platform::Touch& t) {
      return t.phase == platform::TouchPhase::kEnded || t.phase == platform::TouchPhase::kCanceled;
    };
    if (over(t0) || over(t1)) return;
    const float distance = platform::Distance(t0.position, t1.position);
    if (t0.phase == platform::TouchPhase::kBegan || t1.phase == platform::TouchPhase::kBegan) {
      initialDistance = distance;
      initialScale = camera->fieldOfView;
      return;
    }
    if (std::abs(initialDistance) <
        std::max(1e-6f * std::abs(initialDistance), 8 * std::numeric_limits<float>::denorm_min())) {
      return;
    }
    // Spreading the fingers narrows the view. With a rate of 1, going from 200 to 300 pixels gives
    // a factor of 1.5, and a view of 60 becomes 40. The factor is a divisor, so zero is turned
    // away.
    const float factor = (distance / initialDistance - 1) * kPinchRate + 1;
    if (factor == 0) return;
    const auto* cameras = OptionalMgr<CameraMgr>();
    const float widest = limits->camMaxOrthoSize * (cameras ? cameras->camRatio : 1.0f);
    camera->fieldOfView = std::clamp(initialScale / factor, limits->camMinOrthoSize, widest);
    return;
  }
  if (!touches.empty()) return;
  const Vector2 mouse = platform::Input::MousePosition();
  if (platform::Input::GetKeyDown(platform::Key::kQ)) {
    initPos = mouse;
    initialScale = camera->fieldOfView;
  }
  if (!platform::Input::GetKey(platform::Key::kQ)) return;
  float d = platform::Distance(mouse, initPos);
  // The length of the drag sets the amount and its horizontal side the sign: to the right of the
  // start zooms in, to the left zooms out.
  if (mouse.x > initPos.x) d = -d;
  // The geometric mean of both sides is the yardstick: 1600 by 900 gives 1200. With a rate of 1,
  // dragging 300 pixels to the right gives 1 - 0.25, and a view of 60 becomes 45.
  const float screen =
      std::sqrt(static_cast<float>(platform::Screen::Width()) * static_cast<float>(platform::Screen::Height()));
  camera->fieldOfView =
      std::clamp((d * kMouseZoomRate / screen + 1) * initialScale, limits->camMinOrthoSize, limits->camMaxOrthoSize);
}

}  // namespace RaruzaDevi::QoVedeRedodu::UI
