/*
 * Keeps the two persistent UI roots and offers helpers for finding, showing, hiding and measuring
 * objects in the UI tree. Initialize creates the roots, and later calls reach them through handles
 * in run-local state, so accessors return null while a root does not exist. Most helpers take an
 * object from the caller, check that it is alive and otherwise do nothing or return an empty
 * result. Hiding the UI works through the opacity of the first root's children and leaves them
 * active. The look-up from an actor to its scene node is a function pointer installed from
 * outside.
 */
#include "framework/ui_roots/ui_mgr.h"

#include <atomic>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"

namespace HRX {
namespace {

struct State {
  platform::Handle<platform::SceneObject> uiRoot;
  platform::Handle<platform::SceneObject> uiRoot2;
  // Backing storage for the reference that UIRootName returns.
  std::string uiRootName;
  bool isHideRoot = false;
};

platform::RunLocal<State> gState;

// Installed by the battle library when it loads, possibly before the run starts; so not run-local.
constinit std::atomic<UIMgr::ActorNodeLookup> gActorNodeLookup{nullptr};

platform::SceneObject& MakeRoot(const char* name) {
  auto& root = platform::SceneObject::Create(name);
  platform::SceneObject::MarkPersistent(root);
  root.Transform().SetLocalPosition({0, 0, 0});
  return root;
}

// Depth first through the children in order, the direct look-up of the name (or relative path) first.
platform::Transform* FindInChild(platform::Transform& root, std::string_view name) {
  // At each level a direct match wins over a deeper one: with the children A, which holds an X,
  // and X, the direct X is returned although A comes first. The starting object itself is not
  // compared by this function.
  if (platform::Transform* direct = root.Find(name)) return direct;
  for (platform::Transform* child : root.Children()) {
    if (platform::Transform* found = FindInChild(*child, name)) return found;
  }
  return nullptr;
}

platform::SceneObject* FindObjInChild(platform::SceneObject* root, std::string_view name) {
  // Passing null through lets GetChild chain two searches without a test in between.
  if (!platform::IsAlive(root)) return nullptr;
  platform::Transform* found = FindInChild(root->Transform(), name);
  return found ? &found->Owner() : nullptr;
}

// Callers collect names while climbing to the parents, so the list is read backwards: Button,
// Panel, Window becomes "Window/Panel/Button".
std::string JoinTopFirst(const std::vector<const std::string*>& namesBottomUp) {
  std::string path;
  for (auto it = namesBottomUp.rbegin(); it != namesBottomUp.rend(); ++it) {
    if (!path.empty()) path += "/";
    path += **it;
  }
  return path;
}

// The first `units` UTF-16 code units of UTF-8 text, never half a character.
std::string_view Utf16Prefix(std::string_view text, int units) {
  std::size_t pos = 0;
  int counted = 0;
  while (pos < text.size()) {
    auto lead = static_cast<unsigned char>(text[pos]);
    // The first byte of a UTF-8 character tells its length. Characters of four bytes take two
    // UTF-16 units, the shorter ones take one.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    int width = length == 4 ? 2 : 1;
    // Stops before a character that would not fit whole: with "a" followed by a four-byte emoji, a
    // limit of 2 gives "a" and a limit of 3 gives both. The second test stops at a sequence cut
    // off by the end of the text.
    if (counted + width > units || pos + length > text.size()) break;
    counted += width;
    pos += length;
  }
  return text.substr(0, pos);
}

int Utf16Length(std::string_view text) {
  int units = 0;
  for (unsigned char c : text) {
    // Continuation bytes are skipped, so each character counts once at its lead byte, and the next
    // line adds the second unit of a four-byte one. A two-byte letter gives 1, an emoji of four
    // bytes gives 2.
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;
  }
  return units;
}

// Works on the children present at the time of the call: one added to the root while it is hidden
// keeps its own opacity.
void SetRootOpacity(float alpha) {
  platform::SceneObject* root = gState->uiRoot.Get();
  if (!root) return;
  for (platform::Transform* child : root->Transform().Children()) {
    platform::SceneObject& object = child->Owner();
    auto* group = object.GetComponent<platform::CanvasGroup>();
    // A child without a group gets one, which stays on it after the UI is shown again.
    if (!group) group = &object.AddComponent<platform::CanvasGroup>();
    group->alpha = alpha;
  }
}

}  // namespace

platform::SceneObject* UIMgr::UIRoot() { return gState->uiRoot.Get(); }
platform::SceneObject* UIMgr::UIRoot2() { return gState->uiRoot2.Get(); }
const std::string& UIMgr::UIRootName() {
  platform::SceneObject* root = UIRoot();
  // The name is read afresh on each call and overwrites the stored string, so a caller who needs
  // the old value must copy it.
  gState->uiRootName = root ? root->Name() : std::string();
  return gState->uiRootName;
}
platform::Camera* UIMgr::UICamera() { return platform::Camera::Main(); }
bool UIMgr::_isHideRoot() { return gState->isHideRoot; }

void UIMgr::Initialize() {
  // The handle test makes repeated calls harmless: a root that still exists is kept, and a missing
  // one is created.
  if (!gState->uiRoot) gState->uiRoot = &MakeRoot("UIRoot");
  if (!gState->uiRoot2) gState->uiRoot2 = &MakeRoot("UIRoot2");
}

std::string UIMgr::GetHierarchyPath(platform::SceneObject* obj) {
  if (!platform::IsAlive(obj)) return {};
  platform::SceneObject* root = UIRoot();
  const platform::Transform* top = root ? &root->Transform() : nullptr;
  // For an object outside UIRoot the end marker is cleared, so the loop climbs until there is no
  // parent and gives the full path. Below UIRoot the root's own name is left out: a Button in a
  // Panel gives "Panel/Button".
  if (top && !obj->Transform().IsChildOf(*top)) top = nullptr;
  std::vector<const std::string*> names;
  for (const platform::Transform* t = &obj->Transform(); t && t != top; t = t->Parent()) {
    names.push_back(&t->Owner().Name());
  }
  return JoinTopFirst(names);
}

platform::SceneObject* UIMgr::GetChild(platform::SceneObject* root, std::string_view childName,
                                       std::string_view sourceName) {
  if (!platform::IsAlive(root)) return nullptr;
  if (sourceName.empty()) return FindObjInChild(root, childName);
  // The second search starts at the object found by the first, which narrows down a name that
  // occurs in several places. A source that is not found gives null as the result.
  return FindObjInChild(FindObjInChild(root, sourceName), childName);
}

platform::SceneObject* UIMgr::GetChildByPath(platform::SceneObject* root, std::string_view path) {
  if (!platform::IsAlive(root)) return nullptr;
  // A single look-up from the root, without the descent through deeper levels that GetChild makes.
  platform::Transform* found = root->Transform().Find(path);
  return found ? &found->Owner() : nullptr;
}

namespace {
// The children as handles taken before any of them is touched: activating, hiding or destroying one runs its
// behaviours at once, and they may add, remove or destroy siblings; a child gone by its turn is skipped.
std::vector<platform::Handle<platform::SceneObject>> ChildHandles(platform::SceneObject* go) {
  std::vector<platform::Handle<platform::SceneObject>> handles;
  for (platform::Transform* child : go->Transform().Children()) handles.emplace_back(&child->Owner());
  return handles;
}
}  // namespace

void UIMgr::RemoveAllChilds(platform::SceneObject* go) {
  if (!platform::IsAlive(go)) return;
  for (const auto& child : ChildHandles(go)) {
    if (platform::SceneObject* object = child.Get()) platform::SceneObject::Destroy(object);
  }
}

void UIMgr::HideAllChilds(platform::SceneObject* go) {
  if (!platform::IsAlive(go)) return;
  for (const auto& child : ChildHandles(go)) {
    if (platform::SceneObject* object = child.Get()) object->SetActive(false);
  }
}

void UIMgr::ShowAllChilds(platform::SceneObject* go) {
  if (!platform::IsAlive(go)) return;
  for (const auto& child : ChildHandles(go)) {
    if (platform::SceneObject* object = child.Get()) object->SetActive(true);
  }
}

void UIMgr::SetTextWithEllipsis(platform::Text* text, std::string_view value, std::string_view mark) {
  if (!platform::IsAlive(text)) return;
  // The visible count is compared and cut in UTF-16 units, hence the two helpers above; the byte
  // length of the value would be too large for any text beyond ASCII.
  const int visible = platform::LayoutText(value, text->Settings()).visibleCharacterCount;
  // Through the widget's setter, as any text is set.
  if (visible > 1 && visible < Utf16Length(value)) {
    // One visible unit is given up for the mark: of 10 units with 6 visible, the first 5 are kept
    // and the mark follows. With a visible count of 0 or 1 nothing is cut and the whole value is
    // set.
    text->SetText(std::string(Utf16Prefix(value, visible - 1)) + std::string(mark));
  } else {
    text->SetText(value);
  }
}

platform::Rect UIMgr::GetUIRectInCanvas(platform::SceneObject* root, platform::Transform* ui) {
  if (!platform::IsAlive(root) || !platform::IsAlive(ui)) return {0, 0, 0, 0};
  auto* canvas = root->GetComponent<platform::Canvas>();
  if (!canvas) return {0, 0, 0, 0};
  const platform::Vector3 world = ui->Position();
  // Without a camera on the root, or with a ray parallel to the canvas, this point is used as it
  // stands.
  platform::Vector3 onCanvas{world.x, world.y, 0};
  // Seen through the camera on the canvas's own object, the screen point lies where its ray meets the canvas plane.
  if (auto* camera = root->GetComponent<platform::Camera>()) {
    const platform::Ray ray = camera->ScreenPointToRay({world.x, world.y, 0});
    const platform::Vector3 normal = root->Transform().Forward();
    const float facing = glm::dot(ray.direction, normal);
    // A dot product of 0 means that the ray runs parallel to the canvas plane and never meets it;
    // the test also keeps the division below defined.
    if (facing != 0) {
      // Distance along the ray to the plane: an origin 10 units from the canvas along its normal
      // and a facing of 0.5 give 20.
      const float distance = glm::dot(root->Transform().Position() - ray.origin, normal) / facing;
      onCanvas = ray.origin + ray.direction * distance;
    }
  }
  const platform::Vector3 local = root->Transform().InverseTransformPoint(onCanvas);
  platform::Vector2 size{0, 0};
  // A plain transform has no size, so its rectangle has zero width and height at the computed
  // point.
  if (auto* rect = dynamic_cast<platform::UiRect*>(ui)) size = rect->Size();
  // The local point is taken as the centre and the result starts at the lower corner: a point of
  // (100, 50) with size 40 by 20 gives (80, 40, 40, 20).
  return {local.x - size.x / 2, local.y - size.y / 2, size.x, size.y};
}

void UIMgr::AddListener(platform::SceneObject* go, std::string_view eventType, UIEventHandler handler) {
  if (!platform::IsAlive(go)) return;
  // The listener component is not created here; on an object without one the handler is dropped.
  if (auto* listener = go->GetComponent<EventTriggerListener>()) listener->AddListener(eventType, std::move(handler));
}

void UIMgr::CloseListener(platform::SceneObject* go, std::string_view eventType) {
  if (!platform::IsAlive(go)) return;
  if (auto* listener = go->GetComponent<EventTriggerListener>()) listener->RemoveListener(eventType);
}

UIMgr::ActorNodeLookup UIMgr::InstallActorNodeLookup(ActorNodeLookup lookup) {
  // Returns the look-up that was installed before, so the caller can put it back later. The
  // exchange is atomic, so a concurrent reader sees either the old or the new one.
  return gActorNodeLookup.exchange(lookup);
}

void UIMgr::AddHRXUIMasK(Act::Actor* actor, bool blockDrag, bool blockClick) {
  // Loaded once into a local, so the null test and the call use the same pointer even if another
  // is installed meanwhile.
  const ActorNodeLookup lookup = gActorNodeLookup.load();
  if (!actor || !lookup) return;
  platform::SceneObject* node = lookup(*actor);
  if (!platform::IsAlive(node)) return;
  auto* layer = node->GetComponent<UI::HRXUIMaskLayer>();
  // An existing layer is reused, so calling again for the same actor changes its two settings and
  // adds no second layer.
  if (!layer) layer = &node->AddComponent<UI::HRXUIMaskLayer>();
  layer->BlockDrag = blockDrag;
  layer->SetBlockClick(blockClick);
}

void UIMgr::HideUIRoot() {
  if (gState->isHideRoot) return;
  gState->isHideRoot = true;
  SetRootOpacity(0);
}

void UIMgr::ShowUIRoot() {
  // Without a preceding HideUIRoot this returns early, so the opacities of the children are not
  // forced to 1.
  if (!gState->isHideRoot) return;
  gState->isHideRoot = false;
  SetRootOpacity(1);
}

std::string UIMgr::GetControlFullPath(platform::SceneObject* control) {
  if (!platform::IsAlive(control)) return {};
  std::vector<const std::string*> names;
  for (const platform::Transform* t = &control->Transform(); t; t = t->Parent()) {
    names.push_back(&t->Owner().Name());
    // Tested after the name is added, so the path begins with the nearest canvas at or above the
    // control. A control that carries a canvas itself gives just its own name, and with no canvas
    // the path begins at the topmost parent.
    if (t->Owner().GetComponent<platform::Canvas>()) break;
  }
  return JoinTopFirst(names);
}

}  // namespace HRX
