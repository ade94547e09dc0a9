// What the mini-game entries share: the states of the contract and the moment of each change, the two messages with
// their exact values, the log line of each call, the action table handed to a game's root, and the loader requests
// of an Open.
//
// A request belongs to the Open that made it: its completion runs only while that Open is still the entry's current
// one. A later Open, a Reset that opens again, or a Close ends the current Open, so a template that arrives after
// them builds nothing and changes no state. The loader may answer inside the request or in a later frame.
//
// An entry derives from GameEntry, befriends Singleton<Entry> and declares DescribeInstance in its description; it
// overrides the operations whose steps are its own and calls the helpers below for the shared ones. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "minigames/host/ifgame.h"
#include "platform/core/ordered_map.h"
#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace mq::MiniGameCommon {

// The second value of "Finish" that every entry but the stick-figure puzzle's sends, for a win and a loss alike.
inline constexpr std::int32_t kFinishCode = 51;

// Action name -> parameterless callback, in insertion order (the debug strip shows them in that order).
using ActionTable = platform::OrderedMap<std::string, std::function<void()>>;

// "Finish" with [win, code]: a bool and a 32-bit integer. Nothing without a messenger.
void SendFinish(const Messager& messager, bool win, std::int32_t code = kFinishCode);
// "Close" with no values (a null array). Nothing without a messenger.
void SendClose(const Messager& messager);
// The information line an entry writes for one of its calls ("Reset", "Pause", "Fail", ...).
void LogCall(std::string_view name);
// The state's name as the "State" action logs it ("NONE", "LOADING", ...).
std::string_view StateName(GAME_STATE state);

class GameEntry : public platform::Object, public IFGame {
  HRX_OBJECT(GameEntry, platform::Object, "mq::MiniGameCommon::GameEntry")

 public:
  static void Describe(platform::Type<GameEntry>& type) {}

  Messager messager;
  Loader loader;
  std::int32_t levelId = 0;
  GAME_STATE state = GAME_STATE::NONE;

  GAME_STATE State() override { return state; }
  bool IsCarEnable() override { return false; }
  // Log their name and set PAUSE, PLAYING or SUSPEND; nothing else stops or starts.
  void Pause() override;
  void Resume() override;
  void Suspend() override;

  // Whether a request made now would still complete (an Open is current and not ended).
  bool HasCurrentOpen() const { return openCurrent_; }

 protected:
  GameEntry() = default;

  // Open's first step: keeps the level, loader and messenger, sets LOADING and makes this Open the current one.
  void BeginOpen(std::int32_t level, Loader newLoader, Messager newMessager);
  // Ends the current Open: the completions of every request still out are dropped.
  void EndOpen();
  // Asks the loader for `path`. `completion` runs with what was loaded (null for nothing) only while the Open
  // that asked is the current one and the entry lives; a late completion is logged and dropped. Nothing without
  // a loader or a current Open.
  void Request(const std::string& path, std::function<void(platform::Object* loaded)> completion);

  // The end of a level: state FINISH and "Finish" with [win, code]. A guarded call does nothing when the state is
  // FINISH already; false then.
  bool FinishWith(bool win, bool guarded, std::int32_t code = kFinishCode);
  // State NONE and "Close" (after EndOpen, so nothing still loading builds).
  void CloseWith();

  // The table that the games hand their roots, in this order: "Open" (Open again with the kept level, loader and
  // messenger), "State" (logs the state), "Reset", "Pause", "Fail", "Suspend", "Close", then the win action under
  // `winName` ("Success" or "Finish") running `win`. Each action reaches the entry through its id, so a table
  // that outlives the entry does nothing.
  ActionTable MakeActionTable(const std::string& winName, std::function<void()> win);

 private:
  std::uint64_t openSerial_ = 0;  // moves on with every BeginOpen and EndOpen
  bool openCurrent_ = false;
};

}  // namespace mq::MiniGameCommon
