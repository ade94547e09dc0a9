/*
 * Draws a picture of a keyboard for as long as a touch-screen keyboard is current. Enable hooks
 * Sync into the late-frame phase, and from then on Sync compares the current keyboard with the
 * state in g_view: it creates the canvas and pad when a keyboard appears, lays the keys out again
 * when the keyboard's share of the screen changes, and destroys the canvas when the keyboard is
 * gone. Enable, Sync and Current share that one run-local state.
 */
#include "platform/ui/keyboard_view.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
const Color kPad{0.16f, 0.17f, 0.2f, 0.97f};
const Color kKey{0.34f, 0.36f, 0.41f, 1};
const Color kLetter{0.95f, 0.95f, 0.97f, 1};

struct ViewState {
  bool hooked = false;
  Delegate<void()> listener;
  Handle<SceneObject> root;
  Handle<UiRect> pad;
  // The share the keys were last laid out for; -1 matches no real share, so the next Sync with a
  // keyboard lays them out.
  float builtShare = -1;
};
RunLocal<ViewState> g_view;

// Setting both anchors to one point makes the size delta the full size. The object's transform
// must be a UiRect, as the cast is unchecked.
UiRect& Place(SceneObject& o, Vector2 anchor, Vector2 at, Vector2 size) {
  auto& r = static_cast<UiRect&>(o.Transform());
  r.SetAnchorMin(anchor);
  r.SetAnchorMax(anchor);
  r.SetAnchoredPosition(at);
  r.SetSizeDelta(size);
  return r;
}

void Key(UiRect& pad, std::string_view caption, Vector2 at, Vector2 size, float fontSize) {
  SceneObject& key = CreateUiObject("Key", &pad);
  Place(key, {0, 0}, at, size);
  auto& cap = key.AddComponent<Image>();
  cap.color = kKey;
  cap.raycastTarget = false;
  if (caption.empty()) return;
  SceneObject& label = CreateUiObject("Label", &key.Transform());
  auto& text = label.AddComponent<Text>();
  text.text = std::string(caption);
  text.fontSize = int(fontSize);
  text.color = kLetter;
  text.alignment = TextAnchor::kMiddleCenter;
  text.raycastTarget = false;
}

// Lays the keys out anew for the pad's size: three rows of letters and a space bar, each key a tenth of the width.
void BuildKeys(UiRect& pad, float width, float height) {
  // Walks a copy of the child list, so destroying a child cannot disturb the loop.
  for (Transform* child : std::vector<Transform*>(pad.Children())) SceneObject::Destroy(&child->Owner());
  const float gap = width * 0.012f;
  const float keyWidth = width / 10 - gap;
  const float rowHeight = height / 4;
  const float keyHeight = rowHeight - gap * 1.6f;
  const float fontSize = std::max(10.0f, std::min(keyHeight * 0.5f, keyWidth * 0.7f));
  for (int row = 0; row < 3; ++row) {
    const std::string_view letters = kRows[row];
    // Centres the row: for a width of 1000 the gap is 12 and a key 88, so nine letters take 900
    // and the first key's centre lies at 50 + 50 = 100.
    const float start = (width - float(letters.size()) * (keyWidth + gap)) / 2 + (keyWidth + gap) / 2;
    // y counts up from the pad's bottom: with a height of 400 the letter rows centre on 350, 250
    // and 150, which leaves 50 for the space bar.
    const float y = height - rowHeight * (float(row) + 0.5f);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      Key(pad, letters.substr(i, 1), {start + float(i) * (keyWidth + gap), y}, {keyWidth, keyHeight}, fontSize);
    }
  }
  Key(pad, "", {width / 2, rowHeight / 2}, {width * 0.5f, keyHeight}, fontSize);
}

void Sync() {
  ViewState& s = *g_view;
  TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Current();
  SceneObject* root = s.root.Get();
  if (!keyboard) {
    if (root) SceneObject::Destroy(root);
    s.root = {};
    s.builtShare = -1;
    return;
  }
  if (!root) {
    Canvas& canvas = CreateCanvas("OnScreenKeyboard");
    canvas.sortingOrder = KeyboardView::kSortingOrder;
    root = &canvas.Owner();
    s.root = root;
    SceneObject& pad = CreateUiObject("Pad", &root->Transform());
    auto& back = pad.AddComponent<Image>();
    back.color = kPad;
    back.raycastTarget = false;
    s.pad = static_cast<UiRect*>(&pad.Transform());
    s.builtShare = -1;
  }
  UiRect* pad = s.pad.Get();
  const float share = TouchScreenKeyboard::ShareOfScreen();
  if (!pad || share == s.builtShare) return;
  s.builtShare = share;
  const float width = float(Screen::Width());
  const float height = float(Screen::Height()) * share;
  Place(pad->Owner(), {0, 0}, {width / 2, height / 2}, {width, height});
  BuildKeys(*pad, width, height);
  // A pad less than one pixel high is hidden, and shown again by the layout for a larger share.
  pad->Owner().SetActive(height >= 1);
}

}  // namespace

void KeyboardView::Enable() {
  ViewState& s = *g_view;
  if (s.hooked) return;
  s.hooked = true;
  s.listener = [] { Sync(); };
  FrameLoop::Hook(FramePhase::kLateFrame).Add(s.listener);
}

SceneObject* KeyboardView::Current() { return g_view->root.Get(); }

}  // namespace platform
