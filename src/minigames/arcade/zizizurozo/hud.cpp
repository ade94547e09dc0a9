/*
 * Drives the HUD of the black-hole game, from the countdown and progress bars to the stage change,
 * level-up texts and sounds. Several components publish themselves in GameManager on creation and
 * look each other up there later, testing for null, while HUD transforms found by path sit in
 * run-local storage that PlayerMove's HUD steps also read. PlayerMove's StartMove flag gates both
 * the clock and the level progress. When the clock runs out, CountDown clears that flag and calls
 * TimeUpStage, whose banner chain closes the progress view and calls StageChange, which plays the
 * panels and schedules BattleSetUp.
 */
#include "minigames/arcade/zizizurozo/hud.h"

#include <cmath>
#include <string>

#include "minigames/arcade/zizizurozo/black_hole.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/rocker.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace mq::ZizizuRozo {

HRX_REGISTER(Canvasmanager);
HRX_REGISTER(CountDown);
HRX_REGISTER(LevelProgress);
HRX_REGISTER(ProgressBar);
HRX_REGISTER(LightPlus);
HRX_REGISTER(SoundManager);

namespace {

// HUD children looked up once by Canvasmanager::OnCreate and shared through its static accessors.
// A path that is not found leaves a null handle, so users test Get() before touching it.
struct HudPaths {
  platform::Handle<platform::Transform> unlockTips;
  platform::Handle<platform::Transform> unlockTipsShow;
  platform::Handle<platform::Transform> finger;
  platform::Handle<platform::Transform> btnTips;
  platform::Handle<platform::Transform> GuidObj;
  platform::Handle<platform::Transform> sizeUp;
  platform::Handle<platform::Transform> sizeUpText;
  platform::Handle<platform::Transform> LevelUpText;
};
platform::RunLocal<HudPaths> g_paths;
// The SoundManager that Ins() returns: the first one created holds the place until its own
// OnDestroy clears it.
platform::RunLocal<platform::Handle<SoundManager>> g_sound;

// Does nothing for a null handle, which lets callers pass optional parts of the HUD unchecked.
void Show(const platform::Handle<platform::Transform>& t, bool shown) {
  if (platform::Transform* found = t.Get()) found->Owner().SetActive(shown);
}

platform::Vector3 WithX(platform::Vector3 p, float x) { return {x, p.y, p.z}; }
platform::Vector3 WithY(platform::Vector3 p, float y) { return {p.x, y, p.z}; }

// A sequence of world-axis moves of one transform: (axis, to, seconds, ease); an interval is a move of 0 axis -1.
struct Move {
  // 0 moves along x, other non-negative values along y; a negative axis makes no tween and just
  // lets the time pass.
  int axis;
  float to;
  float seconds;
  platform::Ease ease = platform::Ease::kOutQuad;
};
// Plays the moves one after another: each waits for the ones before it and starts from where they left it.
void MoveChain(platform::Transform& t, std::initializer_list<Move> moves) {
  // Start time of the next move, the sum of the durations before it. Three moves of 0.5 s get the
  // delays 0, 0.5 and 1, so the chain ends at 1.5 s.
  float at = 0;
  for (const Move& m : moves) {
    if (m.axis >= 0) {
      platform::Tween step =
          m.axis == 0 ? platform::Tweens::MoveX(t, m.to, m.seconds) : platform::Tweens::MoveY(t, m.to, m.seconds);
      step.SetEase(m.ease).SetDelay(at);
    }
    at += m.seconds;
  }
}

}  // namespace

// ---- Canvasmanager ----

void Canvasmanager::Describe(platform::Type<Canvasmanager>& type) {
  // The method names are strings that delayed calls use too, as StageChange does with
  // "BattleSetUp", so a renamed method must change in both places.
  type.Field("AttackBtn", &Canvasmanager::AttackBtn)
      .Field("Progressbar", &Canvasmanager::Progressbar)
      .Field("Guide", &Canvasmanager::Guide)
      .Field("Leftdown", &Canvasmanager::Leftdown)
      .Field("Rightup", &Canvasmanager::Rightup)
      .Field("ScalingBtn", &Canvasmanager::ScalingBtn)
      .Field("TransRocker", &Canvasmanager::TransRocker)
      .Field("Panel", &Canvasmanager::Panel)
      .Field("vecscreen", &Canvasmanager::vecscreen)
      .Method("HideGuide", Calls(&Canvasmanager::HideGuide))
      .Method("TimeUpStage", Calls(&Canvasmanager::TimeUpStage))
      .Method("StageChange", Calls(&Canvasmanager::StageChange))
      .Method("BattleSetUp", Calls(&Canvasmanager::BattleSetUp))
      .Method("HideWeapon", Calls(&Canvasmanager::HideWeapon));
}

// These accessors hand out references to the shared handles themselves, so assigning through one
// changes what other users see. Before Canvasmanager::OnCreate has run they are null.
platform::Handle<platform::Transform>& Canvasmanager::unlockTips() { return g_paths->unlockTips; }
platform::Handle<platform::Transform>& Canvasmanager::unlockTipsShow() { return g_paths->unlockTipsShow; }
platform::Handle<platform::Transform>& Canvasmanager::finger() { return g_paths->finger; }
platform::Handle<platform::Transform>& Canvasmanager::btnTips() { return g_paths->btnTips; }
platform::Handle<platform::Transform>& Canvasmanager::GuidObj() { return g_paths->GuidObj; }
platform::Handle<platform::Transform>& Canvasmanager::sizeUp() { return g_paths->sizeUp; }
platform::Handle<platform::Transform>& Canvasmanager::sizeUpText() { return g_paths->sizeUpText; }
platform::Handle<platform::Transform>& Canvasmanager::LevelUpText() { return g_paths->LevelUpText; }

void Canvasmanager::OnCreate() {
  GameManager::Getinstance().canvasmanager = this;
  HudPaths& paths = *g_paths;
  const platform::Transform& hud = Transform();
  paths.unlockTips = hud.Find("unlockTips");
  paths.unlockTipsShow = hud.Find("unlockTipsShow");
  paths.finger = hud.Find("Guide/finger");
  paths.btnTips = hud.Find("Guide/btnTips");
  paths.GuidObj = hud.Find("Guide");
  paths.sizeUp = hud.Find("SizeUpPa");
  paths.sizeUpText = hud.Find("SizeUpPa/SizeUpText");
  paths.LevelUpText = hud.Find("LevelUpText");
  // A button already set is kept; otherwise the HUD's first child takes the role.
  if (!ScalingBtn && hud.ChildCount() > 0) ScalingBtn = &hud.GetChild(0);
}

void Canvasmanager::OnFirstFrame() {
  if (platform::Transform* panel = Panel.Get()) {
    // The order of Panel's children is a contract: child 0 becomes PanelUp, child 1 PanelDown and
    // so on to child 5, Perfect. With fewer children the remaining handles stay as they were. All
    // parts start hidden until the stage change shows them.
    platform::Handle<platform::Transform>* parts[] = {&PanelUp, &PanelDown, &TextUp, &TextDown, &TimeUp, &Perfect};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
      if (i < panel->ChildCount()) *parts[i] = &panel->GetChild(i);
      Show(*parts[i], false);
    }
  }
  MeasureScreen();
  // The guide stays up on level 1 alone.
  if (LevelData::GetData().nLevelID != 1) HideGuide();
}

void Canvasmanager::MeasureScreen() {
  if (!Leftdown || !Rightup) return;
  // The markers stand where the layout puts them, which may not have run yet this early.
  if (auto* canvas = GetComponent<platform::Canvas>()) canvas->LayOut();
  const platform::Vector3 low = Leftdown->Position();
  const platform::Vector3 high = Rightup->Position();
  // x and y are the distances between the two markers, while z is the lower marker's own depth and
  // not a difference. TimeUpStage and StageChange scale their off-screen positions by x and y, so
  // this must run before them.
  vecscreen = {high.x - low.x, high.y - low.y, low.z};
}

// Once the rocker reports its finish, these three parts are hidden again on every frame, so
// showing one of them elsewhere lasts until the next update at most.
void Canvasmanager::OnFrame() {
  if (!Rocker::bfinish()) return;
  Show(ScalingBtn, false);
  Show(Progressbar, false);
  Show(AttackBtn, false);
}

bool Canvasmanager::GuideActive() const {
  const platform::Transform* guide = Guide.Get();
  return guide && guide->Owner().ActiveSelf();
}

void Canvasmanager::HideGuide() { Show(Guide, false); }

void Canvasmanager::HideWeapon() { Show(AttackBtn, false); }

// Slides the "time up" banner in for 0.5 s, holds it for 0.5 s and slides it out for 0.5 s, then
// starts StageChange. That call hangs on the end of the banner's chain, so without a banner
// nothing here runs.
void Canvasmanager::TimeUpStage() {
  platform::Transform* banner = TimeUp.Get();
  if (!banner) return;
  Show(TimeUp, true);
  Show(TransRocker, false);
  const float vx = vecscreen.x;
  // Read before the banner is put beyond the right edge, since the slide-in target is derived from
  // the position the layout gave it.
  const platform::Vector3 p = banner->Position();
  platform::Tweens::PlaceWorld(*banner, WithX(p, 1.2f * vx));
  // The callbacks run up to 1.5 s later, when the HUD or the banner may be gone, so they capture
  // handles and test them instead of keeping raw pointers.
  const platform::Handle<Canvasmanager> self(this);
  const platform::Handle<platform::Transform> bannerHandle(banner);
  platform::Tween chain = platform::Tweens::Sequence();
  chain.SetTarget(platform::Handle<platform::Object>(*banner));
  chain.Append(platform::Tweens::MoveX(*banner, 0.5f * p.x, 0.5f));
  chain.AppendCallback([self, bannerHandle] {
    Canvasmanager* hud = self.Get();
    platform::Transform* b = bannerHandle.Get();
    if (!hud || !b) return;
    Show(hud->ScalingBtn, false);
    // The punch shakes the banner's child, not the banner, whose position belongs to the chain. It
    // is started without being waited for; the interval that follows gives it its 0.5 s.
    if (b->ChildCount() > 0) platform::Tweens::PunchPosition(b->GetChild(0), {0, 50, 0}, 0.5f, 100, 1);
  });
  chain.AppendInterval(0.5f);
  chain.AppendCallback([] {
    if (LevelProgress* progress = GameManager::Getinstance().levelProgress.Get()) progress->CloseView();
  });
  chain.Append(platform::Tweens::MoveX(*banner, -1.2f * vx, 0.5f));
  chain.AppendCallback([self] {
    Canvasmanager* hud = self.Get();
    if (!hud) return;
    hud->StageChange();
    Show(hud->TimeUp, false);
  });
}

// Puts unlock icons still on display back into their store, plays the two panels and their texts
// across the screen, and schedules the battle setup.
void Canvasmanager::StageChange() {
  if (platform::Transform* shown = unlockTipsShow().Get()) {
    platform::Transform* store = unlockTips().Get();
    // Works on a copy of the child list, because SetParent takes icons out of the list being
    // walked.
    const std::vector<platform::Transform*> icons = shown->Children();
    for (platform::Transform* icon : icons) {
      if (!store) break;
      icon->SetParent(store, false);
      platform::Tweens::PlaceLocal(*icon, {0, 0, 0});
    }
  }
  platform::Transform* up = PanelUp.Get();
  platform::Transform* down = PanelDown.Get();
  platform::Transform* textUp = TextUp.Get();
  platform::Transform* textDown = TextDown.Get();
  const float vx = vecscreen.x;
  const float vy = vecscreen.y;
  if (up && down && textUp && textDown) {
    // Taken before the panels are moved away: PanelUp's resting position is the centre from which
    // the paths of all four parts are worked out.
    const platform::Vector3 start = up->Position();
    const float x0 = start.x;
    const float y0 = start.y;
    for (auto* t : {up, down, textUp, textDown}) t->Owner().SetActive(true);
    // Starting places lie 1.5 screen sizes out, the panels above and below, the texts to the right
    // and left. They must be set before the chains, whose first moves begin from there.
    platform::Tweens::PlaceWorld(*up, WithY(up->Position(), 1.5f * vy));
    platform::Tweens::PlaceWorld(*down, WithY(down->Position(), -1.5f * vy));
    platform::Tweens::PlaceWorld(*textUp, WithX(textUp->Position(), 1.5f * vx));
    platform::Tweens::PlaceWorld(*textDown, WithX(textDown->Position(), -1.5f * vx));
    constexpr platform::Ease kExpo = platform::Ease::kOutExpo;
    // With vy 1920 and y0 960, PanelUp starts at 2880, comes down to 1920, waits half a second and
    // returns to 2880, while PanelDown goes from -2880 to 0 and back.
    MoveChain(*up, {{1, y0 + 0.5f * vy, 0.5f, kExpo}, {-1, 0, 0.5f}, {1, 1.5f * vy, 0.5f, kExpo}});
    MoveChain(*down, {{1, y0 - 0.5f * vy, 0.5f, kExpo}, {-1, 0, 0.5f}, {1, -1.5f * vy, 0.5f, kExpo}});
    // With vx 1080 and x0 540, TextUp goes from 1620 to 540, drifts to 324, pauses, swings to 756
    // and leaves at -1620; TextDown mirrors it. The times add up to 1.5 s, the same as the panels'
    // chains, so all four parts finish together.
    MoveChain(
        *textUp,
        {{0, x0, 0.5f}, {0, x0 - 0.2f * vx, 0.2f}, {-1, 0, 0.1f}, {0, x0 + 0.2f * vx, 0.2f}, {0, -1.5f * vx, 0.5f}});
    MoveChain(
        *textDown,
        {{0, x0, 0.5f}, {0, x0 + 0.2f * vx, 0.2f}, {-1, 0, 0.1f}, {0, x0 - 0.2f * vx, 0.2f}, {0, 1.5f * vx, 0.5f}});
  }
  // Stands outside the condition above, so the battle is set up even when panel parts are missing.
  // The delay counts from now and not from the end of the chains, so retiming the moves means
  // checking kBattleSetUpDelay too.
  platform::Tweens::Invoke(*this, "BattleSetUp", kBattleSetUpDelay);
}

// ---- CountDown ----

void CountDown::Describe(platform::Type<CountDown>& type) {
  type.Field("fcountime", &CountDown::fcountime)
      .Field("fMaxtime", &CountDown::fMaxtime)
      .Field("bChange", &CountDown::bChange)
      .Method("InvisibleImage", Calls(&CountDown::InvisibleImage))
      .Method("TimeCount", Calls(&CountDown::TimeCount));
}

void CountDown::OnCreate() {
  GameManager::Getinstance().countDown = this;
  // Child 0 carries the dial image and child 1 the digits; either may be absent, and OnFrame then
  // skips it.
  if (Transform().ChildCount() > 0) image = Transform().GetChild(0).GetComponent<platform::FilledImage>();
  if (Transform().ChildCount() > 1) text = Transform().GetChild(1).GetComponent<platform::Text>();
}

void CountDown::OnFirstFrame() {
  // True while the countdown is live; OnFrame turns it false once, at zero.
  bChange = true;
  fcountime = static_cast<float>(LevelData::GetData().nLevelTime);
  // The full time is kept as the divisor for the dial's fill.
  fMaxtime = fcountime;
}

std::string CountDown::Format(float seconds) {
  // Drops the fraction and lifts negatives to zero, as the last subtraction can overshoot: 47.9
  // gives "00:47", 9.2 gives "00:09" and -0.01 gives "00:00".
  const int whole = std::max(0, static_cast<int>(std::trunc(seconds)));
  const int tens = static_cast<int>(std::trunc(static_cast<float>(whole) / 10));
  const int units = whole % 10;
  return "00:" + std::to_string(tens) + std::to_string(units);
}

void CountDown::OnFrame() {
  // After the time is up, frames do no more than schedule the hiding of this object one second
  // ahead.
  if (!bChange) {
    platform::Tweens::Invoke(*this, "InvisibleImage", 1);
    return;
  }
  PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  // The clock stands still until the player starts moving.
  if (player && player->StartMove && fcountime > 0) fcountime -= platform::Time::Delta();
  if (platform::Text* shown = text.Get()) shown->text = Format(fcountime);
  if (platform::FilledImage* fill = image.Get()) fill->fillAmount = fMaxtime > 0 ? fcountime / fMaxtime : 0;
  if (fcountime <= 0) {
    // Cleared before TimeUpStage is called, so that the stage change starts once and not on every
    // later frame. Clearing StartMove also stops LevelProgress::OnFrame, which leaves its bar at
    // the last value.
    bChange = false;
    if (player) player->StartMove = false;
    if (Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get()) hud->TimeUpStage();
  }
}

// Takes one frame's time off without looking at StartMove or bChange; called beside a running
// OnFrame, it would make the clock run at double speed.
void CountDown::TimeCount() {
  if (fcountime > 0) fcountime -= platform::Time::Delta();
}

void CountDown::InvisibleImage() { Owner().SetActive(false); }

// ---- LevelProgress ----

void LevelProgress::Describe(platform::Type<LevelProgress>& type) {
  type.Field("fBosslife", &LevelProgress::fBosslife)
      .Field("fcurlife", &LevelProgress::fcurlife)
      .Field("tempoint", &LevelProgress::tempoint)
      .Method("CloseView", Calls(&LevelProgress::CloseView));
}

void LevelProgress::OnCreate() {
  GameManager::Getinstance().levelProgress = this;
  platform::Transform& own = Transform();
  // Relies on the child order: the bar is the first child of child 0, the moving point is child 1
  // and the level label hangs under child 2.
  if (own.ChildCount() > 0 && own.GetChild(0).ChildCount() > 0) {
    Progressbar = &own.GetChild(0).GetChild(0);
    imgProgress = Progressbar->GetComponent<platform::FilledImage>();
  }
  if (own.ChildCount() > 1) transPoint = &own.GetChild(1);
  if (own.ChildCount() > 2) Levelcount = &own.GetChild(2);
}

void LevelProgress::OnFirstFrame() {
  const Levels& level = LevelData::GetData();
  if (platform::FilledImage* fill = imgProgress.Get()) fill->fillAmount = 0;
  // The point's starting place must be saved before OnFrame moves it, because each later position
  // is computed from this one and not from the previous frame.
  if (const platform::Transform* point = transPoint.Get()) tempoint = point->LocalPosition();
  fBosslife = static_cast<float>(level.nBossLife);
  fcurlife = 0;
  if (platform::Transform* count = Levelcount.Get(); count && count->ChildCount() > 0) {
    if (auto* label = count->GetChild(0).GetComponent<platform::Text>()) {
      label->text = " " + std::to_string(level.nLevelID) + " ";
    }
  }
}

void LevelProgress::OnFrame() {
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  const GetScore* score = GameManager::Getinstance().getScore.Get();
  if (!player || !player->StartMove || !score) return;
  fcurlife = score->fprogress;
  // Values for a score beyond the boss life: a full bar, with the point at the mirror image of its
  // start.
  float fill = 1;
  float x = -tempoint.x;
  if (fcurlife <= fBosslife) {
    fill = fBosslife > 0 ? fcurlife / fBosslife : 1;
    // The point travels twice its distance from the centre. Starting at -200 with a boss life of
    // 400, a score of 100 fills 0.25 and puts it at -100; a score of 400 puts it at 200, where the
    // values above take over without a jump.
    x = tempoint.x + std::abs(tempoint.x) * 2 * fill;
  }
  if (platform::FilledImage* image = imgProgress.Get()) image->fillAmount = fill;
  if (platform::Transform* point = transPoint.Get()) platform::Tweens::PlaceLocal(*point, {x, tempoint.y, tempoint.z});
}

void LevelProgress::CloseView() { Owner().SetActive(false); }

// ---- ProgressBar ----

void ProgressBar::OnFirstFrame() { _image = GetComponent<platform::FilledImage>(); }

void ProgressBar::OnFrame() {
  platform::FilledImage* image = _image.Get();
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  const GetScore* score = GameManager::Getinstance().getScore.Get();
  if (!image || !player || !score) return;
  // The experience needed is ten times the player level: at level 3 with 12 points the bar shows
  // 12 / 30 = 0.4. Level 0 needs nothing and shows an empty bar instead of dividing by zero.
  const float need = player->fPlayerLevel * 10;
  image->fillAmount = need > 0 ? score->fExp / need : 0;
}

// ---- LightPlus ----

void LightPlus::Describe(platform::Type<LightPlus>& type) { type.Field("transNum", &LightPlus::transNum); }

void LightPlus::OnCreate() {
  GameManager::Getinstance().lightPlus = this;
  if (platform::Transform* number = transNum.Get()) textNum = number->GetComponent<platform::Text>();
}

void LightPlus::PlusEffect(float value) {
  platform::Transform* number = transNum.Get();
  if (!number) return;
  if (platform::Text* label = textNum.Get()) label->text = "+ " + std::to_string(static_cast<int>(std::lround(value)));
  platform::SceneObject& copy = platform::SceneObject::Clone(number->Owner(), &Transform());
  platform::Transform& made = copy.Transform();
  // The copy hangs under this object rather than the template's parent, so the template's local
  // pose is set on it explicitly.
  made.SetLocalPosition(number->LocalPosition());
  made.SetLocalScale(number->LocalScale());
  made.SetLocalRotation(number->LocalRotation());
  copy.SetActive(true);
  const platform::Handle<platform::SceneObject> handle(copy);
  // Moves to the mirrored height, for example from -60 to 60, and then destroys the copy. The
  // handle covers a copy that went away earlier.
  platform::Tweens::LocalMoveY(made, -made.LocalPosition().y, kRiseSeconds).OnComplete([handle] {
    platform::SceneObject::Destroy(handle.Get());
  });
}

// ---- PlayerMove's HUD steps ----

void PlayerMove::PlayerLevelUpUI() {
  GameManager& manager = GameManager::Getinstance();
  // The long text appears at the first level-up of level 1 alone; the flag is cleared at once so
  // that later calls pass by.
  if (manager.isFirstLevelUp && manager.levelNum == 1) {
    manager.isFirstLevelUp = false;
    if (platform::Transform* text = Canvasmanager::LevelUpText().Get()) {
      text->Owner().SetActive(true);
      const platform::Handle<platform::Transform> handle(text);
      platform::Tweens::LocalMoveX(*text, 0, 5).OnComplete([handle] { Show(handle, false); });
    }
  }
  platform::Transform* sizeText = Canvasmanager::sizeUpText().Get();
  platform::Transform* under = Canvasmanager::sizeUp().Get();
  if (!sizeText || !under) return;
  const platform::Vector3 scale = sizeText->LocalScale();
  sizeText->SetLocalScale({scale.x * 1.2f, scale.y * 1.2f, 1});
  // A copy is animated and the original stays in place for the next call, so level-ups in quick
  // succession each get their own text.
  platform::SceneObject& copy = platform::SceneObject::Clone(sizeText->Owner(), under);
  copy.Transform().SetLocalScale({1, 1, 1});
  platform::Tweens::PlaceLocal(copy.Transform(), {0, 0, 0});
  copy.SetActive(true);
  const platform::Handle<platform::SceneObject> handle(copy);
  platform::Tweens::LocalMoveY(copy.Transform(), 250, 1).SetEase(platform::Ease::kLinear).OnComplete([handle] {
    if (platform::SceneObject* made = handle.Get()) made->SetActive(false);
  });
}

// Moves the icon itself, not a copy, out of the store. While it is on display the store no longer
// holds it, so a second call for the same name finds nothing and returns.
void PlayerMove::ShowUnlockTip(const std::string& weaponName) {
  platform::Transform* store = Canvasmanager::unlockTips().Get();
  platform::Transform* shown = Canvasmanager::unlockTipsShow().Get();
  platform::Transform* icon = store ? store->Find(weaponName) : nullptr;
  if (!icon || !shown) return;
  icon->SetParent(shown, false);
  platform::Transform* animated = icon->Find(Canvasmanager::kUnlockAnimatedChild);
  if (!animated) return;
  // Starts from nothing so that the icon grows in; growing, holding and shrinking take 0.25 + 2.5
  // + 0.25 = 3 s.
  animated->SetLocalScale({0, 0, 0});
  const platform::Handle<platform::Transform> iconHandle(icon);
  const platform::Handle<platform::Transform> storeHandle(store);
  platform::Tween chain = platform::Tweens::Sequence();
  chain.SetTarget(platform::Handle<platform::Object>(*animated));
  chain.Append(platform::Tweens::Scale(*animated, {1, 1, 1}, 0.25f));
  chain.AppendInterval(2.5f);
  chain.Append(platform::Tweens::Scale(*animated, {0, 0, 0}, 0.25f));
  // StageChange may have returned the icon to the store by now, in which case this sets the same
  // parent again.
  chain.AppendCallback([iconHandle, storeHandle] {
    if (platform::Transform* i = iconHandle.Get(); i && storeHandle) i->SetParent(storeHandle.Get(), false);
  });
}

// ---- SoundManager ----

void SoundManager::Describe(platform::Type<SoundManager>& type) {
  type.Field("clipCommonList", &SoundManager::clipCommonList).Field("audioSource", &SoundManager::audioSource);
}

SoundManager* SoundManager::Ins() { return g_sound->Get(); }

void SoundManager::OnCreate() {
  // A later instance does not replace the first.
  if (!g_sound->Get()) *g_sound = this;
  if (platform::AudioSource* music = audioSource.Get()) music->volume = RefHotUtil::GetMusicSetting();
  platform::AudioSource* effects = GetComponent<platform::AudioSource>();
  if (!effects) effects = AddComponent<platform::AudioSource>();
  // Two sources for effects: this one for PlaySoundByType and the next for PlaySoundByLevelUp, so
  // that neither cuts the other off.
  audioSource_1 = effects;
  audioSource_2 = AddComponent<platform::AudioSource>();
}

void SoundManager::OnDestroy() {
  // Another instance being destroyed must not clear the registered one.
  if (g_sound->Get() == this) g_sound->Reset();
}

void SoundManager::Play(platform::AudioSource& source, SoundType type, bool loop) {
  // The sound type is the position in clipCommonList, so the list's order must follow the enum. A
  // type past the end plays nothing and leaves the source as it was.
  const auto index = static_cast<std::size_t>(type);
  if (index >= clipCommonList.size()) return;
  source.clip = clipCommonList[index];
  // The setting is read at each start, so a changed volume applies from the next sound on.
  source.volume = RefHotUtil::GetSoundSetting();
  source.loop = loop;
  source.Play();
}

void SoundManager::PlaySoundByType(SoundType type, bool loop, platform::Transform* trans) {
  platform::AudioSource* source = audioSource_1.Get();
  if (trans) {
    source = trans->GetComponent<platform::AudioSource>();
    // An object without a source gets one on first use; later calls find and reuse it.
    if (!source) source = &trans->Owner().AddComponent<platform::AudioSource>();
  }
  if (source) Play(*source, type, loop);
}

void SoundManager::PlaySoundByLevelUp(SoundType type, bool loop, platform::Transform* trans) {
  platform::AudioSource* source = audioSource_2.Get();
  if (trans) {
    const auto sources = trans->Owner().GetComponents<platform::AudioSource>();
    // Index 1 keeps the level-up sound apart from the object's first source, which PlaySoundByType
    // uses.
    source = sources.size() > 1 ? sources[1] : &trans->Owner().AddComponent<platform::AudioSource>();
  }
  if (source) Play(*source, type, loop);
}

// The argument is ignored: the stored setting is read again, so it must be saved before this call.
void SoundManager::SetBgmVolume(float) {
  if (platform::AudioSource* music = audioSource.Get()) music->volume = RefHotUtil::GetMusicSetting();
}

// Without a transform this stops the shared source of PlaySoundByType and leaves the level-up
// source playing. With one, num picks among the object's sources in component order, and an index
// out of range is just logged.
void SoundManager::StopSound(platform::Transform* trans, int num) {
  if (!trans) {
    if (platform::AudioSource* effects = audioSource_1.Get()) effects->Stop();
    return;
  }
  const auto sources = trans->Owner().GetComponents<platform::AudioSource>();
  if (num >= 0 && static_cast<std::size_t>(num) < sources.size()) {
    sources[static_cast<std::size_t>(num)]->Stop();
  } else {
    platform::Console::Info("没有指定的组件");
  }
}

}  // namespace mq::ZizizuRozo
