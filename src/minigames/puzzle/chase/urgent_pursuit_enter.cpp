/*
 * Runs a chase level from loading to its reported result. The entry requests the root template and
 * then the part template, builds both, switches on the level's board and hands LevelEnter a table
 * of actions. On its first frame ChessManagerView builds the game board from the scene and wires
 * hooks, tutorial and theme; after that it steps the driver each frame, draws the state and plays
 * the end sequences. A result travels from the driver through GameManager's callbacks to those
 * sequences, and from there through LevelEnter back to the entry. The components reach each other
 * through g_scene.
 */
#include "minigames/puzzle/chase/urgent_pursuit_enter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "minigames/base/switchers.h"
#include "minigames/base/text_id_labels.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/layers.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"

namespace mq::VuUrgentPursuit {
namespace {

constexpr const char* kPartFolder = "raruzadevi/vuurgentpursuit/prefab/levelcomponents/part";
constexpr std::int32_t kTitleText = 30810001;
constexpr std::int32_t kTipHeading = 30810013;
constexpr float kTabletScale = 0.8f;
constexpr float kPieceScale = 0.9f;
constexpr float kPulseScale = 0.8f;
constexpr double kTipPulse = 1.0;  // seconds each way
constexpr double kGuidePulse = 1.5;
constexpr const char* kSceneryLayer = "L12";
constexpr int kSceneryLayerSlot = 12;  // the layer the scenery's templates put it on
constexpr float kSceneryReach = 100;
constexpr float kTapCoolDown = 0.4f;
// The trigger that starts the scenery's press animation.
constexpr const char* kPressTrigger = "Press";
// The pivot is centred and a fifth of the height up from the bottom edge, so a piece that changes
// size does so around that point and not around its middle.
const platform::Vector2 kPiecePivot{0.5f, 0.2f};

// The place where the components find each other. A slot is filled in OnCreate and cleared in
// OnDestroy, so Instance() can return null early or late in a level's life, and callers have to
// test for it.
struct Scene {
  platform::Handle<LevelEnter> levelEnter;
  platform::Handle<LevelController> level;
  platform::Handle<GameManager> manager;
  platform::Handle<MusicManager> music;
  platform::Handle<GamePanel> panel;
  platform::Handle<SpriteManager> sprites;
  platform::Handle<TipPanel> tips;
  platform::Handle<ChessManagerView> chess;
  platform::Handle<CameraManager> camera;
};
platform::RunLocal<Scene> g_scene;

template <typename T>
void Forget(platform::Handle<T>& slot, T* self) {
  // Clears the slot only while it still points at the caller. If a new component has already taken
  // the slot, the late OnDestroy of the old one leaves the new entry alone.
  if (slot.Get() == self) slot.Reset();
}

// Where the primary pointer went down in this frame: the first touch as it begins (a mouse press is one too), or the
// mouse button.
std::optional<platform::Vector2> PrimaryPress() {
  // While a touch exists the mouse is not asked at all, and a finger that stays down gives nothing
  // after the frame in which it landed.
  if (platform::Input::TouchCount() > 0) {
    const platform::Touch& touch = platform::Input::GetTouch(0);
    if (touch.phase == platform::TouchPhase::kBegan) return touch.position;
    return std::nullopt;
  }
  if (platform::Input::GetMouseButtonDown(0)) return platform::Input::MousePosition();
  return std::nullopt;
}

// 0 to 1 across [start, start + length].
float Phase(double t, double start, double length) {
  // For example, start 2.0 and length 0.5 give 0 at t = 1.9, 0.4 at t = 2.2 and 1 from t = 2.5 on.
  // The length must not be zero. Differences of two phases build the rise-and-fall movements
  // further down.
  return static_cast<float>(std::clamp((t - start) / length, 0.0, 1.0));
}

platform::UiRect* RectOf(platform::SceneObject* o) {
  return o ? dynamic_cast<platform::UiRect*>(&o->Transform()) : nullptr;
}

// An index outside the list gives null, and SetSprite ignores a null sprite. Together they mean
// that a missing picture leaves the current one in place.
platform::Sprite* At(const std::vector<platform::Handle<platform::Sprite>>& list, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].Get();
}

void SetSprite(platform::SceneObject* o, platform::Sprite* sprite) {
  if (!o || !sprite) return;
  if (auto* image = o->GetComponent<platform::Image>()) image->sprite = sprite;
}

// A pulse between full size and `low`, one way in `period` seconds and back, for ever.
void Pulse(platform::Transform& t, float low, double period) {
  // With low 0.8 and a period of 1 s the scale is 0.9 at 0.5 s, 0.8 at 1 s and 0.9 again at 1.5 s.
  // The phase comes from the time since start and not from a stored beginning, so everything
  // pulsed with the same period moves in step.
  const double x = platform::Time::SinceStart() / period;
  const double phase = x - 2 * static_cast<double>(static_cast<std::int64_t>(x / 2));
  const float k = 1 - (1 - low) * static_cast<float>(phase < 1 ? phase : 2 - phase);
  t.SetLocalScale({k, k, k});
}

void RunAll(const std::vector<std::function<void()>>& calls) {
  const auto copy = calls;  // an action may end the level and the list with it
  for (const auto& call : copy) {
    if (call) call();
  }
}

}  // namespace

// ---- The entry ----

void VuUrgentPursuitEnter::Describe(platform::Type<VuUrgentPursuitEnter>& type) {
  MiniGameCommon::DescribeInstance(type);
}

// Level ids count from 1. Level 1 gives part 0 and board 0, level kBoardsPerPart gives part 0 and
// its last board, and the next level opens part 1 at board 0. PartPath and BoardIndex must keep
// using the same divisor, or a level would pick a board from the wrong part.
std::string VuUrgentPursuitEnter::PartPath(std::int32_t levelId) {
  return kPartFolder + std::to_string((levelId - 1) / kBoardsPerPart) + ".prefab";
}

std::int32_t VuUrgentPursuitEnter::BoardIndex(std::int32_t levelId) { return (levelId - 1) % kBoardsPerPart; }

void VuUrgentPursuitEnter::Open(int level, Loader newLoader, Messager newMessager) {
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  // Both volumes are read before any object of the level is made, because LevelEnter::Init and
  // MusicManager::OnFirstFrame take them from these members.
  bgmVolume = RefHotUtil::GetMusicSetting();
  effectVolume = RefHotUtil::GetSoundSetting();
  // Reset also comes through here with the previous root still standing, so that root is removed
  // before the new one is requested.
  if (platform::SceneObject* old = gameObj.Get()) platform::SceneObject::DestroyImmediate(old);
  gameObj.Reset();
  // The answer to a request may come later, so the callback holds a handle and does nothing if the
  // entry is gone by then.
  platform::Handle<VuUrgentPursuitEnter> self(this);
  Request(kRootPath, [self](platform::Object* root) {
    if (VuUrgentPursuitEnter* entry = self.Get()) entry->OnRoot(root);
  });
}

void VuUrgentPursuitEnter::OnRoot(platform::Object* root) {
  // The two loads run one after the other. The root travels along in a handle until the part
  // arrives, and OnPart then judges both together.
  platform::Handle<VuUrgentPursuitEnter> self(this);
  platform::Handle<platform::Object> kept(root);
  Request(PartPath(levelId), [self, kept](platform::Object* part) {
    if (VuUrgentPursuitEnter* entry = self.Get()) entry->OnPart(kept.Get(), part);
  });
}

void VuUrgentPursuitEnter::OnPart(platform::Object* root, platform::Object* part) {
  // A null object and an object of another type both become null in the cast, so one test covers
  // either failure. Nothing has been built at that point, and the state stays as it was.
  auto* rootTemplate = dynamic_cast<platform::Template*>(root);
  auto* partTemplate = dynamic_cast<platform::Template*>(part);
  if (!rootTemplate || !partTemplate) {
    platform::Console::Error("VuUrgentPursuit: the root or part template of level " + std::to_string(levelId) +
                             " did not load");
    return;
  }
  platform::SceneObject& made = rootTemplate->Instantiate(nullptr);
  gameObj = &made;
  platform::SceneObject& boards = partTemplate->Instantiate(nullptr);
  // The part goes under the root's "Boards" child if there is one, otherwise directly under the
  // root.
  platform::Transform* parent = &made.Transform();
  if (platform::Transform* slot = made.Transform().Find("Boards")) parent = slot;
  boards.Transform().SetParent(parent, false);
  const auto index = static_cast<std::size_t>(BoardIndex(levelId));
  if (index < boards.Transform().ChildCount()) {
    // One board is switched on and none is switched off, so the part's template has to hold its
    // boards inactive. ChessManagerView later relies on this when it takes the first active point
    // it finds as belonging to the level's board.
    boards.Transform().GetChild(index).Owner().SetActive(true);
  } else {
    platform::Console::Error("VuUrgentPursuit: part " + PartPath(levelId) + " has no board " + std::to_string(index));
  }
  // LevelEnter copies this table and may keep it longer than the entry lives, hence the handle in
  // place of a plain this.
  btnLable = MakeActionTable("Success", [self = platform::Handle<VuUrgentPursuitEnter>(this)] {
    if (VuUrgentPursuitEnter* entry = self.Get()) entry->Success();
  });
  if (auto* enter = made.GetComponentInChildren<LevelEnter>(true)) enter->Init(levelId, btnLable);
  state = GAME_STATE::PLAYING;
  platform::SceneObject::MarkPersistent(made);
}

void VuUrgentPursuitEnter::Reset() {
  // The members are copied and not moved from, so loader and messager are still intact when Open
  // starts. OnPart sets the state to PLAYING once more when the level has been built.
  Loader l = loader;
  Messager m = messager;
  Open(levelId, std::move(l), std::move(m));
  MiniGameCommon::LogCall("Reset");
  state = GAME_STATE::PLAYING;
}

void VuUrgentPursuitEnter::Fail() {
  // A result that arrives in the FINISH state is dropped, here and in Success. LevelEnter makes
  // the same test, but the entry can also be called directly.
  if (state == GAME_STATE::FINISH) return;
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, true);
}

void VuUrgentPursuitEnter::Success() {
  if (state == GAME_STATE::FINISH) return;
  MiniGameCommon::LogCall("Success");
  FinishWith(true, true);
}

void VuUrgentPursuitEnter::Close() {
  // A standard exception thrown while the scene is torn down is logged and goes no further, so the
  // handle is still reset and CloseWith still runs.
  try {
    if (platform::SceneObject* root = gameObj.Get()) platform::SceneObject::DestroyImmediate(root);
  } catch (const std::exception& error) {
    platform::Console::Info(std::string("VuUrgentPursuit: closing: ") + error.what());
  }
  gameObj.Reset();
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

// ---- LevelEnter ----

LevelEnter* LevelEnter::Instance() { return g_scene->levelEnter.Get(); }
void LevelEnter::OnCreate() { g_scene->levelEnter = this; }
void LevelEnter::OnDestroy() { Forget(g_scene->levelEnter, this); }

// The level id is not used here. Until hasEvents is set, Invoke does nothing, so buttons pressed
// before this call have no effect.
void LevelEnter::Init(std::int32_t, const MiniGameCommon::ActionTable& table) {
  events = table;
  hasEvents = true;
  if (platform::AudioSource* source = ad.Get()) source->volume = VuUrgentPursuitEnter::bgmVolume;
  TinyStaticData::TinyLang::Init();
}

bool LevelEnter::isGameOver() {
  // NONE counts as over too, so presses on the board and taps on the scenery are refused while no
  // level is being played, not just after the end.
  const GAME_STATE state = VuUrgentPursuitEnter::Instance().state;
  return state == GAME_STATE::FINISH || state == GAME_STATE::NONE;
}

void LevelEnter::Invoke(const std::string& name) {
  if (!hasEvents) return;
  // An unknown name or an empty action is passed over silently.
  if (auto* action = events.Find(name); action && *action) (*action)();
}

void LevelEnter::OnWin() {
  if (hasEvents && !isGameOver()) Invoke("Success");
}
void LevelEnter::OnFail() {
  if (!hasEvents || isGameOver()) return;
  platform::Console::Info(MiniGameCommon::StateName(VuUrgentPursuitEnter::Instance().state));
  Invoke("Fail");
}
void LevelEnter::OnReset() {
  if (hasEvents && !isGameOver()) Invoke("Reset");
}
// Restart and close skip the isGameOver test that OnWin, OnFail and OnReset make, so both still
// reach the table after the level has ended.
void LevelEnter::OnClickRestBtn() { Invoke("Reset"); }
void LevelEnter::OnClose() { Invoke("Close"); }

void LevelEnter::OnFrame() {
  // The M key takes the same path as a win on the board, including the tests in OnWin.
  if (platform::Input::GetKeyDown(platform::Key::kM)) OnWin();
}

// ---- LevelController, GameManager ----

LevelController* LevelController::Instance() { return g_scene->level.Get(); }
void LevelController::OnCreate() {
  g_scene->level = this;
  CurrentLevelNum = VuUrgentPursuitEnter::Instance().levelId;
}
void LevelController::OnDestroy() { Forget(g_scene->level, this); }

std::int32_t LevelController::Theme() const {
  // levelSprite holds one theme per level, with level 1 at position 0. A level outside the list
  // gets theme 0, the plain look; the code below compares with 1 for the second look.
  const std::int32_t i = CurrentLevelNum - 1;
  if (i < 0 || static_cast<std::size_t>(i) >= levelSprite.size()) return 0;
  return levelSprite[static_cast<std::size_t>(i)];
}

GameManager* GameManager::Instance() { return g_scene->manager.Get(); }
void GameManager::OnCreate() { g_scene->manager = this; }
void GameManager::OnDestroy() { Forget(g_scene->manager, this); }

// The win sound is played here, while the loss sound comes from the callback that ChessManagerView
// adds to failCallBack. Adding a sound to the loss branch would therefore play two.
void GameManager::GameOver(bool success) {
  if (success) {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic(2);
    RunAll(successCallBack);
  } else {
    RunAll(failCallBack);
  }
}

// ---- CameraManager ----

CameraManager* CameraManager::Instance() { return g_scene->camera.Get(); }
void CameraManager::OnCreate() { g_scene->camera = this; }
void CameraManager::OnDestroy() { Forget(g_scene->camera, this); }

void CameraManager::OnFirstFrame() {
  // A camera set beforehand is kept, and the main camera is just the fallback. TapScenery uses the
  // same mainCam for its ray, so the canvas and the tap test agree on one camera.
  if (!mainCam) mainCam = platform::Camera::Main();
  GameManager* manager = GameManager::Instance();
  if (manager && manager->Canvas) manager->Canvas->worldCamera = mainCam;
}

// ---- MusicManager ----

MusicManager* MusicManager::Instance() { return g_scene->music.Get(); }
void MusicManager::OnCreate() { g_scene->music = this; }
void MusicManager::OnDestroy() { Forget(g_scene->music, this); }

void MusicManager::OnFirstFrame() {
  timer_ = 0;
  // A source is added only when none was assigned, and only that new source gets its volume here.
  // An assigned one keeps its own until the first check in OnFrame.
  if (!audio1) {
    auto& source = Owner().AddComponent<platform::AudioSource>();
    source.volume = VuUrgentPursuitEnter::effectVolume;
    audio1 = &source;
  }
}

void MusicManager::PlayMusic(std::int32_t index) {
  platform::AudioSource* source = audio1.Get();
  if (!source || index < 0 || static_cast<std::size_t>(index) >= clips.size()) return;
  // All effects share this one source, so a new sound replaces the clip of the one before it. An
  // index outside clips is ignored.
  source->clip = clips[static_cast<std::size_t>(index)];
  source->Play();
}

void MusicManager::StopMusic() {
  if (platform::AudioSource* source = audio1.Get()) source->Stop();
}

void MusicManager::OnFrame() {
  timer_ += platform::Time::Delta();
  // The player's sound setting is polled and not announced, so a change is heard after
  // kVolumeCheck seconds at the latest, give or take a frame.
  if (timer_ < kVolumeCheck) return;
  timer_ = 0;
  if (platform::AudioSource* source = audio1.Get()) source->volume = RefHotUtil::GetSoundSetting();
}

// ---- Panels ----

void GamePanel::Describe(platform::Type<GamePanel>& type) {
  type.Field("txtLevel", &GamePanel::txtLevel)
      .Field("txtTitle", &GamePanel::txtTitle)
      .Field("sprites", &GamePanel::sprites)
      .Field("lightSprites", &GamePanel::lightSprites)
      .Field("failTip", &GamePanel::failTip);
}
GamePanel* GamePanel::Instance() { return g_scene->panel.Get(); }
void GamePanel::OnCreate() { g_scene->panel = this; }
void GamePanel::OnDestroy() { Forget(g_scene->panel, this); }

void GamePanel::OnFirstFrame() {
  if (platform::Text* level = txtLevel.Get()) level->text.clear();
  if (platform::Text* title = txtTitle.Get()) title->text = TinyStaticData::TinyLang::Get(kTitleText);
}

void GamePanel::ShowFailTip() {
  if (platform::SceneObject* tip = failTip.Get()) tip->SetActive(true);
}

void SpriteManager::Describe(platform::Type<SpriteManager>& type) {
  type.Field("grandmaSprites", &SpriteManager::grandmaSprites)
      .Field("boxSprites", &SpriteManager::boxSprites)
      .Field("hideBoxSprites", &SpriteManager::hideBoxSprites)
      .Field("lightsSprites", &SpriteManager::lightsSprites)
      .Field("part2Bk", &SpriteManager::part2Bk);
}
SpriteManager* SpriteManager::Instance() { return g_scene->sprites.Get(); }
void SpriteManager::OnCreate() { g_scene->sprites = this; }
void SpriteManager::OnDestroy() { Forget(g_scene->sprites, this); }

void TipPanel::Describe(platform::Type<TipPanel>& type) {
  type.Field("txt", &TipPanel::txt)
      .Field("part1", &TipPanel::part1)
      .Field("part2", &TipPanel::part2)
      .Field("part3", &TipPanel::part3)
      .Field("part4", &TipPanel::part4);
}
TipPanel* TipPanel::Instance() { return g_scene->tips.Get(); }
void TipPanel::OnCreate() { g_scene->tips = this; }
void TipPanel::OnDestroy() { Forget(g_scene->tips, this); }

void TipPanel::OnFirstFrame() {
  if (platform::Text* heading = txt.Get()) heading->text = TinyStaticData::TinyLang::Get(kTipHeading);
  // The panel hides itself once its heading is set, so a ShowPnael call that comes before this
  // first frame would be undone.
  Owner().SetActive(false);
}

void TipPanel::OnFrame() {
  if (platform::Text* heading = txt.Get()) Pulse(heading->Owner().Transform(), kPulseScale, kTipPulse);
  // The press that opened the panel does not close it.
  if (shownThisFrame_) {
    shownThisFrame_ = false;
    return;
  }
  if (PrimaryPress()) Owner().SetActive(false);
}

void TipPanel::ShowPnael(std::int32_t index) {
  Owner().SetActive(true);
  shownThisFrame_ = true;
  // Each row ties a tutorial id to the group it switches on and to its texts. Index 3 turns on
  // part1 with texts 30810007 and 30810008 on two lines, index 6 turns on part4 with a single
  // text. Tutorial 1 has no row because it shows its steps through the guide's own tip text.
  // Tutorials 3 and 4 share part1, which works because the label is rewritten on each call.
  struct Tip {
    std::int32_t index;
    platform::Handle<platform::SceneObject> TipPanel::*group;
    std::int32_t first;
    std::int32_t second;  // 0 for a tip of one text
  };
  static constexpr Tip kTips[] = {{2, &TipPanel::part3, 30810005, 30810006},
                                  {3, &TipPanel::part1, 30810007, 30810008},
                                  {4, &TipPanel::part1, 30810009, 30810010},
                                  {5, &TipPanel::part2, 30810011, 30810012},
                                  {6, &TipPanel::part4, 30810014, 0}};
  for (const Tip& tip : kTips) {
    if (tip.index != index) continue;
    platform::SceneObject* group = (this->*tip.group).Get();
    if (!group) return;
    std::string text = TinyStaticData::TinyLang::Get(tip.first);
    if (tip.second != 0) text += "\n" + TinyStaticData::TinyLang::Get(tip.second);
    // The label is looked up with inactive objects included, since the group may still be switched
    // off, and it gets its text before the group appears.
    if (auto* label = group->GetComponentInChildren<platform::Text>(true)) label->text = text;
    group->SetActive(true);
    return;
  }
}

void GuideView::Describe(platform::Type<GuideView>& type) {
  type.Field("id", &GuideView::id)
      .Field("tipText", &GuideView::tipText)
      .Field("canChoosePlayer", &GuideView::canChoosePlayer)
      .Field("canMovePoint", &GuideView::canMovePoint);
}

void GuideView::OnFrame() {
  if (guide.id == 1 && tipText) Pulse(tipText->Owner().Transform(), kPulseScale, kGuidePulse);
}

// ---- The board ----

void ChessManagerView::Describe(platform::Type<ChessManagerView>& type) {
  type.Field("board", &ChessManagerView::board)
      .Field("UICamera", &ChessManagerView::UICamera)
      .Field("spriteList", &ChessManagerView::spriteList);
}
ChessManagerView* ChessManagerView::Instance() { return g_scene->chess.Get(); }

void ChessManagerView::OnCreate() { g_scene->chess = this; }

void ChessManagerView::OnFirstFrame() {
  // The board of the level is the active one among the part's boards.
  platform::SceneObject* boardObject = board.Get();
  if (!boardObject) {
    // With no board assigned, the parent of the first active point mark is taken. Inactive boards
    // are left out of the search, so this finds the one that the entry switched on.
    for (ChaseBoard::PointMark* mark : Owner().GetComponentsInChildren<ChaseBoard::PointMark>(false)) {
      boardObject = &mark->Owner().Transform().Parent()->Owner();
      break;
    }
  }
  if (!boardObject) {
    platform::Console::Error("VuUrgentPursuit: the level has no board");
    return;
  }
  // The number handed over comes from the running clock in microseconds, so it differs from one
  // opening to the next.
  scene_ = std::make_unique<ChaseBoard::BoardScene<ChaseBoard::UrgentPursuitRules>>(
      static_cast<std::uint64_t>(platform::Time::RealSinceStartup() * 1e6) ^ 0x5EEDu);
  scene_->Build(*boardObject, UICamera.Get(), *this);
  Board& b = scene_->board;
  // The driver works on the board inside scene_, so the scene must be built first and must live as
  // long as the driver.
  chess_ = std::make_unique<ChessManager>(b);
  b.hooks.playSound = [](int sound) {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic(sound);
  };
  b.hooks.log = [](const std::string& text) { platform::Console::Info(text); };
  // This has to be assigned before guide.Attach, which wraps the current refusePress. The other
  // way round, the tutorial's limit on which officer may be picked would be overwritten.
  b.hooks.refusePress = [](const PlayerController&) { return LevelEnter::isGameOver(); };
  chess_->log = b.hooks.log;
  platform::Handle<ChessManagerView> self(this);
  // Past the driver's sprite change, a chosen officer pulses; choosing and moving give a light tap of the phone.
  b.hooks.selectionFeedback = [self, sprite = b.hooks.selectionFeedback](PlayerController& piece, bool selected) {
    if (sprite) sprite(piece, selected);
    if (ChessManagerView* view = self.Get()) view->PulseChosen(piece, selected);
  };
  b.hooks.vibrate = [] {
    MiniGameBase::MiniVibration::PlayPreset(MiniGameBase::MiniVibration::PresetType::LightImpact);
  };
  // The driver knows nothing of the end sequences. It tells GameManager, which runs the callbacks
  // added at the end of this method.
  chess_->gameOver = [](bool success) {
    if (GameManager* manager = GameManager::Instance()) manager->GameOver(success);
  };
  chess_->boxLook = [self](Board::AIController& box, bool hidden) {
    ChessManagerView* view = self.Get();
    if (!view) return;
    SetSprite(view->scene_->ObjectOf(&box), (hidden ? view->hideTheif : view->normalBox).Get());
  };
  if (GuideView* guideView = boardObject->GetComponentInChildren<GuideView>(true)) {
    Guide& guide = guideView->guide;
    guide.id = guideView->id;
    // The template names its pieces, and this turns the names into pointers in the order of the
    // list. Guide reads the result by step, so the order is the order of the steps. A name without
    // a match adds nothing and moves each later entry up by one step.
    for (const std::string& name : guideView->canChoosePlayer) {
      for (auto& [piece, object] : scene_->police()) {
        if (object && object->Name() == name) guide.canChoosePlayer.push_back(piece);
      }
    }
    // Resolved like the officers. Guide takes the entry at kForcedThiefPoint for the thief's first
    // step, so with all names found the third one decides where he goes.
    for (const std::string& name : guideView->canMovePoint) {
      for (MovePoint* point : b.allPoint) {
        if (point->name == name) guide.canMovePoint.push_back(point);
      }
    }
    platform::Handle<GuideView> guideHandle(guideView);
    guide.hooks.showTip = [guideHandle](std::int32_t textId) {
      if (GuideView* g = guideHandle.Get(); g && g->tipText) g->tipText->text = TinyStaticData::TinyLang::Get(textId);
    };
    guide.hooks.showImage = [guideHandle](bool shown) {
      if (GuideView* g = guideHandle.Get()) {
        if (auto* image = g->Owner().GetComponent<platform::Image>()) image->SetEnabled(shown);
        if (g->tipText) g->tipText->Owner().SetActive(shown);
      }
    };
    // The guide's animator walks through the steps by the integer "index" and plays a tutorial's own animation on
    // the trigger named by its id.
    guide.hooks.animatorIndex = [guideHandle](std::int32_t index) {
      if (GuideView* g = guideHandle.Get()) {
        if (auto* animator = g->Owner().GetComponent<platform::Animator>()) animator->SetInteger("index", index);
      }
    };
    guide.hooks.animatorTrigger = [guideHandle](std::int32_t id) {
      if (GuideView* g = guideHandle.Get()) {
        if (auto* animator = g->Owner().GetComponent<platform::Animator>()) animator->SetTrigger(std::to_string(id));
      }
    };
    guide.hooks.showTipPanel = [](std::int32_t id) {
      if (TipPanel* tips = TipPanel::Instance()) tips->ShowPnael(id);
    };
    // Start calls the hooks at once, for instance to show the first text or to hide the image, so
    // it must come after they are assigned.
    guide.Start();
    if (DeviceInfo::CurrentDevice() == DeviceType::iPad) {
      if (platform::Transform* parent = guideView->Owner().Transform().Parent()) {
        parent->SetLocalScale({kTabletScale, kTabletScale, kTabletScale});
      }
    }
    guide.Attach(b, *chess_);
  }
  const std::int32_t theme = LevelController::Instance() ? LevelController::Instance()->Theme() : 0;
  ApplyTheme(theme);
  chess_->Start(theme);
  // The police hop on a win and then report it; the thief runs off on a loss.
  if (GameManager* manager = GameManager::Instance()) {
    // One callback is added per officer, but they all start the same clock: the first sets
    // winStart_, and the rest see a value of 0 or more and return. A board without police would
    // add none and so play no win sequence.
    for (std::size_t i = 0; i < scene_->police().size(); ++i) {
      manager->successCallBack.push_back([self] {
        ChessManagerView* view = self.Get();
        if (!view || view->winStart_ >= 0) return;
        view->winStart_ = platform::Time::SinceStart();
        if (GameManager* m = GameManager::Instance()) {
          if (platform::SceneObject* fx = m->FX_Success.Get()) fx->SetActive(true);
        }
      });
    }
    manager->failCallBack.push_back([self] {
      ChessManagerView* view = self.Get();
      if (!view) return;
      if (MusicManager* music = MusicManager::Instance()) music->PlayMusic(3);
      view->failStart_ = platform::Time::SinceStart();
    });
  }
  // The first picture is drawn right away, so the board's state is on screen without waiting for
  // OnFrame.
  Show();
}

void ChessManagerView::ApplyTheme(std::int32_t theme) {
  SpriteManager* sprites = SpriteManager::Instance();
  GamePanel* panel = GamePanel::Instance();
  if (panel) lightSprites_ = panel->lightSprites;
  Board& b = scene_->board;
  // Gives a piece the common pivot and size. Pieces whose object has no UI rectangle are left as
  // they are.
  auto dress = [&](const Board::BaseController* piece) {
    platform::UiRect* rect = RectOf(scene_->ObjectOf(piece));
    if (!rect) return;
    rect->SetPivot(kPiecePivot);
    rect->SetLocalScale({kPieceScale, kPieceScale, kPieceScale});
  };
  if (b.thief) dress(b.thief);
  for (PlayerController* piece : b.polices) dress(piece);
  if (!b.polices.empty()) {
    // Read after dressing, so it holds the officers' resting size. All of them were given the same
    // scale, which lets the first stand for the rest. The pulse grows from this value and returns
    // to it.
    if (platform::UiRect* first = RectOf(scene_->ObjectOf(b.polices.front()))) policeScale_ = first->LocalScale().x;
  }
  for (Board::AIController* grandma : b.grandmas) {
    dress(grandma);
    if (sprites) SetSprite(scene_->ObjectOf(grandma), At(sprites->grandmaSprites, theme));
  }
  if (sprites) {
    // Both box pictures are kept in members because Show chooses between them on each frame.
    normalBox = At(sprites->boxSprites, theme);
    hideTheif = At(sprites->hideBoxSprites, theme);
    for (Board::AIController* box : b.boxs) SetSprite(scene_->ObjectOf(box), normalBox.Get());
    if (theme == 1 && !sprites->lightsSprites.empty()) {
      for (std::size_t i = 0; i < chess_->lightList().size(); ++i) {
        SetSprite(scene_->LightObject(i), sprites->lightsSprites.front().Get());
      }
    }
  }
}

void ChessManagerView::OnFrame() {
  // The driver is missing when no board was found, and then nothing below has anything to work on.
  if (!chess_) return;
  chess_->Update(platform::Time::Delta());
  Show();
  // This comes last so that the positions it writes for the hop and the escape stand over whatever
  // was drawn earlier in the frame.
  EndSequences();
}

void ChessManagerView::Show() {
  if (!scene_) return;
  std::vector<platform::Handle<platform::Sprite>> police;
  if (GamePanel* panel = GamePanel::Instance()) police = panel->sprites;
  scene_->Show(police, {kHighlight, kRing, kArrow});
  ShowPulses();
  ShowLights();
  BobArrows();
  Board& b = scene_->board;
  // The picture follows isTheifHide on each frame, so it is right even if no boxLook call
  // announced the change.
  for (Board::AIController* box : b.boxs) {
    SetSprite(scene_->ObjectOf(box), (box->isTheifHide ? hideTheif : normalBox).Get());
  }
}

void ChessManagerView::PulseChosen(PlayerController& piece, bool chosen) {
  if (chosen) {
    pulses_[&piece] = platform::Time::SinceStart();
    return;
  }
  pulses_.erase(&piece);
  // The pulse can stop at any size between its two ends, so the officer is put back to the resting
  // scale by hand.
  if (platform::UiRect* rect = RectOf(scene_->ObjectOf(&piece))) {
    rect->SetLocalScale({policeScale_, policeScale_, policeScale_});
  }
}

void ChessManagerView::ShowPulses() {
  // Out to kChosenPulse times the size and back, each way eased out as a tween is, for as long as it is chosen.
  const double now = platform::Time::SinceStart();
  // Time runs from the moment of the choice, so a pulse begins at the resting size. A quarter into
  // a full cycle phase is 0.5 and the ease gives 0.75, so three quarters of the growth is already
  // reached; on the way back 2 - phase reads the same curve in reverse.
  for (const auto& [piece, start] : pulses_) {
    platform::UiRect* rect = RectOf(scene_->ObjectOf(piece));
    if (!rect) continue;
    const double x = (now - start) / kChosenPulseSeconds;
    const double phase = x - 2 * std::floor(x / 2);
    const float k = platform::EaseValue(platform::Ease::kOutQuad, static_cast<float>(phase < 1 ? phase : 2 - phase));
    const float size = policeScale_ * (1 + (kChosenPulse - 1) * k);
    rect->SetLocalScale({size, size, size});
  }
}

void ChessManagerView::BobArrows() {
  // The arrow of a target bobs up and back every 1.5 s while shown.
  const double t = platform::Time::SinceStart() / kArrowPeriod;
  const double phase = t - 2 * static_cast<double>(static_cast<std::int64_t>(t / 2));
  const float y = kArrowLift * static_cast<float>(phase < 1 ? phase : 2 - phase);
  for (MovePoint* point : scene_->board.allPoint) {
    platform::SceneObject* o = point->highlightShown ? scene_->ObjectOf(point) : nullptr;
    if (!o || o->Transform().ChildCount() <= kArrow) continue;
    platform::Transform& arrow = o->Transform().GetChild(kArrow);
    if (platform::Transform* jiantou = arrow.Find("jiantou")) {
      // Only the height is replaced; x and z stay as they were set in the scene.
      const platform::Vector3 p = jiantou->LocalPosition();
      jiantou->SetLocalPosition({p.x, y, p.z});
    }
  }
}

void ChessManagerView::ShowLights() {
  SpriteManager* sprites = SpriteManager::Instance();
  const std::int32_t theme = LevelController::Instance() ? LevelController::Instance()->Theme() : 0;
  for (std::size_t i = 0; i < chess_->lightList().size(); ++i) {
    const ObstacleController& light = chess_->lightList()[i];
    platform::Sprite* sprite = nullptr;
    // The picture is chosen in steps: an off light uses the panel's pair, position 0 for theme 0
    // and position 1 otherwise; in theme 1 a working light uses the theme's own list; whatever is
    // still without a picture falls back to spriteList at the light's image number.
    if (light.showingOff) {
      sprite = At(lightSprites_, theme == 0 ? 0 : 1);
    } else if (theme == 1 && sprites && !sprites->lightsSprites.empty()) {
      sprite = At(sprites->lightsSprites, light.image);
    }
    if (!sprite) sprite = At(spriteList, light.image);
    SetSprite(scene_->LightObject(i), sprite);
    if (platform::SceneObject* point = scene_->ObjectOf(&light.NowPoint())) {
      platform::Transform& t = point->Transform();
      // The markers are found by their place among the point's children, 1 for stop and 2 for go,
      // so reordering those children would swap or lose them. A point with fewer children simply
      // has no marker.
      if (t.ChildCount() > 1) t.GetChild(1).Owner().SetActive(light.stopMarkerShown);
      if (t.ChildCount() > 2) t.GetChild(2).Owner().SetActive(light.goMarkerShown);
    }
  }
}

void ChessManagerView::EndSequences() {
  const double now = platform::Time::SinceStart();
  Board& b = scene_->board;
  if (winStart_ >= 0) {
    const double up = winStart_ + kEndDelay;
    // The hop rises in 0.1 s and falls in 0.5 s. At up + 0.35 the first phase is 1 and the second
    // 0.5, so the officers are at half of kHopHeight; at up + 0.6 they are down again and the win
    // is reported.
    const float y = kHopHeight * (Phase(now, up, 0.1) - Phase(now, up + 0.1, 0.5));
    for (auto& [piece, object] : scene_->police()) {
      if (platform::UiRect* rect = RectOf(object.Get())) {
        // The position is always computed from the piece's own anchoredPosition, so the offset
        // does not add up over frames.
        rect->SetAnchoredPosition(piece->anchoredPosition + platform::Vector2{0, y});
      }
    }
    if (!winReported_ && now >= up + 0.6) {
      // The flag is set before the call, because the report can lead to the end of the level and
      // must not be made twice.
      winReported_ = true;
      if (LevelEnter* enter = LevelEnter::Instance()) enter->OnWin();
    }
  }
  if (failStart_ >= 0 && b.thief) {
    const double up = failStart_ + kEndDelay;
    // The escape takes 2.5 s after the delay: 0.5 s up, 0.5 s down, then a run of 1.5 s. The run
    // scales the remaining distance to kFailTop, so it ends at that height wherever the thief
    // stood; at up + 1.75 he is halfway there.
    const float hop = kFailRise * (Phase(now, up, 0.5) - Phase(now, up + 0.5, 0.5));
    const float run = Phase(now, up + 1.0, 1.5);
    if (platform::UiRect* rect = RectOf(scene_->ObjectOf(b.thief))) {
      const platform::Vector2 base = b.thief->anchoredPosition;
      rect->SetAnchoredPosition({base.x, base.y + hop + (kFailTop - base.y) * run});
    }
    const double done = up + 2.5;
    // Up to kLastTipLevel the loss first shows a tip and then waits kFailTipPause before it is
    // reported; later levels report as soon as the run ends. Without a LevelController the level
    // counts as 1 and so gets the tip.
    const std::int32_t level = LevelController::Instance() ? LevelController::Instance()->CurrentLevelNum : 1;
    const bool withTip = level <= kLastTipLevel;
    if (withTip && !failTipShown_ && now >= done) {
      failTipShown_ = true;
      if (GamePanel* panel = GamePanel::Instance()) panel->ShowFailTip();
    }
    if (!failReported_ && now >= done + (withTip ? kFailTipPause : 0)) {
      failReported_ = true;
      if (LevelEnter* enter = LevelEnter::Instance()) enter->OnFail();
    }
  }
}

void ChessManagerView::OnDisable() {
  // The loss sequence ends with the driver.
  if (!failReported_) failStart_ = -1;
}

void ChessManagerView::OnDestroy() { Forget(g_scene->chess, this); }

// ---- Scenery ----

void Interactive::Describe(platform::Type<Interactive>& type) {
  type.Field("imgCar", &Interactive::imgCar)
      .Field("Grandma", &Interactive::Grandma)
      .Field("Grandma2", &Interactive::Grandma2)
      .Field("part1", &Interactive::part1)
      .Field("part2", &Interactive::part2);
}

void Interactive::OnFirstFrame() {
  if (auto* rect = dynamic_cast<platform::UiRect*>(&Owner().Transform())) {
    rect->SetAnchoredPosition({0, 0});
    // x and y are read back after the anchored position was set, so this changes the depth alone.
    rect->SetLocalPosition({rect->LocalPosition().x, rect->LocalPosition().y, -2});
  }
  for (auto* hidden : {&Grandma, &Grandma2, &part1, &part2}) {
    if (platform::SceneObject* o = hidden->Get()) o->SetActive(false);
  }
  // The car answers a click on its event trigger.
  if (platform::SceneObject* car = imgCar.Get()) {
    auto* trigger = car->GetComponent<platform::EventTrigger>();
    // An event trigger already on the car is reused, and its other entries stay in place.
    if (!trigger) trigger = &car->AddComponent<platform::EventTrigger>();
    trigger->Add(platform::EventTriggerType::kPointerClick,
                 [self = platform::Handle<Interactive>(this)](platform::PointerEventData&) {
                   if (Interactive* scenery = self.Get()) scenery->CarClick();
                 });
  }
  const std::int32_t theme = LevelController::Instance() ? LevelController::Instance()->Theme() : 0;
  SpriteManager* sprites = SpriteManager::Instance();
  if (theme == 1 && sprites) SetSprite(&Owner(), sprites->part2Bk.Get());
}

void Interactive::OnFrame() {
  const float dt = platform::Time::Delta();
  // Each tappable piece has its own cool-down. They are counted before the tap is handled, so a
  // tap in this frame starts with its full 0.4 s.
  for (float* cool : {&clickInterval1, &clickInterval2, &clickInterval3, &clickInterval4}) {
    if (*cool > 0) *cool -= dt;
  }
  if (const auto press = PrimaryPress(); press && !LevelEnter::isGameOver()) TapScenery(*press);
  if (carClock_ < 0) return;
  carClock_ += dt;
  // The car shrinks to 0.8 of its size over kCarBounce seconds and grows back over the next
  // kCarBounce; halfway down it is at 0.9. Past the end both phases are 1, so the last frame
  // leaves the scale at exactly 1 before the clock goes back to -1 and clicks are accepted again.
  const float shrink = 1 - 0.2f * (Phase(carClock_, 0, kCarBounce) - Phase(carClock_, kCarBounce, kCarBounce));
  if (platform::SceneObject* car = imgCar.Get()) car->Transform().SetLocalScale({shrink, shrink, shrink});
  if (carClock_ >= 2 * kCarBounce) {
    carClock_ = -1;
    canCarClick = true;
  }
}

// The scenery's layer, named when its slot is still free.
static int SceneryLayer() {
  // A layer that already has the name wins, whatever its slot. If slot 12 carries another name the
  // result is -1 and TapScenery ignores the tap. Otherwise the slot is named, and later calls find
  // it by that name.
  const int found = platform::Layers::NameToLayer(kSceneryLayer);
  if (found >= 0) return found;
  if (!platform::Layers::LayerToName(kSceneryLayerSlot).empty()) return -1;
  platform::Layers::SetName(kSceneryLayerSlot, kSceneryLayer);
  return kSceneryLayerSlot;
}

void Interactive::TapScenery(platform::Vector2 screen) {
  const int layer = SceneryLayer();
  if (layer < 0) return;
  // Scenery on an overlay canvas lies where it shows: its world units are the screen's pixels, so the ray starts at
  // the pointer and goes straight in. Otherwise it comes from the main camera.
  auto* canvas = Owner().GetComponentInParent<platform::Canvas>();
  platform::Ray ray{{screen.x, screen.y, 0}, {0, 0, 1}};
  // Scenery with no canvas above it is treated like scenery seen by a camera, so it needs the
  // screen point converted as well.
  if (!canvas || canvas->renderMode != platform::RenderMode::kScreenSpaceOverlay) {
    CameraManager* cameras = CameraManager::Instance();
    platform::Camera* camera = cameras && cameras->mainCam ? cameras->mainCam.Get() : platform::Camera::Main();
    if (!camera) return;
    ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
  }
  // The mask has one bit set, so colliders on other layers cannot take the tap away from the
  // scenery.
  const auto hit = platform::Physics2D::Raycast({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y},
                                                kSceneryReach, 1u << layer);
  if (!hit || !hit->collider) return;
  platform::SceneObject& object = hit->collider->Owner();
  auto* animator = object.GetComponent<platform::Animator>();
  if (!animator) return;
  const float time = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  if (time < 1) return;  // its last animation is still playing
  platform::Console::Info(platform::FormatFloat(time));
  struct Tap {
    const char* name;
    float Interactive::*cool;
    std::int32_t sound;
  };
  // The name of the object that was hit selects the row. Tapping "3" plays sound 7 and blocks only
  // "3" for 0.4 s, so the other pieces still answer; an object with a name not listed does
  // nothing.
  static constexpr Tap kTaps[] = {{"3", &Interactive::clickInterval1, 7},
                                  {"5", &Interactive::clickInterval2, 8},
                                  {"1", &Interactive::clickInterval3, 9},
                                  {"2", &Interactive::clickInterval4, 10}};
  for (const Tap& tap : kTaps) {
    if (object.Name() != tap.name) continue;
    if (this->*tap.cool > 0) return;
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic(tap.sound);
    this->*tap.cool = kTapCoolDown;
    animator->SetTrigger(kPressTrigger);
    return;
  }
}

void Interactive::CarClick() {
  platform::Console::Info("1");
  if (!canCarClick) return;
  // Clicks stay off until OnFrame has played the whole bounce, so a fast second click cannot
  // restart it halfway. Setting the clock to 0 is what starts the bounce.
  canCarClick = false;
  if (MusicManager* music = MusicManager::Instance()) music->PlayMusic(6);
  carClock_ = 0;
}

// ---- Screen shape ----

DeviceType DeviceInfo::ForSize(float width, float height) {
  // The ratio assumes a portrait screen. 2048 by 1536 gives 1.33 and counts as iPad, 1920 by 1080
  // gives 1.78 and counts as Normal, and 2400 by 1080 gives 2.22 and counts as SuperNarrow. A
  // ratio that fits no range, such as 1.5 or that of a landscape screen, is Normal.
  const float r = height / width;
  if (r > 1.3f && r < 1.4f) return DeviceType::iPad;
  if (r > 1.7f && r < 1.8f) return DeviceType::Normal;
  if (r > 1.8f && r < 2.1f) return DeviceType::AndroidNarrow;
  if (r > 2.1f && r < 2.2f) return DeviceType::iPhoneX;
  if (r > 2.2f) return DeviceType::SuperNarrow;
  return DeviceType::Normal;
}

DeviceType DeviceInfo::CurrentDevice() {
  return ForSize(static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height()));
}

void UIAdapter::OnFirstFrame() {
  // The shape is checked once, on the first frame, so a later change of the screen's size does not
  // alter the scale. Other shapes keep the scale from the template.
  if (DeviceInfo::CurrentDevice() == DeviceType::iPad) {
    Owner().Transform().SetLocalScale({kTabletScale, kTabletScale, kTabletScale});
  }
}

HRX_REGISTER(VuUrgentPursuitEnter);
HRX_REGISTER(LevelEnter);
HRX_REGISTER(LevelController);
HRX_REGISTER(GameManager);
HRX_REGISTER(MusicManager);
HRX_REGISTER(CameraManager);
HRX_REGISTER(GamePanel);
HRX_REGISTER(SpriteManager);
HRX_REGISTER(TipPanel);
HRX_REGISTER(GuideView);
HRX_REGISTER(ChessManagerView);
HRX_REGISTER(UIAdapter);
HRX_REGISTER(Interactive);

}  // namespace mq::VuUrgentPursuit
