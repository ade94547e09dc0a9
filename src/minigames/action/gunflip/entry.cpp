/*
 * Takes the mini-game from the host's Open to its Close through two chained loads. Open requests
 * the game template, OnGameTemplate makes the root and requests the level, and OnLevelTemplate
 * hands that level to the controller on the root with a table of actions. The state becomes
 * PLAYING once the controller is set up, so a load that fails on the way never gets there. The
 * callbacks and actions hold a handle to the entry instead of a bare pointer. Reset replays Open
 * through the stored table, which rebuilds the root.
 */
#include "minigames/action/gunflip/entry.h"

#include "framework/localization/localization_mgr.h"
#include "minigames/action/gunflip/game_data.h"
#include "minigames/action/gunflip/level_controller.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/text.h"

namespace mq::ZedozeVezu {
namespace {

std::string Title(std::string_view key) { return HRX::Localization::LocalizationMgr::Get(key, {}, true); }

}  // namespace

// The result is null for a failed load too, so callers must test it. A copied scene object keeps
// its source's name.
platform::SceneObject* InstantiateLoaded(platform::Object* loaded, platform::Transform* parent) {
  if (auto* made = dynamic_cast<platform::Template*>(loaded)) return &made->Instantiate(parent);
  if (auto* object = dynamic_cast<platform::SceneObject*>(loaded)) {
    return &platform::SceneObject::Clone(*object, parent, object->Name());
  }
  return nullptr;
}

void RizudiZaruDidir::Describe(platform::Type<RizudiZaruDidir>& type) { MiniGameCommon::DescribeInstance(type); }

std::string RizudiZaruDidir::LevelPath(std::int32_t id) {
  return "raruzadevi/zedozevezu/prefab/levelcomponents/level" + std::to_string(id) + ".prefab";
}

std::string RizudiZaruDidir::FloipTitle() { return Title("MiniGame78_Text_1"); }
std::string RizudiZaruDidir::LevelTitle() { return Title("MiniGame78_Text_2"); }
std::string RizudiZaruDidir::HeadTitle() { return Title("MiniGame78_Text_3"); }
std::string RizudiZaruDidir::SuccessTitle() { return Title("MiniGame78_Text_4"); }
std::string RizudiZaruDidir::KillEnemiesAboveTitle() { return Title("MiniGame78_Text_5"); }
std::string RizudiZaruDidir::FailTitle() { return Title("MiniGame78_Text_6"); }
std::string RizudiZaruDidir::ReloadTitle() { return Title("MiniGame78_Text_7"); }
std::string RizudiZaruDidir::ShootTitle() { return Title("MiniGame78_Text_8"); }
std::string RizudiZaruDidir::ClearTitle() { return Title("MiniGame78_Text_9"); }
std::string RizudiZaruDidir::LowAmmoTitle() { return Title("MiniGame78_Text_10"); }
std::string RizudiZaruDidir::StartTip() { return Title("MiniGame78_Text_11"); }

void RizudiZaruDidir::Open(int id, Loader newLoader, Messager newMessager) {
  BeginOpen(id, std::move(newLoader), std::move(newMessager));
  const platform::Handle<RizudiZaruDidir> self(this);
  Request(kGamePath, [self](platform::Object* loaded) {
    if (RizudiZaruDidir* entry = self.Get()) entry->OnGameTemplate(loaded);
  });
}

void RizudiZaruDidir::OnGameTemplate(platform::Object* loaded) {
  // Done before the new template is checked, so after a failed load gameObj is null and no old
  // level goes on running.
  DestroyRoot();
  platform::SceneObject* root = InstantiateLoaded(loaded, nullptr);
  if (!root) {
    platform::Console::Error(std::string("ZedozeVezu: no game template at ") + kGamePath);
    return;
  }
  root->Transform().SetLocalPosition({0, 0, 0});
  // Stored before the level number is checked, so that Close or the next Open can destroy this
  // root even when the level is refused.
  gameObj = root;
  if (!GameData::Row(levelId)) {
    // Only 48 levels exist; the host must pass one of them. The entry stays LOADING.
    platform::Console::Error("ZedozeVezu: there is no level " + std::to_string(levelId) + " (levels are 1 to 48)");
    return;
  }
  const platform::Handle<RizudiZaruDidir> self(this);
  Request(LevelPath(levelId), [self](platform::Object* level) {
    if (RizudiZaruDidir* entry = self.Get()) entry->OnLevelTemplate(level);
  });
}

void RizudiZaruDidir::OnLevelTemplate(platform::Object* loaded) {
  // Looked up afresh, because Close may have destroyed the root while the level was loading.
  auto* controller = gameObj ? gameObj->GetComponent<VavoreDaviZizuvAzezo>() : nullptr;
  if (!loaded || !controller) {
    platform::Console::Error("ZedozeVezu: no level template at " + LevelPath(levelId));
    return;
  }
  const platform::Handle<RizudiZaruDidir> self(this);
  // Turns a member function into an action that does nothing once the entry is gone. "Open" and
  // "State" are written out because they need arguments or a return value handled.
  auto call = [self](void (RizudiZaruDidir::*op)()) {
    return [self, op] {
      if (RizudiZaruDidir* entry = self.Get()) (entry->*op)();
    };
  };
  MiniGameCommon::ActionTable table;
  table.Set("Open", [self] {
    RizudiZaruDidir* entry = self.Get();
    // Open takes its parameters by value, so the stored loader and messager are copied and remain
    // usable for the next replay.
    if (entry) entry->Open(entry->levelId, entry->loader, entry->messager);
  });
  table.Set("State", [self] {
    if (RizudiZaruDidir* entry = self.Get())
      platform::Console::Info(std::string(MiniGameCommon::StateName(entry->state)));
  });
  table.Set("Reset", call(&RizudiZaruDidir::Reset));
  table.Set("Pause", call(&RizudiZaruDidir::Pause));
  table.Set("Fail", call(&RizudiZaruDidir::Fail));
  table.Set("Suspend", call(&RizudiZaruDidir::Suspend));
  table.Set("Finish", call(&RizudiZaruDidir::Finish));
  table.Set("Close", call(&RizudiZaruDidir::Close));
  // Copied before the move two statements down; in the other order Reset could be left with an
  // emptied table and no "Open" to find.
  btnLables = table;
  controller->Init(levelId, std::move(table), loaded, loader);
  state = GAME_STATE::PLAYING;
  platform::SceneObject::MarkPersistent(*gameObj);
  RefHotUtil::HiddenCloudEffectByMiniGame();
}

void RizudiZaruDidir::DestroyRoot() {
  // Destroying marks the root and ends its behaviours now (the level tear-down restores the physics settings), so
  // the new root's controller saves the settings as they were before the old level.
  if (platform::SceneObject* root = gameObj.Get()) platform::SceneObject::Destroy(root);
  // With the handle cleared, a second call finds no root and does nothing.
  gameObj.Reset();
}

// Reopens the same level with the same loader and messager. Before a first level has been set up
// the table holds no "Open", so nothing is reloaded.
void RizudiZaruDidir::Reset() {
  MiniGameCommon::LogCall("Reset");
  state = GAME_STATE::PLAYING;
  if (auto* open = btnLables.Find("Open")) (*open)();
}

// Differs from Finish in the first flag alone: false reports a loss, true a win.
void RizudiZaruDidir::Fail() {
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false);
}

void RizudiZaruDidir::Finish() {
  MiniGameCommon::LogCall("Finish");
  FinishWith(true, false);
}

void RizudiZaruDidir::Close() {
  // A standard exception thrown during tear-down is logged and dropped, so that CloseWith still
  // runs and the host is not left with a half-closed game.
  try {
    DestroyRoot();
  } catch (const std::exception& error) {
    platform::Console::Info(std::string("ZedozeVezu: closing: ") + error.what());
  }
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

void RizudiZaruDidir::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  netSetter = std::move(setter);
  netGetter = std::move(getter);
}

// The type comes from a described field and may hold a number outside the enum; such a value
// passes the switch and gives an empty string.
std::string TextType::GetText() const {
  switch (type) {
    case TipType::LevelTitle:
      return RizudiZaruDidir::LevelTitle();
    case TipType::ReloadTitle:
      return RizudiZaruDidir::ReloadTitle();
    case TipType::FloipTitle:
      return RizudiZaruDidir::FloipTitle();
    case TipType::ShootTitle:
      return RizudiZaruDidir::ShootTitle();
    case TipType::ClearTitle:
      return RizudiZaruDidir::ClearTitle();
    case TipType::LowAmmoTitle:
      return RizudiZaruDidir::LowAmmoTitle();
    case TipType::StartTip:
      return RizudiZaruDidir::StartTip();
  }
  return {};
}

// Prefers the UI text and falls back to the text mesh. The title is written once, so a later
// change of language does not reach a label already shown.
void TextType::OnFirstFrame() {
  if (auto* text = GetComponent<platform::Text>()) {
    text->SetText(GetText());
  } else if (auto* mesh = GetComponent<platform::TextMesh>()) {
    mesh->text = GetText();
  }
}

HRX_REGISTER(RizudiZaruDidir);
HRX_REGISTER(TextType);

}  // namespace mq::ZedozeVezu
