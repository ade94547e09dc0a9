/*
 * Runs one play of the game for the host, from loading to the reported result. Open requests the
 * game template; its arrival replaces the old copy and requests the level template, which is then
 * built under the level entry found inside the game copy. The level entry reports success or
 * failure once through an action table, and those actions lead back to Finish or Fail here. The
 * shared GameManager values must be set before the game copy is made, and the level entry must
 * have its table before the level exists. Replies and actions hold handles to the entry, so they
 * do nothing once it is gone.
 */
#include "minigames/arcade/zizizurozo/zizizurozo_enter.h"

#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/rocker.h"
#include "minigames/base/text_id_labels.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/tween/tween.h"

namespace mq::ZizizuRozo {

HRX_REGISTER(ZizizuRozoEnter);
HRX_REGISTER(ZizizuRozoLevelEnter);
HRX_REGISTER(LevelManager);

namespace {

// The slot behind Ins(). The first live entry to claim it keeps it until that entry is destroyed;
// a later one does not push it out.
platform::RunLocal<platform::Handle<ZizizuRozoLevelEnter>> g_levelEntry;

// An instance of a loaded template (or a copy of a loaded scene object); null for anything else.
platform::SceneObject* Instantiate(platform::Object* loaded, platform::Transform* parent) {
  if (const auto* made = dynamic_cast<const platform::Template*>(loaded)) return &made->Instantiate(parent);
  if (const auto* object = dynamic_cast<const platform::SceneObject*>(loaded)) {
    return &platform::SceneObject::Clone(*object, parent, object->Name());
  }
  return nullptr;
}

// Accepts the same two types that Instantiate can copy, and rejects null. Callers test with it
// before they dereference the loaded object or give up the old game.
bool IsTemplate(const platform::Object* loaded) {
  return dynamic_cast<const platform::Template*>(loaded) || dynamic_cast<const platform::SceneObject*>(loaded);
}

// Whether a tween's target belongs to the game object's tree.
bool LiesIn(const platform::Object& target, const platform::SceneObject& root) {
  // Stays null for a target that is neither a component nor a scene object, so such a tween counts
  // as outside the tree and keeps running.
  const platform::Transform* transform = nullptr;
  if (const auto* component = dynamic_cast<const platform::Component*>(&target)) {
    transform = &component->Owner().Transform();
  } else if (const auto* object = dynamic_cast<const platform::SceneObject*>(&target)) {
    transform = &object->Transform();
  }
  return transform && (transform == &root.Transform() || transform->IsChildOf(root.Transform()));
}

}  // namespace

// ---- ZizizuRozoEnter ----

void ZizizuRozoEnter::Describe(platform::Type<ZizizuRozoEnter>& type) {
  using Self = ZizizuRozoEnter;
  // The casts are needed for fields inherited from the base: the address of such a member has the
  // base class's pointer type, while the other fields already have Self's.
  type.Field("messager", static_cast<Messager Self::*>(&Self::messager))
      .Field("gameObj", &Self::gameObj)
      .Field("state", static_cast<GAME_STATE Self::*>(&Self::state))
      .Field("NetSetter", &Self::NetSetter)
      .Field("NetGetter", &Self::NetGetter)
      .Field("gameType", &Self::gameType)
      .Field("originData", &Self::originData)
      .Field("loader", static_cast<Loader Self::*>(&Self::loader))
      .Field("levelId", static_cast<std::int32_t Self::*>(&Self::levelId))
      .StaticProperty("fbgmVolume", [] { return platform::Value(ZizizuRozoEnter::fbgmVolume); })
      .StaticProperty("feffectVolume", [] { return platform::Value(ZizizuRozoEnter::feffectVolume); });
}

ZizizuRozoEnter::ZizizuRozoEnter() { levelId = -1; }

std::string ZizizuRozoEnter::LevelPath(int level) {
  return "raruzadevi/zizizurozo/prefab/levelcomponents/level" + std::to_string(level) + ".prefab";
}

void ZizizuRozoEnter::Open(int level, Loader newLoader, Messager newMessager) {
  TinyStaticData::TinyLang::Init();
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  const platform::Handle<ZizizuRozoEnter> self(this);
  // The reply may come after the entry has been destroyed, so the callback carries a handle and
  // looks the entry up again instead of capturing this.
  Request(kGamePath, [self](platform::Object* loaded) {
    if (ZizizuRozoEnter* entry = self.Get()) entry->OnGameTemplate(loaded);
  });
}

void ZizizuRozoEnter::OnGameTemplate(platform::Object* loaded) {
  // Checked before DestroyGame, so a failed load leaves the previous game copy in place.
  if (!IsTemplate(loaded)) {
    platform::Console::Error(std::string("ZizizuRozo: no game template at ") + kGamePath);
    return;
  }
  // At once, so that the old game's behaviours are gone before the new copy's start.
  DestroyGame();
  // These values are set before Instantiate, so behaviours that wake with the new copy read the
  // state of this play and not what the last one left.
  GameManager& manager = GameManager::Getinstance();
  manager.levelNum = levelId;
  manager.OnMove = false;
  manager.isFirstLevelUp = true;
  manager.levelUpNum = 0;
  manager.noBullet = true;
  // The clamped row is used for the message only. levelId stays as the host gave it, and the level
  // prefab below is requested under that number.
  const int row = LevelData::ClampLevel(levelId);
  if (row != levelId) {
    platform::Console::Error("ZizizuRozo: level " + std::to_string(levelId) + " is not in the table; row " +
                             std::to_string(row) + " is played");
  }
  gameObj = Instantiate(loaded, nullptr);
  platform::Console::Info("当前关卡ID：" + std::to_string(levelId));
  const platform::Handle<ZizizuRozoEnter> self(this);
  Request(LevelPath(levelId), [self](platform::Object* level) {
    if (ZizizuRozoEnter* entry = self.Get()) entry->OnLevelTemplate(level);
  });
  // Nothing waits for this request: its callback is empty, and the level template is handled
  // independently of it.
  Request(TinyStaticData::TinyLang::GetAbPath("zizizurozo"), [](platform::Object*) {});
}

void ZizizuRozoEnter::OnLevelTemplate(platform::Object* loaded) {
  if (!IsTemplate(loaded)) {
    platform::Console::Error("ZizizuRozo: no level template at " + LevelPath(levelId));
    return;
  }
  // If Close ran while the level was loading, gameObj is empty; the lookup then gives null and no
  // level is built.
  platform::SceneObject* game = gameObj.Get();
  auto* levelEntry = game ? game->GetComponentInChildren<ZizizuRozoLevelEnter>() : nullptr;
  if (!levelEntry) {
    platform::Console::Error("ZizizuRozo: the game template holds no level entry");
    return;
  }
  platform::Console::Info("加载关卡完成：");
  const platform::Handle<ZizizuRozoEnter> self(this);
  MiniGameCommon::ActionTable actions = MakeActionTable("Finish", [self] {
    if (ZizizuRozoEnter* entry = self.Get()) entry->Finish();
  });
  // Each action is wrapped so that gameCalls_ is above 0 while it runs. If the fight calls
  // "Finish", the count goes from 0 to 1; a host that answers with Close reaches DestroyGame at 1
  // and gets the deferred destroy; on return the count is 0 again.
  for (auto& [name, action] : actions) {
    action = [self, inner = std::move(action)] {
      if (ZizizuRozoEnter* entry = self.Get()) ++entry->gameCalls_;
      // A destructor does the decrement, so the count also comes back down when the action throws.
      // It asks the handle again because the action may have destroyed the entry.
      struct Leave {
        platform::Handle<ZizizuRozoEnter> self;
        ~Leave() {
          if (ZizizuRozoEnter* entry = self.Get()) --entry->gameCalls_;
        }
      } leave{self};
      if (inner) inner();
    };
  }
  levelEntry->Init(levelId, std::move(actions), *loaded);
  state = GAME_STATE::PLAYING;
  platform::SceneObject::MarkPersistent(*game);
}

void ZizizuRozoEnter::DestroyGame() {
  platform::SceneObject* game = gameObj.Get();
  if (!game) return;
  if (gameCalls_ > 0) {
    platform::SceneObject::Destroy(game);
  } else {
    platform::SceneObject::DestroyImmediate(game);
  }
}

// The old copy is not destroyed here: it stays until OnGameTemplate has the new template in hand.
// Its tweens, however, stop at once.
void ZizizuRozoEnter::Reset() {
  MiniGameCommon::LogCall("Reset");
  // Only this game's tweens go, uncompleted; the host's own keep running.
  if (const platform::SceneObject* game = gameObj.Get()) {
    platform::Tweens::KillWhere([game](const platform::Object& target) { return LiesIn(target, *game); });
  }
  // Open takes both by value and moves them on, so it is given copies while the fields are still
  // intact.
  Loader keptLoader = loader;
  Messager keptMessager = messager;
  Open(levelId, std::move(keptLoader), std::move(keptMessager));
}

void ZizizuRozoEnter::Fail() {
  // Raised before the result goes out, so whatever the host does in reply already sees the game as
  // finished. Finish and Close keep the same order.
  Rocker::bfinish() = true;
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false, kFinishCode);
}

void ZizizuRozoEnter::Finish() {
  Rocker::bfinish() = true;
  MiniGameCommon::LogCall("Finish");
  FinishWith(true, false, kFinishCode);
}

void ZizizuRozoEnter::Close() {
  Rocker::bfinish() = true;
  try {
    DestroyGame();
  } catch (const std::exception& e) {
    // The game may already be gone; the close completes regardless.
    platform::Console::Info(std::string("ZizizuRozo: ") + e.what());
  }
  // Outside the try block, so the handle is emptied even when the destroy threw. A level template
  // that arrives later then finds no game.
  gameObj.Reset();
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

void ZizizuRozoEnter::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  NetSetter = std::move(setter);
  NetGetter = std::move(getter);
}

// ---- ZizizuRozoLevelEnter ----

void ZizizuRozoLevelEnter::Describe(platform::Type<ZizizuRozoLevelEnter>& type) {
  type.Field("levelId", &ZizizuRozoLevelEnter::levelId)
      .Field("parentObj", &ZizizuRozoLevelEnter::parentObj)
      .Field("gameFlag", &ZizizuRozoLevelEnter::gameFlag)
      .Method("GameSuccess", Calls(&ZizizuRozoLevelEnter::GameSuccess))
      .Method("GameFail", Calls(&ZizizuRozoLevelEnter::GameFail));
}

ZizizuRozoLevelEnter* ZizizuRozoLevelEnter::Ins() { return g_levelEntry->Get(); }

void ZizizuRozoLevelEnter::OnCreate() {
  if (!g_levelEntry->Get()) *g_levelEntry = this;
}

// A second chance to claim the slot: another entry may still have held it when this one was
// created and have been destroyed since.
void ZizizuRozoLevelEnter::OnFirstFrame() {
  if (!g_levelEntry->Get()) *g_levelEntry = this;
}

void ZizizuRozoLevelEnter::OnDestroy() {
  // Only the holder empties the slot; an old copy that dies late must not wipe out the claim of a
  // newer entry.
  if (g_levelEntry->Get() == this) g_levelEntry->Reset();
}

void ZizizuRozoLevelEnter::GameSuccess() {
  if (!gameFlag) return;
  // Cleared before the action runs, because the action calls out to the host and could lead back
  // here. GameFail shares the flag, so the first result wins: a failure reported after a success
  // is dropped.
  gameFlag = false;
  if (auto* action = btnNames.Find("Finish"); action && *action) (*action)();
}

void ZizizuRozoLevelEnter::GameFail() {
  if (!gameFlag) return;
  gameFlag = false;
  if (auto* action = btnNames.Find("Fail"); action && *action) (*action)();
  platform::Console::Info("游戏失败***");
}

void ZizizuRozoLevelEnter::LoadLevel(platform::Object& levelTemplate) {
  platform::SceneObject* parent = parentObj.Get();
  // Without a parentObj the level is placed with no parent.
  platform::SceneObject* level = Instantiate(&levelTemplate, parent ? &parent->Transform() : nullptr);
  if (!level) return;
  level->Transform().SetLocalScale({1, 1, 1});
  level->Transform().SetLocalPosition({0, 0, 0});
}

// The id and the table are stored before the level is built, so a behaviour that reports as soon
// as it is created finds its action.
void ZizizuRozoLevelEnter::Init(int level, MiniGameCommon::ActionTable actions, platform::Object& levelTemplate) {
  levelId = level;
  btnNames = std::move(actions);
  LoadLevel(levelTemplate);
}

// ---- LevelManager ----

void LevelManager::Describe(platform::Type<LevelManager>& type) {
  type.Method("ClearWeapon", Calls(&LevelManager::ClearWeapon));
}

void LevelManager::OnCreate() { GameManager::Getinstance().levelManager = this; }

void LevelManager::ClearWeapon() {
  // Index 1 exists only with at least two children; a level with one child is left as it is. The
  // child is deactivated, not destroyed.
  if (Transform().ChildCount() > 1) Transform().GetChild(1).Owner().SetActive(false);
}

}  // namespace mq::ZizizuRozo
