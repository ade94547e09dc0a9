#include "battle/actors/actor.h"

#include <utility>

#include "framework/ui_roots/ui_mgr.h"

namespace HRX::Act {
namespace {

// The framework's UI manager finds an actor's node through this from the moment the library is loaded.
[[maybe_unused]] const bool gNodeLookupInstalled = [] {
  UIMgr::InstallActorNodeLookup([](Actor& actor) { return actor.Node(); });
  return true;
}();

}  // namespace

Actor::Actor(std::string name) : Name(std::move(name)) {}

}  // namespace HRX::Act
