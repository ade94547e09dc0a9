// The level-entry component on the root of a level: the game initialises it with the level number and a table of
// named actions, and each of the level's buttons calls the action named after its scene object ("Finish",
// "Success", "Fail", "Reset", "Pause", "Suspend", "Close", "Open", "State"). Scripts reach it through its
// description: entry:Init(levelId, actions), entry:DestroyLevel().
#pragma once

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Button;
class Text;
}

namespace mq {

class LevelEntry : public platform::Behaviour {
  HRX_OBJECT(LevelEntry, platform::Behaviour, "mq::LevelEntry")

 public:
  static void Describe(platform::Type<LevelEntry>& type);

  std::vector<platform::Handle<platform::Button>> buttons;
  platform::Handle<platform::Text> levelLabel;  // shows "Level <n>" when set
  int levelId = 0;

  void Init(int level, platform::Value actions);
  // Runs the named action; false when the table has none (or none is set).
  bool Run(const std::string& action);
  // Destroys the level's objects (the entry's own scene object and everything below it).
  void DestroyLevel();

 private:
  void OnEnable() override;
  void OnDisable() override;
  platform::Value actions_;
  std::vector<std::pair<platform::Handle<platform::Button>, platform::Delegate<void()>>> hooked_;
};

}  // namespace mq
