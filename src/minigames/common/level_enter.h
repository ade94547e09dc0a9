// The debug button strip that several games carry on a panel: one button per action of the game's table, labelled
// with the action's name, and the level's number. Its item list names three things: "Btns" (the scene object whose
// children are the buttons), "Item" (a button to copy when there are too few) and "levelName" (a text). Main thread.
#pragma once

#include "minigames/base/widgets.h"
#include "minigames/common/game_entry.h"
#include "platform/scene/scene_object.h"

namespace mq::MiniGameCommon {

class LevelEnter : public platform::Behaviour {
  HRX_OBJECT(LevelEnter, platform::Behaviour, "mq::MiniGameCommon::LevelEnter")

 public:
  static void Describe(platform::Type<LevelEnter>& type);

  // The item list; the one on this object when unset.
  platform::Handle<MiniGameBase::ScrollRectItem> items;

  // Shows the level in decimal on "levelName"; then for each action in the table's order, at position i, uses the
  // i-th child of "Btns" when there is one, or a copy of "Item" under the parent of "Item", labels its first child
  // with the action's name, and makes its clicks run that action alone. Buttons past the table stay as they are.
  // A missing item leaves its part undone.
  void Init(std::int32_t levelId, const ActionTable& actions);

 private:
  MiniGameBase::ScrollRectItem* ItemList();
};

}  // namespace mq::MiniGameCommon
