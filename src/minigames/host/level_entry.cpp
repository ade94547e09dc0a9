/*
 * Connects a level's buttons to functions in a Lua table. Enabling adds one handler to each live
 * button and records the pair, and disabling removes exactly those handlers. A click hands the
 * button's object name to Run, which looks it up in the table at that moment, so Init may come
 * after the buttons are hooked.
 */
#include "minigames/host/level_entry.h"

#include "platform/core/console.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace mq {

HRX_REGISTER(LevelEntry);

void LevelEntry::Describe(platform::Type<LevelEntry>& type) {
  type.Field("buttons", &LevelEntry::buttons)
      .Field("levelLabel", &LevelEntry::levelLabel)
      .Field("levelId", &LevelEntry::levelId)
      .Method("Init",
              [](LevelEntry& self, std::span<const platform::Value> args) {
                self.Init(args.empty() ? 0 : static_cast<int>(args[0].As<std::int64_t>()),
                          args.size() > 1 ? args[1] : platform::Value());
                return platform::Value();
              })
      .Method("DestroyLevel", [](LevelEntry& self, std::span<const platform::Value>) {
        self.DestroyLevel();
        return platform::Value();
      });
}

void LevelEntry::Init(int level, platform::Value actions) {
  levelId = level;
  actions_ = std::move(actions);
  if (auto* label = levelLabel.Get()) label->text = "Level " + std::to_string(level);
}

bool LevelEntry::Run(const std::string& action) {
  const auto function = platform::LuaTable::From(actions_).GetFunction(action);
  if (!function) return false;
  try {
    function();
  } catch (const platform::LuaError& e) {
    // The error ends here and Run still returns true, because the result says whether the action
    // exists, not whether it succeeded.
    platform::Console::Error(e.Message() + "\n" + e.Traceback());
  }
  return true;
}

void LevelEntry::DestroyLevel() { platform::SceneObject::Destroy(&Owner()); }

void LevelEntry::OnEnable() {
  platform::Handle<LevelEntry> self(this);
  for (const auto& button : buttons) {
    if (!button) continue;
    // The name is copied now, so renaming the object later has no effect until the next enable.
    const std::string action = button->Owner().Name();
    platform::Delegate<void()> handler([self, action] {
      if (auto* entry = self.Get()) entry->Run(action);
    });
    button->onClick.Add(handler);
    hooked_.emplace_back(button, handler);
  }
}

void LevelEntry::OnDisable() {
  for (auto& [button, handler] : hooked_) {
    // A button destroyed since it was hooked resolves to null and is skipped.
    if (auto* live = button.Get()) live->onClick.Remove(handler);
  }
  hooked_.clear();
}

}  // namespace mq
