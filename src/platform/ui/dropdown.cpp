/*
 * Opens and closes the list of a drop-down and keeps its caption in step with the chosen index. A
 * click leads to Show, which puts a blocker and then a clone of the template under the root canvas
 * and fills the clone with one row per option. Rows and blocker hold a handle back to the
 * drop-down: a row calls SetValue and then Hide, the blocker just Hide. Changes of the index end
 * in RefreshShownValue, which clamps it before the caption reads the option.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace platform {

// One option's row of an open list: a click on it chooses the option and closes the list.
class DropdownItem : public Behaviour, public PointerClickHandler {
  HRX_OBJECT(DropdownItem, Behaviour, "platform::DropdownItem")

 public:
  Handle<Dropdown> dropdown;
  int index = 0;

  void OnPointerClick(PointerEventData&) override {
    Dropdown* owner = dropdown.Get();
    if (!owner) return;
    owner->SetValue(index);
    // SetValue runs the listeners of onValueChanged, which may destroy the drop-down, so the
    // handle is resolved again.
    if (Dropdown* still = dropdown.Get()) still->Hide();
  }
};

// Covers the canvas under an open list: draws nothing, and a click on it closes the list.
class DropdownBlocker : public Graphic, public PointerClickHandler {
  HRX_OBJECT(DropdownBlocker, Graphic, "platform::DropdownBlocker")

 public:
  Handle<Dropdown> dropdown;

  void PopulateMesh(VertexHelper&) const override {}
  void OnPointerClick(PointerEventData&) override {
    if (Dropdown* owner = dropdown.Get()) owner->Hide();
  }
};

HRX_REGISTER(Dropdown);
HRX_REGISTER(DropdownItem);
HRX_REGISTER(DropdownBlocker);

namespace {

// The names from below `ancestor` down to `t`, joined with "/"; empty when `t` is `ancestor` or not below it.
std::string PathBelow(const Transform& ancestor, const Transform& t) {
  std::string path;
  // Walks upwards and prepends names: for Template/Viewport/Item below Template the result is
  // "Viewport/Item". The ancestor's own name is left out, so the path also fits a copy whose root
  // has another name.
  for (const Transform* p = &t; p && p != &ancestor; p = p->Parent()) {
    path = path.empty() ? p->Owner().Name() : p->Owner().Name() + "/" + path;
    if (!p->Parent()) return {};
  }
  return path;
}

// The copy of `original` (found below `source`) below `copy`.
template <typename T>
T* Counterpart(const T* original, const Transform& source, const Transform& copy) {
  if (!original) return nullptr;
  if (&original->Owner().Transform() == &source) return copy.Owner().GetComponent<T>();
  const std::string path = PathBelow(source, original->Owner().Transform());
  if (path.empty()) return nullptr;
  Transform* found = copy.Find(path);
  return found ? found->Owner().GetComponent<T>() : nullptr;
}

UiRect* RootCanvasRect(const Transform& from) {
  UiRect* root = nullptr;
  for (Transform* t = const_cast<Transform*>(&from); t; t = t->Parent()) {
    // No stop at the first match: a higher canvas overwrites a lower one, so the outermost enabled
    // canvas wins.
    if (auto* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled() && t->IsUiRect()) root = static_cast<UiRect*>(t);
  }
  return root;
}

}  // namespace

void Dropdown::Describe(Type<Dropdown>& type) {
  type.Field("templateRect", &Dropdown::templateRect)
      .Field("itemRect", &Dropdown::itemRect)
      .Field("captionText", &Dropdown::captionText)
      .Field("captionImage", &Dropdown::captionImage)
      .Field("itemText", &Dropdown::itemText)
      .Field("itemImage", &Dropdown::itemImage)
      .Field("itemCheckmark", &Dropdown::itemCheckmark)
      .Property("value", &Dropdown::Value, &Dropdown::SetValue);
}

int Dropdown::Clamped(int value) const {
  // Without options the upper bound below would be -1, under the lower one, which std::clamp does
  // not allow. With three options, 7 becomes 2 and -1 becomes 0.
  if (options.empty()) return 0;
  return std::clamp(value, 0, int(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
  const int v = Clamped(value);
  // Compared after clamping: with three options and index 2 chosen, SetValue(7) fires nothing.
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamped(value);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // `options` is public and may have shrunk since the index was set: index 4 with two options left
  // becomes 1, without an event.
  value_ = Clamped(value_);
  const OptionData* option = options.empty() ? nullptr : &options[std::size_t(value_)];
  if (Text* caption = captionText.Get()) caption->SetText(option ? option->text : std::string());
  if (Image* image = captionImage.Get()) {
    image->sprite = option ? option->image : Handle<Sprite>();
    image->SetEnabled(image->sprite.Get() != nullptr);
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::OnFirstFrame() {
  if (UiRect* t = templateRect.Get()) t->Owner().SetActive(false);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list hangs under the root canvas, not under this object, so it would not go inactive
  // together with the drop-down.
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::Show() {
  UiRect* source = templateRect.Get();
  if (IsExpanded() || !source || !IsActiveAndEnabled()) return;
  UiRect* canvas = RootCanvasRect(Transform());
  if (!canvas) return;
  canvas->Owner().GetComponent<Canvas>()->LayOut();

  // Created before the list, so the list is the later sibling and gets the clicks on its own area
  // first.
  SceneObject& blocker = SceneObject::CreateUi("Blocker", canvas);
  auto& blockerRect = static_cast<UiRect&>(blocker.Transform());
  blockerRect.SetAnchorMin({0, 0});
  blockerRect.SetAnchorMax({1, 1});
  blockerRect.SetSizeDelta({0, 0});
  blocker.AddComponent<DropdownBlocker>().dropdown = this;
  blocker_ = &blocker;

  // The list stands where the template stands, at the same scale, but under the root canvas.
  SceneObject& list = SceneObject::Clone(source->Owner(), canvas, "Dropdown List");
  auto& listRect = static_cast<UiRect&>(list.Transform());
  const Rect area = canvas->LocalRect();
  const Vector3 pivot = canvas->InverseTransformPoint(source->Position());
  const Vector3 scale = source->LossyScale() / canvas->LossyScale();
  listRect.SetAnchorMin({0, 0});
  listRect.SetAnchorMax({0, 0});
  listRect.SetSizeDelta(source->Size());
  // The anchors sit in the canvas's bottom-left corner, so the position is measured from there: a
  // canvas rectangle starting at (-540, -960) and a pivot at (100, 200) give (640, 1160).
  listRect.SetAnchoredPosition(Vector2{pivot.x, pivot.y} - area.Min());
  listRect.SetLocalScale(scale);
  list.SetActive(true);
  list_ = &list;

  UiRect* prototype = Counterpart(itemRect.Get(), *source, listRect);
  // Without a separate item inside the copy there is nothing to repeat. The list stays open
  // without rows; both handles are already set, so Hide can still close it.
  if (!prototype || prototype == &listRect) return;
  prototype->Owner().SetActive(false);
  platform::Transform* content = prototype->Parent();
  const float itemHeight = prototype->Size().y;
  for (std::size_t i = 0; i < options.size(); ++i) {
    SceneObject& item = SceneObject::Clone(prototype->Owner(), content, "Item " + std::to_string(i));
    auto& rect = static_cast<UiRect&>(item.Transform());
    // Rows go downwards: with an item at y -5 and 40 high, row 3 stands at -125.
    rect.SetAnchoredPosition(prototype->AnchoredPosition() - Vector2{0, itemHeight * float(i)});
    if (Text* text = Counterpart(itemText.Get(), *itemRect.Get(), rect)) text->SetText(options[i].text);
    if (Image* image = Counterpart(itemImage.Get(), *itemRect.Get(), rect)) {
      image->sprite = options[i].image;
      image->SetEnabled(image->sprite.Get() != nullptr);
    }
    if (Graphic* mark = Counterpart(itemCheckmark.Get(), *itemRect.Get(), rect)) mark->SetEnabled(int(i) == value_);
    auto& row = item.AddComponent<DropdownItem>();
    row.dropdown = this;
    row.index = int(i);
    item.SetActive(true);
  }
  // The content grows by the rows beyond the first, so a scroll view in the template can scroll through them.
  if (content != &listRect && content->IsUiRect() && !options.empty()) {
    auto& contentRect = static_cast<UiRect&>(*content);
    // Five rows of 40 in a content 60 high make it 60 + 160 = 220. The check for empty options
    // above keeps the unsigned size() - 1 from wrapping around.
    contentRect.SetSizeWithCurrentAnchors(1, contentRect.Size().y + itemHeight * float(options.size() - 1));
  }
}

void Dropdown::Hide() {
  SceneObject::Destroy(list_.Get());
  SceneObject::Destroy(blocker_.Get());
  // With the handles cleared IsExpanded is false at once, so Show can open a new list straight
  // away.
  list_ = nullptr;
  blocker_ = nullptr;
}

}  // namespace platform
