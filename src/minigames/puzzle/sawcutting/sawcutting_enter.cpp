/*
 * Takes the game through opening, replay, result and closing. Opening is a chain of two loads
 * followed by the manager's SetInitStatus, and the state becomes PLAYING only when the manager
 * calls back. The callbacks hold a handle to the entry and do nothing once it is gone.
 */
#include "minigames/puzzle/sawcutting/sawcutting_enter.h"

#include "minigames/base/text_id_labels.h"
#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/sawcutting/game_mgr.h"
#include "minigames/puzzle/sawcutting/physics_setting.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"

namespace mq::VezevAziririve {

HRX_REGISTER(LevelEnter);

// Steps 1 to 4 mark how far an opening came: a log that stops at 2 means the root template was not
// instantiated.
void LogProgress(std::string_view where, int step) {
  platform::Console::Error("VezevAziririve " + std::string(where) + " progress " + std::to_string(step));
}

void VezevAziririveEnter::Describe(platform::Type<VezevAziririveEnter>& type) {
  MiniGameCommon::DescribeInstance(type);
}

void VezevAziririveEnter::Load(const std::string& path, std::function<void(platform::Object* loaded)> completion) {
  Request(path, std::move(completion));
}

void VezevAziririveEnter::Open(int level, Loader newLoader, Messager newMessager) {
  PhysicsSetting::Init();
  // The level is taken when the root arrives; until then the last Open's level stays.
  const std::int32_t kept = levelId;
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  levelId = kept;
  TinyStaticData::TinyLang::Init();
  LogProgress("Open", 1);
  platform::Handle<VezevAziririveEnter> self(this);
  // The loaded object is ignored, so the root is requested after this load completes even if it
  // brought nothing.
  Load(TinyStaticData::TinyLang::GetAbPath(kGameName), [self, level](platform::Object*) {
    VezevAziririveEnter* entry = self.Get();
    if (!entry) return;
    LogProgress("Open", 2);
    entry->Load(kRootPath, [self, level](platform::Object* loaded) {
      VezevAziririveEnter* again = self.Get();
      if (!again) return;
      // Set before the root is made, so code that runs during instantiation already sees the new
      // level.
      again->levelId = level;
      again->OnRootLoaded(loaded);
    });
  });
}

void VezevAziririveEnter::OnRootLoaded(platform::Object* loaded) {
  // The cast gives null both for a failed load and for an object of another type, so one check
  // covers both.
  auto* prefab = dynamic_cast<platform::Template*>(loaded);
  if (!prefab) {
    platform::Console::Error("VezevAziririve: the root template " + std::string(kRootPath) + " did not load");
    return;
  }
  gameObj = loaded;
  platform::SceneObject& root = prefab->Instantiate(nullptr);
  m_gameMgr = root;
  LogProgress("Open", 3);
  GameMgr* manager = GameMgr::Instance();
  if (!manager) {
    platform::Console::Error("VezevAziririve: the root template has no root manager");
    return;
  }
  platform::Handle<VezevAziririveEnter> self(this);
  manager->SetInitStatus(
      [self] {
        VezevAziririveEnter* entry = self.Get();
        if (!entry) return;
        LogProgress("Open", 4);
        entry->state = GAME_STATE::PLAYING;
        RefHotUtil::HiddenCloudEffectByMiniGame();
      },
      false);
}

// Stops a pending success and clears the level before building it again. A finished level stays in
// FINISH until the callback, so Success and Fail are ignored during the rebuild.
void VezevAziririveEnter::Reset() {
  MiniGameCommon::LogCall("Reset");
  GameMgr* manager = GameMgr::Instance();
  if (!manager) return;
  manager->StopSuccess();
  manager->ResetGame();
  platform::Handle<VezevAziririveEnter> self(this);
  manager->SetInitStatus(
      [self] {
        if (VezevAziririveEnter* entry = self.Get()) entry->state = GAME_STATE::PLAYING;
      },
      true);
}

void VezevAziririveEnter::Success() {
  // A level that is already finished sends no second result; Fail has the same check.
  if (state == GAME_STATE::FINISH) return;
  MiniGameCommon::LogCall("Success");
  FinishWith(true, false);
  if (GameMgr* manager = GameMgr::Instance()) manager->StopSuccess();
}

void VezevAziririveEnter::Fail() {
  if (state == GAME_STATE::FINISH) return;
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false);
  if (GameMgr* manager = GameMgr::Instance()) {
    manager->StopSuccess();
    manager->StopGame();
  }
}

void VezevAziririveEnter::Close() {
  // An exception while destroying the root is only logged, so the rest of the closing still runs,
  // including the return of the physics settings in ExitGame.
  try {
    if (platform::SceneObject* root = m_gameMgr.Get()) platform::SceneObject::Destroy(root);
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("VezevAziririve: destroying the root: ") + e.what());
  }
  m_gameMgr.Reset();
  MiniGameCommon::LogCall("Close");
  CloseWith();
  ExitGame();
}

void VezevAziririveEnter::ExitGame() { PhysicsSetting::Reset(); }

void VezevAziririveEnter::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  NetSetter = std::move(setter);
  NetGetter = std::move(getter);
}

HRX_REGISTER(VezevAziririveEnter);

}  // namespace mq::VezevAziririve
