/*
 * Holds what mini-game entries share: the kept level, loader, messenger and state, the messages
 * that report a finish or a close, and a table of debug actions. BeginOpen and EndOpen move a
 * serial that Request captures, and a loader's answer is passed on only while that serial still
 * matches. State changes here do not check the state before them, apart from a guarded finish.
 */
#include "minigames/common/game_entry.h"

#include <vector>

#include "platform/core/console.h"

namespace mq::MiniGameCommon {

HRX_REGISTER(GameEntry);

void SendFinish(const Messager& messager, bool win, std::int32_t code) {
  if (!messager) return;
  // The array lives in this stack frame, so the pointer given to the messenger is good only during
  // the call.
  const std::vector<platform::Value> values{platform::Value(win), platform::Value(code)};
  messager("Finish", &values);
}

void SendClose(const Messager& messager) {
  if (messager) messager("Close", nullptr);
}

void LogCall(std::string_view name) { platform::Console::Info(name); }

std::string_view StateName(GAME_STATE state) {
  switch (state) {
    case GAME_STATE::NONE:
      return "NONE";
    case GAME_STATE::LOADING:
      return "LOADING";
    case GAME_STATE::PLAYING:
      return "PLAYING";
    case GAME_STATE::PAUSE:
      return "PAUSE";
    case GAME_STATE::FINISH:
      return "FINISH";
    case GAME_STATE::SUSPEND:
      return "SUSPEND";
  }
  return "UNKNOWN";
}

void GameEntry::Pause() {
  LogCall("Pause");
  state = GAME_STATE::PAUSE;
}

void GameEntry::Resume() {
  LogCall("Resume");
  state = GAME_STATE::PLAYING;
}

void GameEntry::Suspend() {
  LogCall("Suspend");
  state = GAME_STATE::SUSPEND;
}

void GameEntry::BeginOpen(std::int32_t level, Loader newLoader, Messager newMessager) {
  messager = std::move(newMessager);
  loader = std::move(newLoader);
  levelId = level;
  state = GAME_STATE::LOADING;
  // The serial catches a reopen that had no close between: a request made under serial 1 finds 2
  // after the next BeginOpen and is dropped, although openCurrent_ is true again.
  ++openSerial_;
  openCurrent_ = true;
}

void GameEntry::EndOpen() {
  ++openSerial_;
  openCurrent_ = false;
}

void GameEntry::Request(const std::string& path, std::function<void(platform::Object* loaded)> completion) {
  if (!loader || !openCurrent_) return;
  const platform::Handle<GameEntry> self(this);
  const std::uint64_t serial = openSerial_;
  // The loader is copied: it may be replaced (by an Open inside the completion) while it runs.
  const Loader ask = loader;
  ask(path, [self, serial, path, completion = std::move(completion)](platform::Object* loaded) {
    GameEntry* entry = self.Get();
    if (!entry || !entry->openCurrent_ || entry->openSerial_ != serial) {
      platform::Console::Info(path + " arrived after its Open had ended; nothing is built from it");
      return;
    }
    if (completion) completion(loaded);
  });
}

bool GameEntry::FinishWith(bool win, bool guarded, std::int32_t code) {
  // Only a guarded repeat stops here; an unguarded call made in FINISH sends the message again.
  if (guarded && state == GAME_STATE::FINISH) return false;
  state = GAME_STATE::FINISH;
  SendFinish(messager, win, code);
  return true;
}

void GameEntry::CloseWith() {
  EndOpen();
  state = GAME_STATE::NONE;
  // Sent last, so that a receiver which reopens the entry inside the call keeps its new LOADING
  // state.
  SendClose(messager);
}

ActionTable GameEntry::MakeActionTable(const std::string& winName, std::function<void()> win) {
  const platform::Handle<GameEntry> self(this);
  const auto call = [self](void (GameEntry::*operation)()) {
    return [self, operation] {
      // The call through the member pointer is virtual, so a derived entry's override runs.
      if (GameEntry* entry = self.Get()) (entry->*operation)();
    };
  };
  ActionTable table;
  table.Set("Open", [self] {
    if (GameEntry* entry = self.Get()) entry->Open(entry->levelId, entry->loader, entry->messager);
  });
  table.Set("State", [self] {
    if (GameEntry* entry = self.Get()) platform::Console::Info(StateName(entry->State()));
  });
  table.Set("Reset", call(&GameEntry::Reset));
  table.Set("Pause", call(&GameEntry::Pause));
  table.Set("Fail", call(&GameEntry::Fail));
  table.Set("Suspend", call(&GameEntry::Suspend));
  table.Set("Close", call(&GameEntry::Close));
  table.Set(winName, [self, win = std::move(win)] {
    if (self && win) win();
  });
  return table;
}

}  // namespace mq::MiniGameCommon
