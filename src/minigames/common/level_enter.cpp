/*
 * Fills a debug button strip from an action table. Init finds the item list, writes the level
 * number, then pairs actions with buttons by position. Without a list it changes nothing, while
 * other missing pieces are skipped one at a time.
 */
#include "minigames/common/level_enter.h"

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace mq::MiniGameCommon {

HRX_REGISTER(LevelEnter);

namespace {

// A list entry may be a scene object or a component on one; both lead to the object, and null or
// another kind gives null.
platform::SceneObject* SceneObjectOf(platform::Object* object) {
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object)) return sceneObject;
  if (auto* component = dynamic_cast<platform::Component*>(object)) return &component->Owner();
  return nullptr;
}

}  // namespace

void LevelEnter::Describe(platform::Type<LevelEnter>& type) { type.Field("items", &LevelEnter::items); }

MiniGameBase::ScrollRectItem* LevelEnter::ItemList() {
  if (auto* list = items.Get()) return list;
  return Owner().GetComponent<MiniGameBase::ScrollRectItem>();
}

void LevelEnter::Init(std::int32_t levelId, const ActionTable& actions) {
  MiniGameBase::ScrollRectItem* list = ItemList();
  if (!list) return;
  if (platform::SceneObject* name = SceneObjectOf(list->Get("levelName"))) {
    if (auto* text = name->GetComponent<platform::Text>()) text->text = std::to_string(levelId);
  }
  platform::SceneObject* buttons = SceneObjectOf(list->Get("Btns"));
  platform::SceneObject* item = SceneObjectOf(list->Get("Item"));
  std::size_t i = 0;
  for (const auto& [name, action] : actions) {
    platform::SceneObject* button = nullptr;
    // With 3 children and 8 actions, positions 0 to 2 take the children and 3 to 7 take copies of
    // the item.
    if (buttons && buttons->Transform().ChildCount() > i) {
      button = &buttons->Transform().GetChild(i).Owner();
    } else if (item) {
      button = &platform::SceneObject::Clone(*item, item->Transform().Parent());
    }
    ++i;
    if (!button) continue;
    if (button->Transform().ChildCount() > 0) {
      if (auto* label = button->Transform().GetChild(0).Owner().GetComponent<platform::Text>()) label->text = name;
    }
    if (auto* clickable = button->GetComponent<platform::Button>()) {
      // Without the clear, a second Init on the same button would leave the earlier action
      // attached, and one click would run both.
      clickable->onClick.Clear();
      clickable->onClick.Add(action);
    }
  }
}

}  // namespace mq::MiniGameCommon
