// The host's small store for the mini-games that keep data on its side: each game's text under its game type, in
// the app's preferences ("minigame_store_" + the type). The setter answers "0" once the text is saved; the getter
// answers with the stored text, empty when there is none. Main thread.
#pragma once

#include <functional>
#include <string>

namespace Game {

class MiniGameStore {
 public:
  static std::string Key(const std::string& gameType) { return "minigame_store_" + gameType; }
  static void Set(const std::string& gameType, const std::string& data, std::function<void(const std::string&)> done);
  static void Get(const std::string& gameType, std::function<void(const std::string&)> done);
};

}  // namespace Game
