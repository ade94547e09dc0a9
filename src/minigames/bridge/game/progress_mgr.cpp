/*
 * Runs a level from loading to its outcome by reacting to state changes. A trigger goes through
 * Fire into the state machine, whose transitions come back to OnTran, which does the new state's
 * work or starts a routine for it. The routines for "transition" wait for the camera and then fire
 * the trigger that leaves that state, so each of their paths has to end in such a call. The
 * current level is looked up again from the level manager whenever it is needed, because entering
 * "drawing" generates the level anew. Host physics and shadow settings are saved on the way in and
 * put back in OnDestroy.
 */
#include "minigames/bridge/game/progress_mgr.h"

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/poly_ui_mgr.h"
#include "minigames/bridge/editor/snapshot_mgr.h"
#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/host_settings.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "minigames/bridge/tutorial/tutorial.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/io/preferences.h"
#include "platform/scene/application.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(ProgressMgr);

namespace {

using platform::Value;

// The pairs of layers that do not meet while the game runs.
constexpr std::pair<int, int> kIgnoredPairs[] = {{10, 12}, {10, 13}, {10, 14}, {10, 15}, {10, 16}, {10, 17},
                                                 {12, 14}, {12, 16}, {13, 13}, {13, 16}, {14, 14}, {17, 17}};

// The preferences key of the saved construction: version "1.0" and level 4 give
// "1.0:4:poly_snapshot_map". Without a config manager the version is empty and the index 0.
std::string SnapshotKey() {
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  const std::string version = config ? config->gameVersion : std::string();
  const int index = config ? config->curLevelIndex() : 0;
  return platform::Format("{0}:{1}:poly_snapshot_map", version, index);
}

// The editor's parts are looked up on each use and may be null, so callers test the answer before
// touching it.
UI::PolyUIMgr* Hud() { return OptionalMgr<UI::PolyUIMgr>(); }
UI::SnapshotMgr* Snapshots() { return OptionalMgr<UI::SnapshotMgr>(); }
UI::BarCreatorUIMgr* Creator() { return OptionalMgr<UI::BarCreatorUIMgr>(); }

// Fires the trigger on the HUD's own machine.
void FireHud(const char* trigger) {
  if (UI::PolyUIMgr* hud = Hud(); hud && hud->fsm) hud->fsm->TryFire(trigger);
}

// The two background images are independent: either may be missing without keeping the other from
// being switched.
void ShowBackgrounds(bool shown) {
  UI::BarCreatorUIMgr* creator = Creator();
  if (!creator) return;
  if (creator->bgImg) creator->bgImg->SetActive(shown);
  if (creator->bgImg2) creator->bgImg2->SetActive(shown);
}

UI::SupportsMgr* Graph() { return ZelG::ZelGame::GetMgr<UI::SupportsMgr>(); }

}  // namespace

void ProgressMgr::Describe(platform::Type<ProgressMgr>& type) {
  type.Field("testLevel", &ProgressMgr::testLevel)
      .Field("tutorialModuleRefer", &ProgressMgr::tutorialModuleRefer)
      .Field("shadowDistance", &ProgressMgr::shadowDistance)
      .Field("inGameTiemr", &ProgressMgr::inGameTiemr)
      .Field("tutorialMgr", &ProgressMgr::tutorialMgr);
  // These methods are callable by name through the type's description. That is how the Lua side,
  // which holds only the object's id, reads the state and asks for a reset.
  type.Method("curState", [](ProgressMgr& self, std::span<const Value>) { return Value(self.curState()); });
  type.Method("ResetLua", [](ProgressMgr& self, std::span<const Value>) {
    self.ResetLua();
    return Value();
  });
  type.Method("BeginRun", [](ProgressMgr& self, std::span<const Value>) {
    self.BeginRun();
    return Value();
  });
  type.Method("EndRun", [](ProgressMgr& self, std::span<const Value>) {
    self.EndRun();
    return Value();
  });
}

// Keeps one level of those already in the scene: the first active one becomes testLevel and the
// others, inactive ones included, are destroyed. When none is active nothing is destroyed and
// testLevel stays empty.
void ProgressMgr::OnCreate() {
  SingletonBase::OnCreate();
  const auto found = zel::detail::FindAllInScene(platform::TypeOf<PolyLevel>(), true);
  PolyLevel* first = nullptr;
  for (platform::Component* c : found) {
    if (c->Owner().ActiveInHierarchy()) {
      first = static_cast<PolyLevel*>(c);
      break;
    }
  }
  if (!first) return;
  testLevel = platform::Handle<PolyLevel>(first);
  for (platform::Component* c : found) {
    if (c != first) platform::SceneObject::Destroy(&c->Owner());
  }
}

// Saves the host's values before changing them, then builds the state machine. The order matters:
// OnDestroy takes the existence of fsm as the sign that the saved values are valid.
void ProgressMgr::OnFirstFrame() {
  bigGameSimulate2D = platform::Physics2D::SimulationMode();
  bigGameSimulate3D = HostSettings::AutoSimulation3D();
  platform::Physics2D::SetSimulationMode(platform::SimulationMode2D::kScript);
  bigGameShadowDistance = HostSettings::ShadowDistance();
  HostSettings::SetShadowDistance(shadowDistance);

  // A trigger that the current state does not list has no effect. "transition" is shared by both
  // directions: tRunTranEnd leads on to the run and tDrawTranEnd back to construction, so the
  // routine started on entry decides where it goes.
  fsm = std::make_unique<Fsm>("enter");
  fsm->Configure("enter").Permit("tLoaded", "setConfig");
  fsm->Configure("setConfig").Permit("tConfigSet", "drawing");
  fsm->Configure("drawing").Permit("tBeginRun", "transition");
  fsm->Configure("transition").Permit("tDrawTranEnd", "drawing").Permit("tRunTranEnd", "running");
  fsm->Configure("running")
      .Permit("tEndRun", "transition")
      .Permit("tReset", "transition")
      .Permit("tFailRun", "fail")
      .Permit("tWinRun", "win");
  fsm->Configure("fail").Permit("tReset", "transition");
  // No trigger leads out of "win", so a won level stays there until the manager is destroyed.
  fsm->Configure("win");
  platform::Handle<ProgressMgr> self(this);
  // The callback holds a handle instead of the bare pointer, so a transition reported after the
  // manager is gone does nothing.
  fsm->OnTransitioned([self](const Fsm::Transition& t) {
    if (ProgressMgr* mgr = self.Get()) mgr->OnTran(t.Source, t.Destination, t.Trigger);
  });
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &ProgressMgr::InitStep));
  fsm->Activate();
}

void ProgressMgr::OnFrame() {
  // Counts only in "running". Once the state has moved on, HoldRunClock may carry the same clock
  // further without a frame being added twice.
  if (fsm && fsm->State() == "running") inGameTiemr += platform::Time::Delta();
}

void ProgressMgr::OnDestroy() {
  // The host's values were saved when the manager started; torn down before that, there is nothing to give back.
  if (fsm) {
    HostSettings::SetAutoSimulation3D(bigGameSimulate3D);
    platform::Physics2D::SetSimulationMode(bigGameSimulate2D);
    HostSettings::SetShadowDistance(bigGameShadowDistance);
  }
  // The masks exist only if "setConfig" was reached. Both layers of every pair in kIgnoredPairs
  // are among kSavedLayers, so writing these masks back also undoes the ignored pairs; a pair
  // added with another layer would outlive the game.
  if (collistionMaskArr) {
    for (int layer : kSavedLayers) platform::Physics2D::SetLayerCollisionMask(layer, (*collistionMaskArr)[layer]);
  }
  SingletonBase::OnDestroy();
}

// Before the first frame there is no state machine, and a trigger fired then is dropped. The queue
// keeps a trigger fired from within OnTran from starting a second transition inside the first.
void ProgressMgr::Fire(const std::string& trigger) {
  if (fsm) fires_.TryFire(*fsm, trigger);
}

// The vibration is asked for before the trigger and does not depend on whether the state accepts
// it.
void ProgressMgr::WinRun() {
  Haptic(HapticType::Success);
  Fire("tWinRun");
}

void ProgressMgr::FailRun() {
  Haptic(HapticType::Failure);
  Fire("tFailRun");
}

void ProgressMgr::NWin() {
  platform::Console::Info("win");
  // A copy: the host may close the game, root and all, from its outcome.
  if (auto* root = ZelG::ZelGame::Instance(); root && root->onWin) zel::Action(root->onWin)();
}

// Calls a copy of the callback for the same reason as NWin.
void ProgressMgr::NFail() {
  if (auto* root = ZelG::ZelGame::Instance(); root && root->onFail) zel::Action(root->onFail)();
}

void ProgressMgr::InitStep() {
  ZelG::ZelGame::GetMgr<ConfigMgr>();
  platform::Routines::Start(this, LoadingRoutine(), "LoadingRoutine");
  if (tutorialModuleRefer) tutorialModuleRefer->InitRefer();
}

PolyLevel* ProgressMgr::CurLevel() const {
  auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
  return levels ? levels->curLevel.Get() : nullptr;
}

// Loads the construction that the level starts with: from the template's own map when it has one,
// otherwise from disk for the current level index and game version. Does nothing without a
// template, a config manager or a snapshot manager.
void ProgressMgr::LoadStartingConstruction() {
  auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  PolyLevel* prefab = levels ? levels->curLevelPrefab.Get() : nullptr;
  if (!prefab || !config) return;
  UI::SnapshotMgr* snapshots = Snapshots();
  if (!snapshots) return;
  if (prefab->mapJson.empty()) {
    snapshots->LoadMapFromDisk(config->curLevelIndex(), config->gameVersion);
  } else {
    snapshots->LoadMapFroLevelMap(prefab->mapJson);
  }
}

// Throws away the player's construction. The stored snapshot is deleted before loading, and the
// undo stack is emptied after it, so that no step recorded before the reset can be brought back;
// the current map is synchronised last, from the reloaded state.
void ProgressMgr::RestoreStartingConstruction() {
  platform::Preferences::DeleteKey(SnapshotKey());
  LoadStartingConstruction();
  if (UI::SnapshotMgr* snapshots = Snapshots()) {
    snapshots->saveMapStack().clear();
    snapshots->SyncCurrentMap();
  }
}

platform::Task<void> ProgressMgr::LoadingRoutine() {
  co_await platform::NextFrame();
  if (UI::PolyUIMgr* hud = Hud(); hud && hud->levelText) hud->levelText->SetText("");
  // The template can arrive at any later time, for instance through the Lua call
  // SetCurLevelPrefab, so the routine waits for it without a limit. The manager is looked up on
  // each check because it may not exist yet either.
  co_await platform::WaitUntil([] {
    auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
    return levels && levels->curLevelPrefab;
  });
  LoadStartingConstruction();
  if (auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>()) {
    if (GameConfig* game = config->gameConfig()) shadowDistance = game->shadowDistance;
  }
  HostSettings::SetShadowDistance(shadowDistance);
  // Fired last, because it takes the machine to "setConfig" and the construction has to be loaded
  // by then.
  Loaded();
}

// Carries out the work of the state just entered. For "transition" the source picks the routine,
// and for a run that was left the trigger decides as well: tReset restores the starting
// construction, tEndRun keeps what the player built.
void ProgressMgr::OnTran(const std::string& source, const std::string& destination, const std::string& trigger) {
  platform::Console::Info(destination + "->" + source + " " + trigger);
  if (destination == "setConfig") {
    SePhy2DCollisionMask();
    if (auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>()) config->SetConfig();
  } else if (destination == "drawing") {
    EnterDrawing(source);
  } else if (destination == "transition") {
    if (source == "drawing") {
      platform::Routines::Start(this, RunStartRoutine(), "RunStart");
    } else if (source == "running") {
      platform::Routines::Start(this, BackToDrawingRoutine(trigger == "tReset"), "BackToDrawing");
    } else if (source == "fail") {
      platform::Routines::Start(this, FailReturnRoutine(), "FailReturn");
    }
  } else if (destination == "running") {
    EnterRunning();
  } else if (destination == "win") {
    NWin();
  } else if (destination == "fail") {
    NFail();
  }
}

// Prepares the construction phase, both the first time and after every run. The level is generated
// first, since the background, the snapshot, the buttons and the tutorial below all refer to the
// new one.
void ProgressMgr::EnterDrawing(const std::string& source) {
  auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
  auto* root = ZelG::ZelGame::Instance();
  if (levels && root) levels->GenLevel(root->levelIndex);
  UI::PolyUIMgr* hud = Hud();
  if (hud) hud->InitFsm();
  if (levels && levels->curBg) CallOn(levels->curBg.Get(), "PolyLevel_ThemeBg", "SetBg");
  if (UI::SnapshotMgr* snapshots = Snapshots()) snapshots->SyncCurrentMap();
  if (auto* supports = Graph()) supports->DeleteToDelete();
  // Only the first entry comes from "setConfig"; later ones come from "transition" and do not
  // generate the tutorial again.
  platform::Routines::Start(this, DrawingRoutine(source == "setConfig"), "DrawingRoutine");
  if (PolyLevel* level = CurLevel(); level && hud) {
    // Hides the materials that a level does not offer yet: level 5 loses rope and steel, level 6
    // only steel, and level 9 keeps both. Nothing here shows a button again.
    if (level->levelIndex <= kLastLevelWithoutRope && hud->ropeBtn) hud->ropeBtn->Owner().SetActive(false);
    if (level->levelIndex <= kLastLevelWithoutSteel && hud->steelBtn) hud->steelBtn->Owner().SetActive(false);
  }
  if (auto* mgr = dynamic_cast<TutorialMgr*>(tutorialMgr.Get())) {
    PolyLevel* level = CurLevel();
    auto* tutorial = dynamic_cast<Tutorial*>(level ? FindTutorialOf(*level) : nullptr);
    // The tutorial component belongs to the level that was just replaced, so the manager has to be
    // pointed at the new level's one. A level without a tutorial clears the handle.
    mgr->curTutorial = platform::Handle<Tutorial>(tutorial);
    if (tutorial) tutorial->OnBack();
  }
}

// Starts the physics run: resets the clock, lets 2D physics step by itself and frees the members.
// The points are initialised again and disabled, so they no longer act as parts of the editor.
void ProgressMgr::EnterRunning() {
  inGameTiemr = 0;
  platform::Physics2D::SetSimulationMode(platform::SimulationMode2D::kFixedUpdate);
  if (auto* world = OptionalMgr<Physic3DWorldMgr>()) world->OnBeginRun();
  if (auto* supports = Graph()) {
    // Loops over a copy, so a change to the connections made while a member turns dynamic cannot
    // invalidate the iteration. The grid points below are copied for the same reason.
    const auto connections = supports->connections;
    for (const auto& [connection, member] : connections) {
      if (Supports* m = member.Get()) m->SetRigidbodyDynamic(true);
    }
  }
  if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) {
    const auto entries = grid->allPoints.entries();
    for (const auto& [key, point] : entries) {
      if (GridPoint* p = point.Get()) {
        p->Init2();
        p->SetEnabled(false);
      } else {
        platform::Console::Error(platform::Format("grid point missing at ({0}, {1})", key.x, key.y));
      }
    }
  }
  platform::Routines::Start(this, RunRoutine(), "RunRoutine");
}

// Puts the level at rest for building: the views open, cars and balloons stop updating, members
// become non-dynamic and get their outline.
platform::Task<void> ProgressMgr::DrawingRoutine(bool first) {
  if (UI::BarCreatorUIMgr* creator = Creator()) creator->OpenViews();
  ShowBackgrounds(true);
  if (PolyLevel* level = CurLevel()) {
    for (auto& car : level->cars) {
      if (car) car->SetCanUpdate(false);
    }
    for (auto& balloon : level->ballons) {
      if (balloon) balloon->SetCanUpdate(false);
    }
  }
  auto* supports = Graph();
  if (supports) {
    for (const auto& [connection, member] : supports->connections) {
      if (auto* rope = dynamic_cast<Rope*>(member.Get())) rope->SetCollideOn(true);
    }
  }
  if (PolyLevel* level = CurLevel()) level->BeginLevel();
  CallMgr("CameraMgr", "Sync2DSize");
  if (supports) {
    for (const auto& [connection, member] : supports->connections) {
      if (Supports* m = member.Get()) {
        m->SetRigidbodyDynamic(false);
        m->SetOutLine(true);
      }
    }
  }
  if (UI::PolyUIMgr* hud = Hud()) hud->Init();
  // With script stepping, 2D physics moves only when code steps it, so the construction stands
  // still until EnterRunning switches back to fixed updates.
  platform::Physics2D::SetSimulationMode(platform::SimulationMode2D::kScript);
  if (first) co_await GenTutorial();
}

platform::Task<void> ProgressMgr::CameraMove(const char* method) {
  // Without a camera manager, or without that method on it, the move counts as finished at once,
  // and the calling routine can still fire its closing trigger.
  if (!CallMgr("CameraMgr", method)) co_return;
  // One frame passes before the first question, which gives the camera time to report that it is
  // moving; asked at once, it could still answer false and end the wait early.
  co_await platform::NextFrame();
  co_await platform::WaitWhile([] { return MgrSays("CameraMgr", "IsMoving"); });
}

// Leads from construction to the run: the editor is put away and the level's middle part shown
// before the camera turns, so the move already shows the run's scene.
platform::Task<void> ProgressMgr::RunStartRoutine() {
  FireHud("tRun");
  ShowBackgrounds(false);
  if (UI::BarCreatorUIMgr* creator = Creator()) creator->CloseViews();
  if (PolyLevel* level = CurLevel()) {
    if (level->water) level->water->BeginRun();
  }
  SetMidActive(true);
  if (auto* supports = Graph()) {
    for (const auto& [connection, member] : supports->connections) {
      if (Supports* m = member.Get()) m->SetOutLine(false);
    }
  }
  co_await CameraMove("TranFrom2DTo3D");
  Fire("tRunTranEnd");
}

// Guarantees a minimum run time before the view goes back. With a limit of 0.5, a run left after
// 0.2 seconds waits about 0.3 more, while one left after 3 seconds does not wait.
platform::Task<void> ProgressMgr::HoldRunClock(float seconds) {
  while (inGameTiemr < seconds) {
    inGameTiemr += platform::Time::Delta();
    co_await platform::NextFrame();
  }
}

// A reset waits for a shorter minimum, uses the fast camera move and restores the starting
// construction. That happens before tDrawTranEnd, so "drawing" is entered with the restored map.
platform::Task<void> ProgressMgr::BackToDrawingRoutine(bool reset) {
  if (reset) {
    co_await HoldRunClock(kResetMinRun);
    FireHud("tEndRun");
    co_await CameraMove("TranFrom3DTo2DFast");
    RestoreStartingConstruction();
  } else {
    co_await HoldRunClock(kEndMinRun);
    FireHud("tEndRun");
    co_await CameraMove("TranFrom3DTo2D");
  }
  SetMidActive(false);
  Fire("tDrawTranEnd");
}

// The way back from "fail" keeps the player's construction. The clock stood still in that state,
// so a run that failed early still has to fill up its half second here.
platform::Task<void> ProgressMgr::FailReturnRoutine() {
  co_await HoldRunClock(kEndMinRun);
  FireHud("tEndRun");
  co_await CameraMove("TranFrom3DTo2D");
  SetMidActive(false);
  Fire("tDrawTranEnd");
}

platform::Task<void> ProgressMgr::RunRoutine() {
  if (PolyLevel* level = CurLevel()) co_await level->StartAnimation();
  co_await platform::WaitSeconds(kRunStartPause);
  // Fetched again after the waits, since the level may have been replaced or removed in the
  // meantime.
  PolyLevel* level = CurLevel();
  if (!level) co_return;
  for (auto& car : level->cars) {
    if (car) car->SetCanUpdate(true);
  }
  for (auto& balloon : level->ballons) {
    if (balloon) balloon->SetCanUpdate(true);
  }
}

void ProgressMgr::SetMidActive(bool active) {
  PolyLevel* level = CurLevel();
  if (level && level->mid) level->mid->Owner().SetActive(active);
}

// Saves the masks first and only then switches the pairs off; the other way round, the changed
// masks would be given back to the host. No trigger leads back to "setConfig", so OnTran runs this
// once; a second call would overwrite the saved values with the game's own.
void ProgressMgr::SePhy2DCollisionMask() {
  std::array<std::int32_t, 32> masks{};
  for (int layer : kSavedLayers) {
    masks[layer] = static_cast<std::int32_t>(platform::Physics2D::GetLayerCollisionMask(layer));
  }
  collistionMaskArr = masks;
  for (const auto& [a, b] : kIgnoredPairs) platform::Physics2D::IgnoreLayerCollision(a, b, true);
  shadowDistance = HostSettings::ShadowDistance();
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  if (GameConfig* game = config ? config->gameConfig() : nullptr) HostSettings::SetShadowDistance(game->shadowDistance);
}

// In any state but "drawing" a reset is left to the state machine, which accepts it in "running"
// and "fail". In "drawing" the construction is restored directly and a live tutorial is torn down
// and built again.
void ProgressMgr::ResetLua() {
  if (curState() != "drawing") {
    Fire("tReset");
    return;
  }
  RestoreStartingConstruction();
  if (tutorialMgr) {
    // Read before the manager is removed, because removal destroys the object whose parent is
    // needed here. The parent is destroyed separately.
    platform::Transform* parent = tutorialMgr->Transform().Parent();
    RemoveMgrNamed("TutorialMgr");
    if (parent) platform::SceneObject::Destroy(&parent->Owner());
    tutorialMgr = {};
    platform::Routines::Start(this, ResetInDrawing(), "ResetInDrawing");
    return;
  }
  Fire("tReset");
}

platform::Task<void> ProgressMgr::ResetInDrawing() {
  co_await GenTutorial();
  Fire("tReset");
}

// Loads the tutorial module and connects it to the level's tutorial. A level without one, or a
// manager without a module reference, ends early and leaves tutorialMgr unchanged.
platform::Task<void> ProgressMgr::GenTutorial() {
  auto refer = std::make_shared<zel::ZelLoadingRefer>();
  ZelG::ZelGame::GetMgr<ConfigMgr>();
  PolyLevel* level = CurLevel();
  platform::Component* tutorial = level ? FindTutorialOf(*level) : nullptr;
  if (!tutorial || !tutorialModuleRefer) {
    refer->loaded = true;
    co_return;
  }
  platform::Handle<ProgressMgr> self(this);
  // Runs when the module has been created, which may be after this manager is gone; the handle
  // covers that case.
  tutorialModuleRefer->InitReferAndGen(refer, [self](platform::SceneObject& module) {
    ProgressMgr* mgr = self.Get();
    if (!mgr) return;
    if (UI::PolyUIMgr* hud = Hud(); hud && hud->overlayCanvas) {
      module.Transform().SetParent(&hud->overlayCanvas->Transform(), false);
    }
    module.Transform().SetLocalScale({1, 1, 1});
    module.Transform().SetAsLastSibling();
    platform::Component* found = FindComponentByName(module, "TutorialMgr");
    mgr->tutorialMgr = platform::Handle<platform::Component>(found);
    if (found) {
      if (auto* singleton = dynamic_cast<zel::IZelSingleton*>(found)) {
        // Registers the new manager with the game root, so that later lookups, including the
        // removal by name in ResetLua, can find it.
        ZelG::ZelGame::AddMgr(found->GetType(), *singleton);
      }
    }
    // Kept inactive until curTutorial is set further down, so the module does not start without
    // its tutorial.
    module.SetActive(false);
  });
  co_await platform::WaitUntil([refer] { return refer->loaded; });
  if (!tutorialMgr) co_return;
  // The level is read again because it may have changed while the module was loading.
  level = CurLevel();
  auto* mgr = dynamic_cast<TutorialMgr*>(tutorialMgr.Get());
  if (mgr)
    mgr->curTutorial = platform::Handle<Tutorial>(dynamic_cast<Tutorial*>(level ? FindTutorialOf(*level) : nullptr));
  if (platform::Transform* parent = tutorialMgr->Transform().Parent()) parent->Owner().SetActive(true);
  tutorialMgr->Owner().SetActive(true);
  if (mgr) {
    // Captures nothing and looks the config manager up when the tutorial finishes, so it does not
    // depend on this object's lifetime.
    mgr->onTutorialFinished = [] {
      if (auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>()) config->SavePlayerConfig();
    };
  }
}

}  // namespace RaruzaDevi::QoVedeRedodu
