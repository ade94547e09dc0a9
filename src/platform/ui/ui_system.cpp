/*
 * Draws the scene's canvases from two render pipeline hooks, one for overlays and one run for a
 * camera, and ranks the same canvases topmost first for other callers. A draw collects the root
 * canvases, filters and sorts them, flattens each into a list of entries and turns that list into
 * a quad batch. The mask depth counted during the walk becomes the stencil reference in the draw,
 * so the two have to agree on it.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/render/quad_batch.h"
#include "platform/render/render_pipeline.h"
#include "platform/scene/scene.h"
#include "platform/ui/mask.h"

namespace platform::ui_detail {

namespace {

// Stencil references are bytes. The deepest mask sits at depth 254 and its undo uses 255; a mask
// below that is drawn as a plain graphic.
constexpr int kMaxMaskDepth = 255;

// The batch and vertex buffers are scratch space shared by the canvas draws, so one DrawCanvas has
// to finish before the next begins.
struct UiState {
  bool hooked = false;
  Delegate<void()> overlay;
  Delegate<void(Camera&)> afterCamera;
  QuadBatch batch;
  VertexHelper vertices;
  std::vector<UiVertex> world;
};
RunLocal<UiState> g_ui;

// The object's first canvas, as GetComponent finds it, told by the components' described types: the whole scene is
// walked several times a frame, and a described type is a pointer compare where a cast across libraries compares names.
Canvas* FirstCanvas(const SceneObject& o) {
  const TypeInfo& canvas = TypeOf<Canvas>();
  for (const auto& c : o.Components()) {
    if (!c->IsDestroyed() && c->GetType().IsA(canvas)) return static_cast<Canvas*>(c.get());
  }
  return nullptr;
}

void FindCanvases(Transform& t, std::vector<Canvas*>& out) {
  SceneObject& o = t.Owner();
  if (!o.ActiveSelf()) return;
  // A disabled canvas does not end the search, so an enabled one below it becomes a root of its
  // own.
  if (auto* c = FirstCanvas(o); c && c->Enabled()) {
    // Canvases below this one draw as part of it.
    out.push_back(c);
    return;
  }
  for (auto* child : t.Children()) FindCanvases(*child, out);
}

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> out;
  for (SceneObject* root : Scene::Roots()) FindCanvases(root->Transform(), out);
  return out;
}

// A camera canvas without a camera counts as an overlay; DrawForCamera drops it, so it is not
// drawn twice.
bool IsOverlay(const Canvas& c) { return c.EventCamera() == nullptr && c.renderMode != RenderMode::kWorldSpace; }

// Parents are listed before their children and so lie under them. A mask at depth 0 with one child
// gives a write at depth 0, the child at depth 1 and an undo at depth 0.
void Visit(Transform& t, const Matrix4& parentWorld, float alpha, bool blocks, int depth, int parentMask,
           std::vector<Entry>& out) {
  SceneObject& o = t.Owner();
  if (!o.ActiveSelf()) return;
  // Anchors come before the matrix is read, and parents before children, so each matrix is that of
  // the placed rect.
  if (t.IsUiRect() && t.Parent()) static_cast<UiRect&>(t).ApplyAnchors();
  const Matrix4 world = parentWorld * t.LocalMatrix();
  // One pass over the components (the transform is always the first).
  Graphic* graphic = nullptr;
  const Mask* mask = nullptr;
  const CanvasGroup* group = nullptr;
  const auto& components = o.Components();
  for (std::size_t i = 1; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->IsDestroyed()) continue;
    if (!graphic) {
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        graphic = g;
        continue;
      }
    }
    if (!mask) {
      if (auto* m = dynamic_cast<const Mask*>(c)) {
        mask = m;
        continue;
      }
    }
    if (!group) group = dynamic_cast<const CanvasGroup*>(c);
  }
  if (group) {
    // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. Once a group stops blocking,
    // nothing below it can turn that on again.
    alpha *= group->alpha;
    blocks = blocks && group->blocksRaycasts;
  }
  // The first graphic counts even when disabled: a second one does not replace it, and the
  // object's mask has no effect either.
  if (graphic && !graphic->Enabled()) graphic = nullptr;
  const bool masking = graphic && mask && mask->Enabled() && depth < kMaxMaskDepth;
  int childDepth = depth;
  int childMask = parentMask;
  if (masking) {
    // Taken before the push, so it is the index of the write entry itself.
    childMask = int(out.size());
    out.push_back({world, graphic, EntryKind::kMaskWrite, alpha, blocks, depth, parentMask, mask->showMaskGraphic});
    childDepth = depth + 1;
  } else if (graphic) {
    out.push_back({world, graphic, EntryKind::kPlain, alpha, blocks, depth, parentMask, true});
  }
  for (auto* child : t.Children()) Visit(*child, world, alpha, blocks, childDepth, childMask, out);
  if (masking) out.push_back({world, graphic, EntryKind::kMaskUndo, alpha, blocks, depth, parentMask, false});
}

void DrawCanvas(Canvas& canvas, const Matrix4& viewProj) {
  auto& s = *g_ui;
  canvas.Place();
  const std::vector<Entry> entries = Walk(canvas);
  QuadBatch& batch = s.batch;
  batch.Clear();
  for (const Entry& e : entries) {
    // Mask entries stay even at zero alpha, because their shape still has to reach the stencil.
    if (e.alpha <= 0 && e.kind == EntryKind::kPlain) continue;
    s.vertices.Clear();
    e.graphic->BuildMesh(s.vertices);
    if (s.vertices.VertexCount() == 0) continue;
    const Matrix4& m = e.world;
    s.world.assign(s.vertices.Vertices().begin(), s.vertices.Vertices().end());
    for (UiVertex& v : s.world) {
      v.position = MultiplyPoint(m, v.position);
      // Adding 0.5 rounds to nearest: 255 at alpha 0.5 gives 128. Negative alpha counts as 0.
      if (e.alpha < 1) v.color.a = std::uint8_t(float(v.color.a) * std::max(e.alpha, 0.0f) + 0.5f);
    }
    // For a mask at depth 0 the write refers to 0 and increments, the content refers to 1, and the
    // undo refers to 1 and decrements, which leaves the stencil as it was.
    StencilState stencil{std::uint8_t(e.maskDepth), StencilWrite::kNone, true};
    if (e.kind == EntryKind::kMaskWrite) stencil = {std::uint8_t(e.maskDepth), StencilWrite::kIncrement, e.showGraphic};
    if (e.kind == EntryKind::kMaskUndo) stencil = {std::uint8_t(e.maskDepth + 1), StencilWrite::kDecrement, false};
    batch.Add(e.graphic->DrawMaterial(), e.graphic->MainTexture(), stencil, s.world, s.vertices.Indices());
  }
  batch.Draw(viewProj);
  batch.Clear();
}

void DrawOverlays() {
  std::vector<Canvas*> canvases = RootCanvases();
  std::erase_if(canvases, [](Canvas* c) { return !IsOverlay(*c); });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const Matrix4 viewProj = glm::orthoLH_NO(0.0f, float(Screen::Width()), 0.0f, float(Screen::Height()), -1e5f, 1e5f);
  for (Canvas* c : canvases) DrawCanvas(*c, viewProj);
}

void DrawForCamera(Camera& camera) {
  std::vector<Canvas*> canvases = RootCanvases();
  std::erase_if(canvases, [&](Canvas* c) {
    if (c->renderMode == RenderMode::kScreenSpaceCamera) return c->EventCamera() != &camera;
    // A world canvas is drawn by each camera whose mask has its layer's bit: layer 5 tests the
    // value 32.
    if (c->renderMode == RenderMode::kWorldSpace) return !(camera.cullingMask & (1u << (c->Owner().Layer() & 31)));
    return true;
  });
  // Camera canvases draw over the camera's world canvases; each kind by its sorting order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    const bool aScreen = a->renderMode == RenderMode::kScreenSpaceCamera;
    const bool bScreen = b->renderMode == RenderMode::kScreenSpaceCamera;
    if (aScreen != bScreen) return !aScreen;
    return a->sortingOrder < b->sortingOrder;
  });
  const Matrix4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  for (Canvas* c : canvases) DrawCanvas(*c, viewProj);
}

}  // namespace

void EnableDrawing() {
  auto& s = *g_ui;
  // Keeps repeated calls from adding the delegates again.
  if (s.hooked) return;
  s.hooked = true;
  RenderPipeline::Enable();
  s.overlay = [] { DrawOverlays(); };
  s.afterCamera = [](Camera& camera) { DrawForCamera(camera); };
  RenderPipeline::Overlay().Add(s.overlay);
  RenderPipeline::AfterCamera().Add(s.afterCamera);
}

std::vector<Canvas*> CanvasesTopFirst() {
  std::vector<Canvas*> canvases = RootCanvases();
  // Compared as pairs, larger first. At camera depth 0, a world canvas of order 5 ranks (0, 5) and
  // a camera canvas of order 0 ranks (0, 1048576), which matches the drawing order of
  // DrawForCamera.
  auto rank = [](const Canvas* c) {
    if (IsOverlay(*c)) return std::pair<float, int>(1e9f, c->sortingOrder);
    const Camera* cam = c->EventCamera();
    return std::pair<float, int>(cam ? cam->depth : -1e9f,
                                 c->sortingOrder + (c->renderMode == RenderMode::kScreenSpaceCamera ? 1 << 20 : 0));
  };
  // Of two equal canvases the later one draws on top, so it comes first.
  std::reverse(canvases.begin(), canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [&](const Canvas* a, const Canvas* b) { return rank(a) > rank(b); });
  return canvases;
}

std::vector<Entry> Walk(Canvas& canvas) {
  std::vector<Entry> out;
  const platform::Transform* parent = canvas.Transform().Parent();
  // Starting from the parent's matrix lets a canvas below ordinary objects follow them.
  Visit(canvas.Transform(), parent ? parent->LocalToWorld() : Matrix4(1), 1, true, 0, -1, out);
  return out;
}

}  // namespace platform::ui_detail
