/*
 * Carries one bridge joint from its first frame to its destruction. Set-up waits for the host's
 * async initialisation, then sets the body type, enters an anchor in the grid table, and fetches a
 * visual copy and a HUD handle from the pools. From then on the handle is shown and hidden with
 * the point, and an anchor that is moved jumps back onto the grid. Questions about members go to
 * the support graph, not to state kept here. On destruction the handle leaves the editor's list
 * before it returns to its pool.
 */
#include "minigames/bridge/grid/grid_point.h"

#include <algorithm>

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/grid_point_view.h"
#include "minigames/bridge/editor/poly_ui_mgr.h"
#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(GridPoint);

namespace {
constexpr const char* kViewPool = "GridPointView";
constexpr const char* kCopyPool = "GridPoint-Copy";

// With a width of 0.5, 1.3 becomes 2.6 cells, rounds to 3 and gives 1.5. The width must not be
// zero, as it is the divisor.
float Snap(float value, float width) { return static_cast<float>(platform::RoundHalfEven(value / width)) * width; }

bool HasPool(const std::string& name) {
  auto* pools = ZelG::ZelGame::GetMgr<ZelG::ZelPoolMgr>();
  return pools && pools->prefabLookup.Contains(name);
}

platform::Value IdOf(platform::Object* object) {
  return platform::Value(platform::Handle<platform::Object>(object).Id());
}
}  // namespace

void GridPoint::Describe(platform::Type<GridPoint>& type) {
  type.Field("notStatic", &GridPoint::notStatic)
      .Field("rb", &GridPoint::rb)
      .Field("meshRenderer", &GridPoint::meshRenderer)
      .Field("copyMat", &GridPoint::copyMat);
}

// The result serves as an exact key in the grid table, so code that looks a point up has to derive
// its key by this same rounding.
platform::Vector2 GridPoint::posInGrid() const {
  const float width = GridMgr::GridWdth();
  const platform::Vector3 p = Transform().Position();
  return {Snap(p.x, width), Snap(p.y, width)};
}

const std::vector<Supports*>& GridPoint::connectedSupports() {
  // The caller gets a reference to this one buffer, so the next call changes a list still being
  // held. Without a graph the list is empty.
  _connectedSupports.clear();
  if (auto* graph = UI::SupportsMgr::Live()) graph->TryGetSupports(*this, _connectedSupports);
  return _connectedSupports;
}

bool GridPoint::isOnly() {
  if (!notStatic) return false;
  // Asked for both ends of every member in every late step: answered from the graph without listing the members.
  const auto* graph = UI::SupportsMgr::Live();
  // A missing graph counts as having no members, so a player-made point is then reported as loose.
  return !graph || !graph->HasLiveMemberAt(*this);
}

int GridPoint::Compare(const GridPoint& first, const GridPoint& second) const {
  const platform::Vector3 a = first.Transform().Position();
  const platform::Vector3 b = second.Transform().Position();
  // x decides first: (2, 0) is greater than (1, 5). y counts only when the x values are exactly
  // equal.
  if (a.x != b.x) return a.x > b.x ? 1 : -1;
  return a.y > b.y ? 1 : -1;
}

void GridPoint::OnFirstFrame() { ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &GridPoint::Init)); }

void GridPoint::ApplyBodyType() {
  if (rb) rb->bodyType = notStatic ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
}

void GridPoint::Init() {
  ApplyBodyType();
  // Only anchors enter themselves here; a player-made point is registered by the manager that
  // creates it.
  if (!notStatic) {
    if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) grid->AddGridPoint(posInGrid(), *this);
  }
  // The handle check keeps a repeated Init from making a second copy.
  if (!copy && meshRenderer) {
    if (auto made = CallMgr("CopyMgr", "CreateCopy2",
                            {platform::Value(kCopyPool), IdOf(meshRenderer.Get()), IdOf(copyMat.Get())})) {
      if (made->Is<platform::ObjectId>()) {
        copy = platform::Handle<platform::Component>::FromId(made->As<platform::ObjectId>());
        if (copy) {
          copy->Owner().SetName(platform::Format("{0}:copy", Owner().Name()));
          copy->Owner().SetActive(true);
        }
      }
    }
  }
  if (!gridPointView && HasPool(kViewPool)) {
    auto* hud = OptionalMgr<UI::PolyUIMgr>();
    platform::Transform* canvas = hud && hud->worldCanvasOverlay ? &hud->worldCanvasOverlay->Transform() : nullptr;
    if (platform::Object* view = ZelG::ZelGame::PoolObject(kViewPool, canvas)) {
      auto* component = dynamic_cast<UI::GridPointView*>(view);
      // The pool may hand out the view component or its scene object; both forms are reduced to
      // the object plus the component, which may still be null.
      auto* go = component ? &component->Owner() : dynamic_cast<platform::SceneObject*>(view);
      if (go && !component) component = go->GetComponentInChildren<UI::GridPointView>(true);
      if (go) {
        go->Transform().SetLocalScale({1, 1, 1});
        go->SetActive(true);
        gridPointView = platform::Handle<platform::Component>(component);
        if (auto* creator = OptionalMgr<UI::BarCreatorUIMgr>(); creator && component) {
          creator->gridPointViews.push_back(platform::Handle<UI::GridPointView>(component));
        }
      }
    }
  }
  BindView();
}

// Unlike Init, this neither registers the point nor makes a copy or a handle, so it suits a point
// that already has them.
void GridPoint::Init2() {
  ApplyBodyType();
  BindView();
}

void GridPoint::BindView() {
  if (auto* view = dynamic_cast<UI::GridPointView*>(gridPointView.Get())) view->Bind(this);
}

void GridPoint::ShowView(bool shown) {
  // The handle is empty until Init has run, so an earlier enable or disable does nothing here.
  if (gridPointView) gridPointView->Owner().SetActive(shown);
}

void GridPoint::OnEnable() { ShowView(true); }
void GridPoint::OnDisable() { ShowView(false); }

void GridPoint::OnFrame() {
  if (notStatic) return;
  platform::Transform& t = Transform();
  if (!t.HasChanged()) return;
  t.SetHasChanged(false);
  const float width = GridMgr::GridWdth();
  const platform::Vector3 p = t.Position();
  t.SetPosition({Snap(p.x, width), Snap(p.y, width), Snap(p.z, width)});
  // Cleared again after the write, so that the snap itself is not taken for a new move in the next
  // frame.
  t.SetHasChanged(false);
}

void GridPoint::OnDestroy() {
  if (gridPointView) {
    if (auto* creator = OptionalMgr<UI::BarCreatorUIMgr>()) {
      // Erased while the handle is still set, because the entry is found by comparing with it.
      std::erase(creator->gridPointViews,
                 platform::Handle<UI::GridPointView>(dynamic_cast<UI::GridPointView*>(gridPointView.Get())));
    }
    ZelG::ZelGame::ReturnObject(&gridPointView->Owner(), true);
    gridPointView = {};
  }
  ZelG::ZelBehaviour::OnDestroy();
}

}  // namespace RaruzaDevi::QoVedeRedodu
