/*
 * Opens the game for the host and hands its results back. Open chains two loads, first the game
 * template and then the level file, each continuing in its own callback; the second callback
 * builds the action table and starts the level with it. Results come back through that table to
 * Finish, while Reset runs the table's Open action and Close destroys the game object before
 * finishing the close.
 */
#include "minigames/arcade/ridodevod/ridodevod_enter.h"

#include <memory>

#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/level_file.h"
#include "minigames/base/text_id_labels.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/assets/asset.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::RidoDevod {
namespace {

constexpr const char* kOpenControl = "Open";

platform::RunLocal<std::unique_ptr<RidoDevodEnter>> g_entry;

// An instance of a loaded template (or a copy of a loaded scene object); null for anything else.
platform::SceneObject* Instantiate(platform::Object* loaded) {
  if (const auto* made = dynamic_cast<const platform::Template*>(loaded)) return &made->Instantiate(nullptr);
  if (const auto* object = dynamic_cast<const platform::SceneObject*>(loaded)) {
    return &platform::SceneObject::Clone(*object, nullptr, object->Name());
  }
  return nullptr;
}

}  // namespace

HRX_REGISTER(RidoDevodEnter);

void RidoDevodEnter::Describe(platform::Type<RidoDevodEnter>& type) {
  type.Field("gameType", &RidoDevodEnter::gameType)
      .Field("gameObj", &RidoDevodEnter::gameObj)
      .StaticProperty("Instance", [] { return platform::Value(RidoDevodEnter::Instance().Id()); })
      .StaticProperty("bgmVolumn", [] { return platform::Value(RidoDevodEnter::bgmVolumn); })
      .StaticProperty("LevelTitle", [] { return platform::Value(RidoDevodEnter::LevelTitle); })
      .StaticProperty("StartTip", [] { return platform::Value(RidoDevodEnter::StartTip); });
}

// Creates the entry on the first call and keeps ownership; callers get a reference and must not
// delete it.
RidoDevodEnter& RidoDevodEnter::Instance() {
  auto& entry = *g_entry;
  if (!entry) entry = std::make_unique<RidoDevodEnter>();
  return *entry;
}

void RidoDevodEnter::Open(int level, Loader newLoader, Messager newMessager) {
  // The numbered messages mark progress through the opening steps, although they are logged as
  // errors.
  platform::Console::Error("RidoDevodEnter 1");
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  // The load may finish after this entry is gone, so the callback holds a handle and checks it
  // instead of keeping `this`.
  const platform::Handle<RidoDevodEnter> self(this);
  Request(kGamePath, [self](platform::Object* loaded) {
    if (RidoDevodEnter* entry = self.Get()) entry->OnGameTemplate(loaded);
  });
}

void RidoDevodEnter::OnGameTemplate(platform::Object* loaded) {
  // Nothing to instantiate: the game stays loading rather than building on nothing.
  if (dynamic_cast<const platform::Template*>(loaded) == nullptr &&
      dynamic_cast<const platform::SceneObject*>(loaded) == nullptr) {
    platform::Console::Error(std::string("RidoDevod: no game template at ") + kGamePath);
    return;
  }
  // Done only after the new template proved usable, so a failed load leaves the old game standing.
  // It must be immediate: the level entry's slot stays with the first live entry, and the old
  // entry's OnDestroy has to restore the frame rate before the new one records it.
  if (platform::SceneObject* old = gameObj.Get()) platform::SceneObject::DestroyImmediate(old);
  platform::Console::Error("RidoDevodEnter 2");
  // Not null here, since the check above let through only the two kinds Instantiate can handle.
  platform::SceneObject* game = Instantiate(loaded);
  game->Transform().SetLocalPosition({0, 0, 0});
  gameObj = game;
  const platform::Handle<RidoDevodEnter> self(this);
  Request(LevelFilePath(levelId), [self](platform::Object* file) {
    if (RidoDevodEnter* entry = self.Get()) entry->OnLevelFile(file);
  });
}

void RidoDevodEnter::OnLevelFile(platform::Object* loaded) {
  platform::Console::Error("RidoDevodEnter 3");
  // Looked up again because the game may have been destroyed while the level file was loading.
  platform::SceneObject* game = gameObj.Get();
  auto* levelEntry = game ? game->GetComponent<RidoDevodLevelEnter>() : nullptr;
  if (levelEntry == nullptr) {
    platform::Console::Error("RidoDevod: the game template holds no level entry");
    return;
  }
  const platform::Handle<RidoDevodEnter> self(this);
  // Built before Init, which takes its own copy; the level later looks up its result actions there
  // by name.
  btnLables = MakeActionTable("Finish", [self] {
    if (RidoDevodEnter* entry = self.Get()) entry->Finish();
  });
  TinyStaticData::TinyLang::Init();
  platform::Console::Error("RidoDevodEnter 4");
  // The result is only logged, and the level starts without waiting for it.
  Request(TinyStaticData::TinyLang::GetAbPath("ridodevod"), [](platform::Object* lang) {
    platform::Console::Warning(lang ? "RidoDevod language file " + lang->Name() : std::string("null"));
    if (dynamic_cast<const platform::TextAsset*>(lang) != nullptr) platform::Console::Error("RidoDevodEnter 5");
  });
  platform::Console::Error("RidoDevodEnter 6");
  RefHotUtil::HiddenCloudEffectByMiniGame();
  // `loaded` may be null or no text at all; Init then starts the level without reading any rings.
  levelEntry->Init(levelId, btnLables, loaded);
  state = GAME_STATE::PLAYING;
  platform::SceneObject::MarkPersistent(*game);
}

void RidoDevodEnter::Reset() {
  MiniGameCommon::LogCall("Reset");
  // The table is a copy: opening again replaces it while its action runs.
  const MiniGameCommon::ActionTable controls = btnLables;
  const auto* open = controls.Find(kOpenControl);
  // With no Open action the call ends here and the state stays as it was.
  if (open == nullptr || !*open) return;
  // Set before the action runs, so that any state the action sets itself is the one that stands.
  state = GAME_STATE::PLAYING;
  (*open)();
}

void RidoDevodEnter::Fail() {
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false);
}

// The first flag tells the outcomes apart: true here, false from Fail.
void RidoDevodEnter::Finish() { FinishWith(true, false); }

void RidoDevodEnter::Close() {
  try {
    platform::SceneObject::DestroyImmediate(gameObj.Get());
  } catch (const std::exception& e) {
    // The game may already be gone; the close completes regardless.
    platform::Console::Info(std::string("RidoDevod: ") + e.what());
  }
  // Cleared before CloseWith, so nothing run from there finds the old game through this handle.
  gameObj.Reset();
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

void RidoDevodEnter::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  NetSetter = std::move(setter);
  NetGetter = std::move(getter);
}

}  // namespace mq::RidoDevod
