/*
 * Drives the game from the host's Open to its Close. Open requests the two templates one after the
 * other; each answer lands in OnLoaded, which caches it and asks for the next. After the last one
 * the scene is built, the level is initialised and GameMgr starts the round. ExitGame undoes this
 * by emptying the cache and destroying the scene, and Reset is ExitGame followed by a fresh Open.
 */
#include "minigames/puzzle/vezozired/vezozired_enter.h"

#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/vezozired/engine_extension.h"
#include "minigames/puzzle/vezozired/game_mgr.h"
#include "minigames/puzzle/vezozired/level_data.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_utils.h"

namespace mq::VezOzired {
namespace {

struct Cache {
  // Holds handles, so an entry can outlive its asset; LoadObject treats such an entry as missing.
  std::map<std::string, platform::Handle<platform::Object>, std::less<>> LoadedObject;
};
platform::RunLocal<Cache> g_cache;
platform::RunLocal<platform::Handle<UIPanel>> g_panel;

// Changes ASCII letters only and leaves other bytes as they are, so the result does not depend on
// the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string BundleLoader::PrefabPath(std::string_view name) { return "Prefab/" + std::string(name) + ".prefab"; }

// PrefabPath("GameRoot") gives "Prefab/GameRoot.prefab", which becomes
// "raruzadevi/vezozired/prefab/gameroot.prefab" here. Storing and loading both go through this
// function, so their keys match whatever the case of the name.
std::string BundleLoader::FullPath(std::string_view name) {
  return "raruzadevi/" + std::string(mProName) + "/" + Lower(name);
}

void BundleLoader::AddLoadedObject(std::string_view name, platform::Object* asset) {
  g_cache->LoadedObject.try_emplace(FullPath(name), platform::Handle<platform::Object>(asset));
}

platform::Object* BundleLoader::LoadObject(const std::string& fullPath) {
  auto it = g_cache->LoadedObject.find(fullPath);
  platform::Object* asset = it == g_cache->LoadedObject.end() ? nullptr : it->second.Get();
  if (!asset) platform::Console::Info("not use cache " + fullPath);
  return asset;
}

platform::SceneObject* BundleLoader::LoadPrefab(std::string_view name, bool isPrefab) {
  platform::Object* asset = LoadObject(FullPath(isPrefab ? PrefabPath(name) : std::string(name)));
  // A cached asset that is not an object template counts as a failure, just like a missing one.
  platform::SceneObject* made = IsObjectTemplate(asset) ? InstantiateObject(asset, nullptr) : nullptr;
  if (!made) platform::Console::Error("LoadPrefab " + std::string(name) + " failed");
  return made;
}

void BundleLoader::Clear() { g_cache->LoadedObject.clear(); }
std::size_t BundleLoader::Count() { return g_cache->LoadedObject.size(); }

void VezOziredEnter::Describe(platform::Type<VezOziredEnter>& type) { MiniGameCommon::DescribeInstance(type); }

void VezOziredEnter::Open(int level, Loader newLoader, Messager newMessager) {
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  // Each Open starts its own list, so a Reset in the middle of a load asks for the two templates once more only.
  mLoadManifeset = {BundleLoader::PrefabPath("GameRoot"), BundleLoader::PrefabPath("UI")};
  mLoadIndex = 0;
  mLoadStep = LoadStep::Static;
  // Comes last, so that a loader answering within the call finds the list, index and step already
  // set.
  RequestNext();
}

void VezOziredEnter::RequestNext() {
  // The answer may come later, so the callback holds a handle and does nothing if the entry is
  // gone.
  platform::Handle<VezOziredEnter> self(this);
  Request(BundleLoader::FullPath(mLoadManifeset[static_cast<std::size_t>(mLoadIndex)]),
          [self](platform::Object* asset) {
            if (VezOziredEnter* entry = self.Get()) entry->OnLoaded(asset);
          });
}

void VezOziredEnter::OnLoaded(platform::Object* asset) {
  // Drops an answer that arrives when no request of the list is open; the index below would
  // otherwise run past the end.
  if (mLoadIndex >= static_cast<int>(mLoadManifeset.size())) return;
  BundleLoader::AddLoadedObject(mLoadManifeset[static_cast<std::size_t>(mLoadIndex)], asset);
  ++mLoadIndex;
  if (mLoadIndex < static_cast<int>(mLoadManifeset.size())) {
    RequestNext();
    return;
  }
  if (mLoadStep == LoadStep::Static) {
    if (!BuildStaticAssets()) return;
    mLoadStep = LoadStep::Dynamic;
    // Runs before EnterGame, so the level is initialised by the time GameMgr starts the round.
    LevelMgr::Instance().Init(levelId);
  }
  EnterGame();
}

bool VezOziredEnter::BuildStaticAssets() {
  platform::SceneObject* root = BundleLoader::LoadPrefab("GameRoot", true);
  // The UI is tried only once the root exists, so a failure leaves at most the root to destroy.
  platform::SceneObject* ui = root ? BundleLoader::LoadPrefab("UI", true) : nullptr;
  if (!root || !ui) {
    // Without both templates there is no game to show: the entry stays LOADING and the host decides.
    platform::Console::Error("VezOzired: the game cannot be built without its root and UI templates");
    platform::SceneObject::Destroy(root);
    return false;
  }
  ui->Transform().SetParent(&root->Transform(), false);
  platform::SceneObject::MarkPersistent(*root);
  // The handles are stored only after both objects exist, so a failed build gives ExitGame nothing
  // new to destroy.
  mGameRootObj = root;
  mLvUIObj = ui;
  return true;
}

void VezOziredEnter::EnterGame() {
  state = GAME_STATE::PLAYING;
  mLoadStep = LoadStep::Static;
  GameMgr::Instance().Init();
  RefHotUtil::HiddenCloudEffectByMiniGame();
}

void VezOziredEnter::ExitGame() {
  BundleLoader::Clear();
  // GameMgr cleans up while the root and UI handles are still set; they are destroyed and reset
  // afterwards.
  GameMgr::Instance().CleanGameObj();
  // Destroying marks the objects and ends their behaviours now, so a new root made in this frame finds none of
  // theirs; the memory goes at the end of the frame, which keeps a calling behaviour of the old root valid.
  platform::SceneObject::Destroy(mLvUIObj.Get());
  platform::SceneObject::Destroy(mGameRootObj.Get());
  mLvUIObj.Reset();
  mGameRootObj.Reset();
}

void VezOziredEnter::Reset() {
  ExitGame();
  MiniGameCommon::LogCall("Reset");
  // Copies are moved into Open, so the entry's own loader and messager are not emptied while they
  // are being passed on.
  Loader keptLoader = loader;
  Messager keptMessager = messager;
  Open(levelId, std::move(keptLoader), std::move(keptMessager));
  state = GAME_STATE::PLAYING;
}

void VezOziredEnter::Fail() {
  // A loss is ignored once the state is FINISH. Otherwise the round is put into Over before the
  // result is reported, whoever called Fail.
  if (state == GAME_STATE::FINISH) return;
  GameMgr& game = GameMgr::Instance();
  if (game.CurGameState != EGameState::Over) game.CurGameState = EGameState::Over;
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, true);
}

void VezOziredEnter::Finish() {
  MiniGameCommon::LogCall("Finish");
  FinishWith(true, false);
}

void VezOziredEnter::Close() {
  MiniGameCommon::LogCall("Close");
  // Runs before ExitGame, while the scene still exists.
  CloseWith();
  ExitGame();
}

void VezOziredEnter::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  NetSetter = std::move(setter);
  NetGetter = std::move(getter);
}

UIPanel* UIPanel::Instance() { return g_panel->Get(); }

void UIPanel::OnCreate() { *g_panel = this; }

// The label waits for the first frame because the UI is instantiated before OnLoaded initialises
// LevelMgr; reading the level at creation could show the previous one.
void UIPanel::OnFirstFrame() {
  if (mTxtLv) mTxtLv->text = std::to_string(LevelMgr::Instance().levelId);
}

void UIPanel::OnDestroy() {
  // Leaves the slot alone if a newer panel has already taken it.
  if (g_panel->Get() == this) g_panel->Reset();
}

HRX_REGISTER(VezOziredEnter);
HRX_REGISTER(UIPanel);

}  // namespace mq::VezOzired
