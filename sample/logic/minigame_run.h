// Opens the mini-game that the run was asked for (./run --minigame CLASS --level N) once the game server's welcome
// has shown: finds the entry by class name (or else loads a Lua game whose entry module has that name, with the
// toolkit's Lua hosts in its environment) and opens the level with a loader over the mini-game package and a
// messenger. The map's HUD panels and pages (the page sheet's button too), the chat and the account line step aside
// while the game is open, so that they neither cover its board nor take its taps. "Finish" shows the result on the HUD
// line and closes the game 3 s (game time) later; "Close" brings the panels back and puts the map screen back on that
// line. The map itself (world, camera and sun) is hidden meanwhile. Lives on the logic's root object; nothing happens
// when no mini-game was asked for. An entry class that keeps no instance ("Instance") is made by its type and owned
// here. A compiled entry's class is put into the mini-game Lua state, so that the game's scripts reach it by name.
//
// A game, a level or a script that cannot load (a name the content has no game of, a level it does not build, a Lua
// script that does not compile or raises, an asset the package cannot give, a level the game itself reports it cannot
// build) puts one line on a panel over the screen with a button back to the map, and is reported to the app, which
// ends the run with a failure status.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "minigames/host/ifgame.h"
#include "platform/async/task.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace Game {

class Greeting;

class MiniGameRun : public platform::Behaviour {
  HRX_OBJECT(MiniGameRun, platform::Behaviour, "Game::MiniGameRun")

 public:
  static constexpr double kCloseDelaySeconds = 3;
  // How long a line stays over an open game, whose own interface lies where the line is.
  static constexpr double kLineOverGameSeconds = 2.5;

  // Whether the game has been opened (or found missing).
  bool Started() const { return started_; }
  // The line of the failure panel while it shows, else empty.
  std::string FailureShown() const;
  // The failure panel's way back: closes the game if it is open and brings the map screen back.
  void BackToTheMap();

 private:
  void OnCreate() override;
  void OnFrame() override;
  platform::Task<void> PreparePackage();
  platform::Task<void> CloseLater();
  void Open();
  void OnMessage(const std::string& name, const std::vector<platform::Value>* args);
  void ShowLine(const std::string& text);
  void ShowMapPanels(bool shown);
  mq::IFGame* Game() const;
  // Null with `why` empty when the package has no such module, or with the script's error.
  static std::shared_ptr<mq::IFGame> OpenLuaGame(const std::string& module, std::string& why);
  void OnLoadFailed(const std::string& path);
  void ShowFailure(const std::string& text);
  static void InstallEntryInLua(const platform::Object& entry);

  bool packageReady_ = false;
  bool started_ = false;
  bool open_ = false;  // between Open and "Close": panels that come up meanwhile (the chat's) step aside too
  platform::Handle<platform::Object> entry_;
  std::shared_ptr<mq::IFGame> adapter_;  // a Lua game, or an entry reached by name
  // An entry class without an instance of its own is made here and lives as long as this component.
  std::unique_ptr<platform::Object> ownEntry_;
  std::string name_;  // the entry's name as the run opens it
  platform::Handle<platform::SceneObject> failurePanel_;
  platform::Handle<platform::Text> failureText_;
};

}  // namespace Game
