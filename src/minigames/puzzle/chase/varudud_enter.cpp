/*
 * Runs one chase level at a time, each loaded from a template of its own. Open requests the
 * template, and OnLoaded swaps the old level for the new one and hands its LevelEnter the level
 * number and the host's actions. LevelEnter passes the number to the GameManagerView, which
 * remakes its turn driver, and the actions to the panel, which hooks them to the end of the level.
 * Each frame the view advances the driver and then draws the board, adding the end animations
 * itself. An ending travels from the driver through the view's callback lists and the panel's
 * table back to the entry's Success or Fail.
 */
#include "minigames/puzzle/chase/varudud_enter.h"

#include <algorithm>

#include "framework/localization/localization_mgr.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_source.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"

namespace mq::VaRudUd {
namespace {

constexpr const char* kTemplateFolder = "raruzadevi/varudud/prefab/levelcomponents/level";
constexpr float kFailRise = 60;
constexpr float kFailTop = 1000;  // anchored Y the escaping thief runs off to

struct Scene {
  platform::Handle<GameManagerView> manager;
  platform::Handle<MusicManager> music;
  platform::Handle<platform::SceneObject> shouzhi;
};
// The current level's objects, filled in by their OnCreate, so code without a pointer to them can
// reach them; a slot may be empty and has to be checked.
platform::RunLocal<Scene> g_scene;

// A name that is not in the table, or one with an empty action, is passed over silently.
void Invoke(const MiniGameCommon::ActionTable& table, const std::string& name) {
  if (const auto* action = table.Find(name); action && *action) (*action)();
}

// 0 to 1 across [start, start + length].
float Phase(double t, double start, double length) {
  // With start 2 and length 0.5, t = 2.25 gives 0.5; earlier times give 0 and later ones 1. The
  // length must not be zero.
  return static_cast<float>(std::clamp((t - start) / length, 0.0, 1.0));
}

}  // namespace

void VaRudUdEnter::Describe(platform::Type<VaRudUdEnter>& type) { MiniGameCommon::DescribeInstance(type); }

// Level 12 gives the folder prefix followed by "12.prefab"; the number is not padded.
std::string VaRudUdEnter::TemplatePath(std::int32_t levelId) {
  return kTemplateFolder + std::to_string(levelId) + ".prefab";
}

void VaRudUdEnter::Open(int level, Loader newLoader, Messager newMessager) {
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  // The answer may come after the entry is gone, so the callback holds a handle and checks it.
  platform::Handle<VaRudUdEnter> self(this);
  Request(TemplatePath(level), [self](platform::Object* loaded) {
    if (VaRudUdEnter* entry = self.Get()) entry->OnLoaded(loaded);
  });
}

// Each action looks the entry up when it is called, so a copy of the table that outlives the entry
// does nothing. "Open" and "Reset" share one action, which loads the current level again from its
// template.
MiniGameCommon::ActionTable VaRudUdEnter::MakeTable() {
  platform::Handle<VaRudUdEnter> self(this);
  auto call = [self](void (VaRudUdEnter::*op)()) {
    return [self, op] {
      if (VaRudUdEnter* entry = self.Get()) (entry->*op)();
    };
  };
  auto reopen = [self] {
    VaRudUdEnter* entry = self.Get();
    if (!entry) return;
    // Open takes both by value and moves them on, so it is given copies and the entry's own are
    // not emptied.
    Loader l = entry->loader;
    Messager m = entry->messager;
    entry->Open(entry->levelId, std::move(l), std::move(m));
  };
  MiniGameCommon::ActionTable table;
  table.Add("Open", reopen);
  table.Add("State", [self] {
    if (VaRudUdEnter* entry = self.Get()) platform::Console::Info(MiniGameCommon::StateName(entry->state));
  });
  table.Add("Reset", reopen);
  table.Add("Pause", call(&VaRudUdEnter::Pause));
  table.Add("Fail", call(&VaRudUdEnter::Fail));
  table.Add("Suspend", call(&VaRudUdEnter::Suspend));
  table.Add("Close", call(&VaRudUdEnter::Close));
  table.Add("Success", call(&VaRudUdEnter::Success));
  return table;
}

void VaRudUdEnter::OnLoaded(platform::Object* loaded) {
  auto* prefab = dynamic_cast<platform::Template*>(loaded);
  // A failed load returns before anything is touched: the previous level, its table and the state
  // stay as they were.
  if (!prefab) {
    platform::Console::Error("VaRudUd: the level template " + TemplatePath(levelId) + " did not load");
    return;
  }
  if (platform::SceneObject* old = gameObj.Get()) platform::SceneObject::DestroyImmediate(old);
  // Cleared before Instantiate, since the flag is static and would otherwise carry the last
  // level's ending into the new one.
  GameManagerView::isGameOver = false;
  platform::SceneObject& root = prefab->Instantiate(nullptr);
  gameObj = &root;
  btnLable = MakeTable();
  if (auto* enter = root.GetComponentInChildren<LevelEnter>(true)) enter->Init(levelId, btnLable);
  state = GAME_STATE::PLAYING;
}

bool VaRudUdEnter::IsCarEnable() {
  MiniGameCommon::LogCall("IsCarEnable");
  return false;
}

void VaRudUdEnter::Reset() {
  // Once the driver reports a failure this does nothing. The table's own "Reset" goes straight to
  // the reload and does not pass this check.
  if (GameManagerView* manager = GameManagerView::Instance(); manager && manager->isFail()) return;
  // This does not recurse: the table's "Reset" is the reload action made in MakeTable, not this
  // method.
  Invoke(btnLable, "Reset");
  MiniGameCommon::LogCall("Reset");
  state = GAME_STATE::PLAYING;
  // Looked up again: a loader that answers at once has already replaced the level, and its driver with it.
  if (GameManagerView* manager = GameManagerView::Instance(); manager && manager->logic()) {
    manager->logic()->isFail = false;
  }
}

void VaRudUdEnter::Fail() {
  GameManagerView* manager = GameManagerView::Instance();
  if (manager && manager->isFail()) return;
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false);
}

void VaRudUdEnter::Success() {
  MiniGameCommon::LogCall("Success");
  FinishWith(true, false);
}

void VaRudUdEnter::Close() {
  if (platform::SceneObject* root = gameObj.Get()) platform::SceneObject::Destroy(root);
  // Emptied at once, so a second Close or a later OnLoaded finds no old root to destroy.
  gameObj.Reset();
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

void LevelEnter::Describe(platform::Type<LevelEnter>& type) {
  type.Field("GamePanel", &LevelEnter::GamePanel).Field("shouzhiObj", &LevelEnter::shouzhiObj);
}

platform::SceneObject* LevelEnter::shouzhi() { return g_scene->shouzhi.Get(); }

void LevelEnter::OnCreate() {
  g_scene->shouzhi = shouzhiObj;
  platform::SceneObject::MarkPersistent(Owner());
}

// The driver is remade before the panel adds its callbacks. Those go into the view's lists and not
// into the driver, so a later SetLevel does not lose them. The hint is shown again here, and the
// board's touched hook hides it.
void LevelEnter::Init(std::int32_t levelId, const MiniGameCommon::ActionTable& table) {
  level = levelId;
  // The driver was made with the level while the template was instantiated, before this level was known.
  if (GameManagerView* manager = GameManagerView::Instance()) manager->SetLevel(levelId);
  if (VaRudUd::GamePanel* panel = GamePanel.Get()) panel->Init(levelId, table);
  if (platform::SceneObject* hint = shouzhi()) hint->SetActive(true);
}

void GamePanel::Init(std::int32_t levelId, const MiniGameCommon::ActionTable& table) {
  if (platform::Text* text = txtLevel.Get()) {
    text->Owner().SetActive(false);
    text->text = VaRudUdEnter::Instance().strLevel() + std::to_string(levelId);
  }
  if (platform::Transform* title = Owner().Transform().Find("txtTitle")) {
    if (auto* text = title->Owner().GetComponent<platform::Text>()) {
      text->text = HRX::Localization::LocalizationMgr::Get("MiniGame4_Text_13");
    }
  }
  // Without a driver the texts are still set, but no end-of-level action is hooked up.
  GameManagerView* manager = GameManagerView::Instance();
  if (!manager) return;
  platform::Handle<VaRudUd::GamePanel> self(this);
  MiniGameCommon::ActionTable kept = table;
  manager->failCallBack.push_back([self, kept] {
    // The action runs first and may close the level, so the panel is looked up only afterwards.
    Invoke(kept, "Fail");
    if (VaRudUd::GamePanel* panel = self.Get()) panel->SetHide();
  });
  manager->successCallBack.push_back([self, kept] {
    Invoke(kept, "Success");
    if (VaRudUd::GamePanel* panel = self.Get()) panel->SetHide();
  });
}

// The panel stays visible; it only stops catching taps. A group found in the parents is changed
// for everything under it, and one is added here only when none is found.
void GamePanel::SetHide() {
  auto* group = Owner().GetComponentInParent<platform::CanvasGroup>();
  if (!group) group = &Owner().AddComponent<platform::CanvasGroup>();
  group->blocksRaycasts = false;
}

void GameManagerView::Describe(platform::Type<GameManagerView>& type) {
  type.Field("board", &GameManagerView::board)
      .Field("UICamera", &GameManagerView::UICamera)
      .Field("hideTheif", &GameManagerView::hideTheif)
      .Field("sprites", &GameManagerView::sprites);
}

GameManagerView* GameManagerView::Instance() { return g_scene->manager.Get(); }

void GameManagerView::OnCreate() {
  g_scene->manager = this;
  platform::SceneObject* boardObject = board.Get();
  // Without a board, scene_ and logic_ stay null, and SetLevel, OnFrame and Show then return
  // early.
  if (!boardObject) {
    platform::Console::Error("VaRudUd: the level has no board");
    return;
  }
  scene_ = std::make_unique<ChaseBoard::BoardScene<ChaseBoard::RudUdRules>>(
      static_cast<std::uint64_t>(platform::Time::RealSinceStartup() * 1e6) ^ 0x5EEDu);
  scene_->Build(*boardObject, UICamera.Get(), *this);
  Board& b = scene_->board;
  // The sound and log hooks have to be set before MakeLogic, which copies them into the driver.
  b.hooks.touched = [] {
    if (platform::SceneObject* hint = LevelEnter::shouzhi()) hint->SetActive(false);
  };
  b.hooks.playSound = [](int sound) {
    if (MusicManager* music = MusicManager::instance()) music->PlayMusic(sound);
  };
  b.hooks.log = [](const std::string& text) { platform::Console::Info(text); };
  MakeLogic(LevelEnter::level);
}

void GameManagerView::SetLevel(std::int32_t level) {
  if (scene_) MakeLogic(level);
}

void GameManagerView::MakeLogic(std::int32_t level) {
  Board& b = scene_->board;
  // The new driver is constructed on the shared board while the old one still exists; the old one
  // is destroyed only by the assignment.
  logic_ = std::make_unique<GameManager>(b, level);
  platform::Handle<GameManagerView> self(this);
  // A chosen officer shows it through the bool "isChoose" of its animator.
  b.hooks.selectionFeedback = [self](Board::PlayerController& piece, bool selected) {
    GameManagerView* view = self.Get();
    platform::SceneObject* object = view ? view->scene_->ObjectOf(&piece) : nullptr;
    if (!object) return;
    if (auto* animator = object->GetComponent<platform::Animator>()) animator->SetBool("isChoose", selected);
  };
  logic_->playSound = b.hooks.playSound;
  logic_->log = b.hooks.log;
  logic_->successCallBack = [self] {
    GameManagerView* view = self.Get();
    if (!view) return;
    isGameOver = true;
    // Starts the officers' hop in Show, which works from this time alone.
    view->hopStart_ = platform::Time::SinceStart();
    // Copied: an action may end the level and this list with it.
    const auto calls = view->successCallBack;
    for (const auto& call : calls) call();
  };
  logic_->failStarted = [self] {
    // Only starts the thief's escape animation; the fail callbacks are run separately, by
    // failCallBack below.
    if (GameManagerView* view = self.Get()) view->failStart_ = platform::Time::SinceStart();
  };
  logic_->failCallBack = [self] {
    GameManagerView* view = self.Get();
    if (!view) return;
    const auto calls = view->failCallBack;
    for (const auto& call : calls) call();
  };
}

void GameManagerView::OnFirstFrame() { Show(); }

void GameManagerView::OnFrame() {
  if (!logic_) return;
  logic_->Update(platform::Time::Delta());
  // The flag is only ever raised here; OnLoaded lowers it for the next level.
  if (scene_->board.isGameOver) isGameOver = true;
  Show();
}

void GameManagerView::Show() {
  if (!scene_) return;
  // Drawn first, so that the offsets and visibility set below have the last word in the frame.
  scene_->Show(sprites);
  Board& b = scene_->board;
  const double now = platform::Time::SinceStart();
  if (hopStart_ >= 0) {
    const double up = hopStart_ + kHopDelay;
    // The second phase is subtracted from the first, so y climbs to kHopHeight, returns to 0 and
    // stays there. It is added to the piece's own position each frame and never accumulates.
    const float y = kHopHeight * (Phase(now, up, kHopRise) - Phase(now, up + kHopRise, kHopFall));
    for (auto& [piece, object] : scene_->police()) {
      if (platform::SceneObject* o = object.Get()) {
        if (auto* ui = dynamic_cast<platform::UiRect*>(&o->Transform())) {
          ui->SetAnchoredPosition(piece->anchoredPosition + platform::Vector2{0, y});
        }
      }
    }
  }
  if (failStart_ >= 0 && b.thief) {
    const double up = failStart_ + kHopDelay;
    // The thief hops for one second, then runs up for 1.5. From a base Y of 200 it is at 260 after
    // 0.5 s, back at 200 after 1 s, at 600 after 1.75 s and at 1000 after 2.5 s, all counted from
    // `up`.
    const float hop = kFailRise * (Phase(now, up, 0.5) - Phase(now, up + 0.5, 0.5));
    const float run = Phase(now, up + 1.0, 1.5);
    if (platform::SceneObject* o = scene_->ObjectOf(b.thief)) {
      if (auto* ui = dynamic_cast<platform::UiRect*>(&o->Transform())) {
        const platform::Vector2 base = b.thief->anchoredPosition;
        ui->SetAnchoredPosition({base.x, base.y + hop + (kFailTop - base.y) * run});
      }
    }
  }
  // The box's own object gives way to the hideTheif picture, which is kept at the box's position.
  // The two follow separate flags, one on the box and one on the driver.
  if (Board::AIController* box = logic_->box()) {
    if (platform::SceneObject* o = scene_->ObjectOf(box)) o->SetActive(!box->isTheifHide);
    if (platform::SceneObject* hide = hideTheif.Get()) {
      hide->SetActive(logic_->hideTheif);
      if (auto* ui = dynamic_cast<platform::UiRect*>(&hide->Transform()))
        ui->SetAnchoredPosition(box->anchoredPosition);
    }
  }
  if (b.thief) {
    if (platform::SceneObject* o = scene_->ObjectOf(b.thief)) o->SetActive(!b.thief->hidden && !logic_->hideTheif);
  }
}

void GameManagerView::OnDestroy() {
  // A new level may have registered its view before this one is destroyed, so the slot is cleared
  // only if it still points here.
  if (g_scene->manager.Get() == this) g_scene->manager.Reset();
}

MusicManager* MusicManager::instance() { return g_scene->music.Get(); }

void MusicManager::OnCreate() { g_scene->music = this; }

void MusicManager::OnDestroy() {
  if (g_scene->music.Get() == this) g_scene->music.Reset();
}

// Each sound gets an audio source of its own, so sounds can overlap. The source is removed after
// kSourceLife, which therefore has to be longer than the longest clip. With sound switched off, or
// an index outside clips, nothing is created.
void MusicManager::PlayMusic(std::int32_t index) {
  if (RefHotUtil::GetSoundSetting() == 0) return;
  if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) return;
  auto& source = Owner().AddComponent<platform::AudioSource>();
  source.clip = clips[static_cast<std::size_t>(index)];
  source.volume = VaRudUdEnter::effectVolume;
  source.Play();
  platform::SceneObject::Destroy(&source, kSourceLife);
}

HRX_REGISTER(VaRudUdEnter);
HRX_REGISTER(LevelEnter);
HRX_REGISTER(GamePanel);
HRX_REGISTER(GameManagerView);
HRX_REGISTER(MusicManager);

}  // namespace mq::VaRudUd

namespace mq::ChaseBoard {
// Registered inside ChaseBoard, where the two mark types shared by the chase boards live, so the
// macro gets their unqualified names.
HRX_REGISTER(PointMark);
HRX_REGISTER(PieceMark);
}  // namespace mq::ChaseBoard
