/*
 * Both calls go straight to the app's preferences, and the callback, which may be empty, runs
 * before the call returns, so callers must expect it at once.
 */
#include "sample/logic/minigame_store.h"

#include "platform/io/preferences.h"

namespace Game {

void MiniGameStore::Set(const std::string& gameType, const std::string& data,
                        std::function<void(const std::string&)> done) {
  platform::Preferences::SetString(Key(gameType), data);
  if (done) done("0");
}

void MiniGameStore::Get(const std::string& gameType, std::function<void(const std::string&)> done) {
  const std::string stored = platform::Preferences::GetString(Key(gameType));
  if (done) done(stored);
}

}  // namespace Game
