/*
 * Runs the game's screen side: the HUD buttons and black fade, the skin store, the swipe tutorial,
 * the sounds, the start and win panels and the coins that rain at a win. The static calls reach
 * the live controllers through one shared state, g_ui, which the controllers fill in as they are
 * created, so a call made before that mostly does nothing. Tweens and delayed calls outlive the
 * methods that start them, so they capture handles and test them when they run. At a win, control
 * goes from ShowWinPanel to Coin::Launch, a floor hit, a pull to the gather point, Coin::Collect
 * and back to CollectCoin, which counts the coins.
 */
#include "minigames/arcade/uxzuvodar/interface.h"

#include <algorithm>
#include <cmath>

#include "minigames/arcade/uxzuvodar/cars.h"
#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/level_controller.h"
#include "minigames/arcade/uxzuvodar/rules.h"
#include "minigames/arcade/uxzuvodar/scenery.h"
#include "minigames/arcade/uxzuvodar/services/audio_service.h"
#include "minigames/arcade/uxzuvodar/services/easing.h"
#include "minigames/arcade/uxzuvodar/services/named_pools.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/io/preferences.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/safe_area.h"

namespace UxZuvoDar {

HRX_REGISTER(UICanvasAbstract);
HRX_REGISTER(GameUIController);
HRX_REGISTER(UIController);
HRX_REGISTER(SkinStoreView);
HRX_REGISTER(TutorialController);
HRX_REGISTER(GameAudioController);
HRX_REGISTER(EnvironmentStartPanel);
HRX_REGISTER(EnvironmentWinPanel);
HRX_REGISTER(Coin);

namespace {

using platform::Vector2;
using platform::Vector3;
using Services::AudioService;
using Services::EaseFunction;

constexpr float kButtonSlideSeconds = 0.5f;
constexpr float kButtonHeight = 470;
// Sideways shift of a hidden button. The replay button takes it as positive and the skip button as
// negative, so the two leave in opposite directions.
constexpr float kButtonAway = 200;
// Seconds between two plays of the same limited sound; VibrateShort uses the same gap.
constexpr float kSoundGap = 0.07f;
constexpr float kHornDelay = 0.1f;
constexpr float kHandFade = 0.5f;
constexpr float kGatherHeight = 1.5f;  // world units above the win panel where the coins gather
constexpr float kCoinThrow = 0.1f;     // units a second of the unscaled throw of a raining coin

// State behind the static methods below. The controllers are held as handles, so each use has to
// allow for one that is gone.
struct InterfaceState {
  platform::Handle<UIController> ui;
  platform::Handle<TutorialController> tutorialController;
  platform::Handle<GameAudioController> audio;
  // Negative means not measured yet; SafeAreaTopOffset fills it in on first use.
  float safeAreaTopOffset = -1;
  std::vector<TutorialController::TutorialStep> steps;
  platform::Tween pointerCase;
  // Points into the installed assets' tutorial list. Init copies what the steps need into steps,
  // and the later methods work from that copy.
  const TutorialInfo* tutorial = nullptr;
  bool active = false;
  // Index into steps, or -1 while no tutorial runs.
  int currentStepId = -1;
  double lastVibrationTime = 0;
  // Each limited sound has its own clock, so a burst of one kind does not silence another.
  double lastCoinCollectedSound = 0;
  double lastBounceSpawnSound = 0;
  double lastBounceHideSound = 0;
};
platform::RunLocal<InterfaceState> g_ui;

double Now() { return platform::Time::SinceStart(); }

// A button handler as a method of the description.
template <typename T>
auto Calls(void (T::*method)()) {
  // Gives a plain method the shape the type description expects: the arguments are ignored and an
  // empty value is returned.
  return [method](T& self, std::span<const platform::Value>) {
    (self.*method)();
    return platform::Value();
  };
}

// Null until a UIController has registered itself and has its gameUI set, so callers test the
// result before using it.
GameUIController* GameUi() {
  UIController* ui = g_ui->ui.Get();
  return ui ? ui->gameUI.Get() : nullptr;
}

void Slide(const platform::Handle<platform::UiRect>& button, Vector2 to) {
  platform::UiRect* rect = button.Get();
  if (!rect) return;
  // The tween runs on for half a second after this returns, so both lambdas go through a handle
  // and do nothing harmful if the button is destroyed meanwhile.
  const platform::Handle<platform::UiRect> h(rect);
  Services::TweenVector([h] { return h ? Vector3(h->AnchoredPosition(), 0) : Vector3{}; },
                        [h](Vector3 v) {
                          if (h) h->SetAnchoredPosition({v.x, v.y});
                        },
                        Vector3(to, 0), kButtonSlideSeconds, EaseFunction::QuadOut,
                        platform::Handle<platform::Object>(rect));
}

// A null group is accepted and ignored, which lets callers pass the result of GetComponent
// straight in.
void FadeGroup(platform::CanvasGroup* group, float to, float duration) {
  if (!group) return;
  const platform::Handle<platform::CanvasGroup> h(group);
  Services::TweenFloat([h] { return h ? h->alpha : 0.0f; },
                       [h](float v) {
                         if (h) h->alpha = v;
                       },
                       to, duration, EaseFunction::Linear, platform::Handle<platform::Object>(group));
}

// Plays the clip unless the same clock let one through less than kSoundGap ago, and tells whether
// it played. A refused call leaves the clock alone, so steady requests still sound at intervals:
// with calls at 1.00, 1.05 and 1.08 s the first and third play, the third being 0.08 s after the
// first.
bool PlayLimited(double& last, const char* clip, float pitch) {
  if (!GameAudioController::SoundEnabled()) return false;
  const double now = Now();
  if (now - last < kSoundGap) return false;
  last = now;
  AudioService::Play(clip, pitch);
  return true;
}

void Play(const char* clip) {
  if (GameAudioController::SoundEnabled()) AudioService::Play(clip);
}

// The sound setting is read at the call and not again when the delay ends. The lambda keeps the
// bare pointer, so the name must still exist kHornDelay later; string literals, as passed below,
// do.
void PlayLater(const char* clip) {
  if (!GameAudioController::SoundEnabled()) return;
  platform::Tweens::DelayedCall(kHornDelay, [clip] { AudioService::Play(clip); });
}

// Without a rect, or without a Button on it, the handler is dropped silently, so a layout may
// leave a button out.
void OnClick(const platform::Handle<platform::UiRect>& rect, std::function<void()> call) {
  platform::UiRect* at = rect.Get();
  auto* button = at ? at->GetComponent<platform::Button>() : nullptr;
  if (button) button->onClick.Add(std::move(call));
}

}  // namespace

// ---- UIController and GameUIController ----

void UIController::Describe(platform::Type<UIController>& type) {
  type.Field("blackFadePanel", &UIController::blackFadePanel)
      .Field("blackFadeCanvas", &UIController::blackFadeCanvas)
      .Field("gameUI", &UIController::gameUI);
}

UIController* UIController::instance() { return g_ui->ui.Get(); }

void UIController::OnCreate() { g_ui->ui = this; }

void UIController::SetCoins(int coins) {
  if (GameUIController* ui = GameUi()) ui->SetCoinsAmount(coins);
}

void UIController::OnFirstFrame() {
  g_ui->ui = this;
  BlackFadeOut();
}

// Jumps to full black first, so the fade starts from the same point whatever the panel showed
// before. The canvas is switched off by a separate call after the same 0.5 s as the fade; the two
// durations must be changed together, or the canvas goes dark early or stays enabled over the
// game.
void UIController::BlackFadeOut() {
  UIController* ui = instance();
  if (!ui || !ui->blackFadePanel) return;
  if (ui->blackFadeCanvas) ui->blackFadeCanvas->SetEnabled(true);
  ui->blackFadePanel->alpha = 1;
  const platform::Handle<platform::Canvas> canvas = ui->blackFadeCanvas;
  FadeGroup(ui->blackFadePanel.Get(), 0, 0.5f);
  platform::Tweens::DelayedCall(0.5f, [canvas] {
    if (canvas) canvas->SetEnabled(false);
  });
}

// Runs the action while the screen is black: 0.3 s of fading in, the action, then 0.5 s of fading
// out. Without a panel the action runs at once, inside this call, so callers must not count on it
// being deferred.
void UIController::DoHidden(std::function<void()> action) {
  UIController* ui = instance();
  if (!ui || !ui->blackFadePanel) {
    if (action) action();
    return;
  }
  if (ui->blackFadeCanvas) ui->blackFadeCanvas->SetEnabled(true);
  FadeGroup(ui->blackFadePanel.Get(), 1, 0.3f);
  platform::Tweens::DelayedCall(0.3f, [action] {
    if (action) action();
    // Looks the controller up again, so it copes with an action that has replaced or destroyed it.
    BlackFadeOut();
  });
}

float UIController::SafeAreaTopOffset() {
  // Measured once and then reused, because the marker is negative only before the first call. A
  // screen 2400 high with a safe height of 2280 gives 120.
  if (g_ui->safeAreaTopOffset < 0) {
    const platform::Rect safe = platform::SafeArea::Get();
    g_ui->safeAreaTopOffset = static_cast<float>(platform::Screen::Height()) - safe.height;
  }
  return g_ui->safeAreaTopOffset;
}

void UIController::SetLevel(int level) {
  if (GameUIController* ui = GameUi()) ui->SetLevelText(level);
}

void UIController::SetReplayButtonVisibility(bool visible) {
  if (GameUIController* ui = GameUi()) Slide(ui->replayButton, {visible ? 0 : kButtonAway, kButtonHeight});
}

void UIController::SetSkipButtonVisibility(bool visible) {
  if (GameUIController* ui = GameUi()) Slide(ui->skipButton, {visible ? 0 : -kButtonAway, kButtonHeight});
}

// The store is found by the name of a direct child, so renaming it in the scene turns this into a
// call without effect. A SkinStoreView on that object refreshes itself in OnEnable.
void UIController::OpenStore() {
  UIController* ui = instance();
  platform::Transform* store = ui ? ui->Transform().Find("StorePanel") : nullptr;
  if (store) store->Owner().SetActive(true);
}

void StoreAnimationConfig::Stage::Describe(platform::Type<Stage>& type) {
  type.Field("delay", &Stage::delay)
      .Field("duration", &Stage::duration)
      .Field("ease", &Stage::ease)
      .Field("value", &Stage::value);
}

void StoreAnimationConfig::Describe(platform::Type<StoreAnimationConfig>& type) {
  type.Field("circlePosition", &StoreAnimationConfig::circlePosition)
      .Field("panelFade", &StoreAnimationConfig::panelFade)
      .Field("panelScale", &StoreAnimationConfig::panelScale)
      .Field("previewColor", &StoreAnimationConfig::previewColor);
}

// Runs at each opening, not just the first, so coins earned since the last visit are shown.
void SkinStoreView::OnEnable() {
  Refresh();
  Play(openAnimation);
}

// Starts one tween for every stage of the four lists at the same time; what follows what is
// settled by the delays alone, not by the order in a list. Inside this class the name Play means
// this method and hides the file's Play for clips.
void SkinStoreView::Play(const StoreAnimationConfig& animation) {
  using Stage = StoreAnimationConfig::Stage;
  const platform::Handle<platform::Object> owner(this);
  auto each = [&owner](const std::vector<Stage>& stages, const std::function<platform::Vector4()>& get,
                       const std::function<void(platform::Vector4)>& set) {
    for (const Stage& stage : stages) {
      // The numbers come from scene data, so they are bounded here: durations and delays to zero
      // or more, and the easing number to 0 to 30 before it is cast to the enum.
      Services::TweenVector4(get, set, stage.value, std::max(stage.duration, 0.0f),
                             static_cast<EaseFunction>(std::clamp(stage.ease, 0, 30)), owner)
          .SetDelay(std::max(stage.delay, 0.0f));
    }
  };
  // All four properties travel as a Vector4 so that one helper serves them. Position uses x and y,
  // the fade x alone, the scale x, y and z, and the colour all four as red, green, blue and alpha.
  const platform::Handle<platform::UiRect> ring = circle;
  each(
      animation.circlePosition,
      [ring] { return ring ? platform::Vector4(ring->AnchoredPosition(), 0, 0) : platform::Vector4{}; },
      [ring](platform::Vector4 v) {
        if (ring) ring->SetAnchoredPosition({v.x, v.y});
      });
  const platform::Handle<platform::CanvasGroup> group = panelGroup;
  each(
      animation.panelFade, [group] { return platform::Vector4(group ? group->alpha : 0.0f); },
      [group](platform::Vector4 v) {
        if (group) group->alpha = v.x;
      });
  // The scale is applied to the view's own transform, unlike the ring, group and picture, which
  // are assigned as fields.
  const platform::Handle<platform::Transform> panel(&Transform());
  each(
      animation.panelScale, [panel] { return panel ? platform::Vector4(panel->LocalScale(), 0) : platform::Vector4{}; },
      [panel](platform::Vector4 v) {
        if (panel) panel->SetLocalScale({v.x, v.y, v.z});
      });
  const platform::Handle<platform::Graphic> picture = preview;
  each(
      animation.previewColor,
      [picture] {
        const platform::Color c = picture ? picture->color : platform::Color(1, 1, 1, 1);
        return platform::Vector4(c.r, c.g, c.b, c.a);
      },
      [picture](platform::Vector4 v) {
        if (picture) picture->color = platform::Color(v.x, v.y, v.z, v.w);
      });
}

void SkinStoreView::Describe(platform::Type<SkinStoreView>& type) {
  type.Field("coinsText", &SkinStoreView::coinsText)
      .Field("carPreview", &SkinStoreView::carPreview)
      .Field("environmentPreview", &SkinStoreView::environmentPreview)
      .Field("buyCarButton", &SkinStoreView::buyCarButton)
      .Field("buyEnvironmentButton", &SkinStoreView::buyEnvironmentButton)
      .Field("closeButton", &SkinStoreView::closeButton)
      .Field("circle", &SkinStoreView::circle)
      .Field("panelGroup", &SkinStoreView::panelGroup)
      .Field("preview", &SkinStoreView::preview)
      .Field("openAnimation", &SkinStoreView::openAnimation)
      .Field("unlockAnimation", &SkinStoreView::unlockAnimation);
}

void SkinStoreView::OnCreate() {
  // The handlers stay with the buttons, which may outlive the view, hence the handle and the test
  // in each.
  const platform::Handle<SkinStoreView> self(this);
  OnClick(buyCarButton, [self] {
    if (self) self->BuyCar();
  });
  OnClick(buyEnvironmentButton, [self] {
    if (self) self->BuyEnvironment();
  });
  OnClick(closeButton, [self] {
    if (self) self->Close();
  });
}

// Rewrites all the texts from the current store and coin count, so it can be called after any
// change. With nothing selected the name is shown as a dash; a selected skin "x" at a price of 300
// reads "Cars: x  (300)".
void SkinStoreView::Refresh() {
  using Services::ProductType;
  using Services::SkinStore;
  if (coinsText) coinsText->SetText(std::to_string(GameController::CoinsCount()));
  auto preview = [](platform::Text* text, ProductType page, const char* what) {
    if (!text) return;
    const Services::Product* selected = SkinStore::Selected(page);
    text->SetText(std::string(what) + ": " + (selected ? selected->previewSprite : std::string("-")) + "  (" +
                  std::to_string(SkinStore::Price(page)) + ")");
  };
  preview(carPreview.Get(), ProductType::CharacterSkin, "Cars");
  preview(environmentPreview.Get(), ProductType::EnvironmentSkin, "Town");
  // The HUD has its own coin text behind the store; it is updated here too, so that both show the
  // same amount after a purchase.
  if (GameUIController* ui = GameUi()) ui->SetCoinsAmount(GameController::CoinsCount());
}

void SkinStoreView::BuyCar() {
  GameAudioController::PlayButtonAudio();
  // The store picks the skin using the random source handed to it. The unlock animation plays only
  // if a skin was bought, while the refresh below runs either way.
  if (Services::SkinStore::BuyRandom(Services::ProductType::CharacterSkin,
                                     [] { return platform::Random::Shared().Value(); })) {
    Play(unlockAnimation);
  }
  Refresh();
}

void SkinStoreView::BuyEnvironment() {
  GameAudioController::PlayButtonAudio();
  if (Services::SkinStore::BuyRandom(Services::ProductType::EnvironmentSkin,
                                     [] { return platform::Random::Shared().Value(); })) {
    Play(unlockAnimation);
  }
  Refresh();
}

void SkinStoreView::Close() {
  GameAudioController::PlayButtonAudio();
  // Deactivates the object instead of destroying it, so the next opening goes through OnEnable
  // with the handlers from OnCreate still in place.
  Owner().SetActive(false);
}

// The strings are the names under which the description offers the button methods, so they have to
// stay in step with whatever calls them by name. OnCreate wires only the replay, skip and shop
// buttons directly.
void GameUIController::Describe(platform::Type<GameUIController>& type) {
  type.Field("safeAreaPanel", &GameUIController::safeAreaPanel)
      .Field("replayButton", &GameUIController::replayButton)
      .Field("skipButton", &GameUIController::skipButton)
      .Field("levelText", &GameUIController::levelText)
      .Field("coinsAmountText", &GameUIController::coinsAmountText)
      .Field("devPanel", &GameUIController::devPanel)
      .Field("shopButton", &GameUIController::shopButton)
      .Method("ReplayButton", Calls(&GameUIController::ReplayButton))
      .Method("SkipButton", Calls(&GameUIController::SkipButton))
      .Method("ShopButton", Calls(&GameUIController::ShopButton))
      .Method("FirstLevelButton", Calls(&GameUIController::FirstLevelButton))
      .Method("NextLevelButton", Calls(&GameUIController::NextLevelButton))
      .Method("PreviousLevel", Calls(&GameUIController::PreviousLevel))
      .Method("HideButton", Calls(&GameUIController::HideButton));
}

void UICanvasAbstract::Describe(platform::Type<UICanvasAbstract>& type) {
  type.Field("mainCanvas", &UICanvasAbstract::mainCanvas)
      .Field("mainPanel", &UICanvasAbstract::mainPanel)
      .Field("mainCanvasScaler", &UICanvasAbstract::mainCanvasScaler);
}

void UICanvasAbstract::SetUpCanvas() {
  // A screen wider than the layout keeps the layout's height and lets the sides grow.
  if (platform::CanvasScaler* scaler = mainCanvasScaler.Get()) {
    // The cast keeps the division from being done in integers, and the lower bound of 1 keeps it
    // from dividing by zero. A 1200 by 1600 screen gives 0.75, wider than a 1080 by 1920 layout at
    // 0.5625, so the height is matched; on a narrower screen the scaler keeps its own setting.
    const float aspect = static_cast<float>(platform::Screen::Width()) / std::max(1, platform::Screen::Height());
    if (aspect > scaler->ReferenceAspect()) scaler->matchWidthOrHeight = 1;
  }
  platform::Routines::Start(this, MeasureCanvas(), "MeasureCanvas");
}

// The width is read one frame later, because the scaler's new matching has to take effect before
// the rect has its final size. Until then, or without a canvas, CanvasWidth keeps its earlier
// value.
platform::Task<void> UICanvasAbstract::MeasureCanvas() {
  co_await platform::NextFrame();
  if (mainCanvas) {
    if (auto* rect = dynamic_cast<platform::UiRect*>(&mainCanvas->Transform())) CanvasWidth = rect->Size().x;
  }
}

void GameUIController::OnCreate() {
  SetUpCanvas();
  const platform::Handle<GameUIController> self(this);
  OnClick(replayButton, [self] {
    if (self) self->ReplayButton();
  });
  OnClick(skipButton, [self] {
    if (self) self->SkipButton();
  });
  OnClick(shopButton, [self] {
    if (self) self->ShopButton();
  });
  // Canvas y grows upwards, so the offset is negated to move the panel down.
  if (safeAreaPanel) safeAreaPanel->SetAnchoredPosition({0, -UIController::SafeAreaTopOffset()});
}

void GameUIController::ReplayButton() {
  // Tested before anything else, so a refused press neither makes a sound nor hides the button.
  if (!UITouchHandler::CanReplay()) return;
  GameController::ReplayLevel();
  UIController::SetReplayButtonVisibility(false);
  GameAudioController::PlayButtonAudio();
}

void GameUIController::SkipButton() {
  GameAudioController::PlayButtonAudio();
  GameController::SkipLevel();
}

void GameUIController::ShopButton() {
  GameAudioController::PlayButtonAudio();
  UIController::OpenStore();
}

void GameUIController::FirstLevelButton() {
  // The level jumps are refused during the win stage, when coins are still being counted for the
  // level. Otherwise the current level is destroyed first and only then is another asked for; the
  // two buttons below follow the same order.
  if (GameController::WinStage()) return;
  LevelController::DestroyLevel();
  GameController::FirstLevel();
}

void GameUIController::NextLevelButton() {
  if (GameController::WinStage()) return;
  LevelController::DestroyLevel();
  GameController::CalculateNextLevel(false);
}

void GameUIController::PreviousLevel() {
  if (GameController::WinStage()) return;
  LevelController::DestroyLevel();
  GameController::PreviousLevel();
}

void GameUIController::HideButton() {
  if (devPanel) devPanel->SetActive(false);
}

void GameUIController::SetCoinsAmount(int amount) {
  if (coinsAmountText) coinsAmountText->SetText(std::to_string(amount));
}

// Levels are counted from zero inside the game and from one on screen: level 0 shows as "LEVEL 1".
void GameUIController::SetLevelText(int level) {
  if (levelText) levelText->SetText("LEVEL " + std::to_string(level + 1));
}

// ---- TutorialController ----

void TutorialController::Describe(platform::Type<TutorialController>& type) {
  type.Field("tutorialCanvas", &TutorialController::tutorialCanvas)
      .Field("tutorialCanvasRect", &TutorialController::tutorialCanvasRect)
      .Field("pointerImage", &TutorialController::pointerImage);
}

TutorialController* TutorialController::instance() { return g_ui->tutorialController.Get(); }
platform::Tween& TutorialController::pointerCase() { return g_ui->pointerCase; }
bool TutorialController::Active() { return g_ui->active; }
int TutorialController::CurrentStepId() { return g_ui->currentStepId; }
const std::vector<TutorialController::TutorialStep>& TutorialController::Steps() { return g_ui->steps; }

void TutorialController::OnCreate() { g_ui->tutorialController = this; }
void TutorialController::OnDestroy() {
  // Clears the shared handle only if it still names this object, so a controller destroyed late
  // does not wipe out its successor.
  if (g_ui->tutorialController.Get() == this) g_ui->tutorialController.Reset();
}

// Resets the tutorial state for a level and starts its first step if it has a tutorial. Steps
// refer to cars by index in the spawner, so the level's cars must be spawned before this is
// called.
void TutorialController::Init(const Level& level) {
  g_ui->tutorial = nullptr;
  if (const auto assets = GameController::InstalledAssets()) {
    for (const TutorialInfo& info : assets->tutorialDatabase.tutorials) {
      // Matched by the identity of the level object, not its contents: the caller must pass the
      // installed level itself, as a copy would find no tutorial. The first match wins.
      if (info.level.get() == &level) {
        g_ui->tutorial = &info;
        break;
      }
    }
  }
  // Everything left from the previous level is cleared before the check below, so a level without
  // a tutorial cannot inherit an old step or a moving hand.
  g_ui->active = g_ui->tutorial != nullptr;
  g_ui->steps.clear();
  g_ui->currentStepId = -1;
  TutorialController* controller = instance();
  if (controller) {
    platform::Routines::Stop(controller, "Pointer");
    if (controller->tutorialCanvas) controller->tutorialCanvas->SetActive(g_ui->active);
  }
  if (!g_ui->active) {
    // Without a tutorial the restriction to a single car, which StartStep may have set earlier,
    // has to be lifted here.
    LevelObjectsSpawner::ResetInteractables();
    return;
  }
  for (const auto& step : g_ui->tutorial->steps) {
    g_ui->steps.push_back({LevelObjectsSpawner::GetCar(static_cast<std::size_t>(step.carId)), step.direction});
  }
  g_ui->currentStepId = 0;
  StartStep();
}

// Limits interaction to the step's car and restarts the hand. The old routine is stopped first, so
// two of them never move the hand at once.
void TutorialController::StartStep() {
  const int id = g_ui->currentStepId;
  if (id < 0 || id >= static_cast<int>(g_ui->steps.size())) return;
  LevelObjectsSpawner::SetInteractables(g_ui->steps[static_cast<std::size_t>(id)].movable.Get());
  if (TutorialController* controller = instance()) {
    platform::Routines::Stop(controller, "Pointer");
    platform::Routines::Start(controller, controller->PointerAnimation(), "Pointer");
  }
}

// Maps by share of the screen: x 540 on a screen 1080 wide is half, so on a canvas 800 wide it
// becomes 400. Without a canvas rect the size counts as 1 by 1 and the plain share is returned.
Vector2 TutorialController::ScreenToCanvasPosition(Vector3 screen) {
  TutorialController* controller = instance();
  const platform::UiRect* canvas = controller ? controller->tutorialCanvasRect.Get() : nullptr;
  const Vector2 size = canvas ? canvas->Size() : Vector2{1, 1};
  const float width = std::max(1, platform::Screen::Width());
  const float height = std::max(1, platform::Screen::Height());
  return {screen.x / width * size.x, screen.y / height * size.y};
}

// Repeats the hint until the step ends or the car, camera or hand is missing. The step and both
// end points are worked out anew on each pass. A pass takes 4 s: 0.5 to fade in, 1.5 to move and 2
// of waiting, the first 0.5 of which covers the fade out.
platform::Task<void> TutorialController::PointerAnimation() {
  while (true) {
    const int id = g_ui->currentStepId;
    if (id < 0 || id >= static_cast<int>(g_ui->steps.size())) co_return;
    const TutorialStep step = g_ui->steps[static_cast<std::size_t>(id)];
    MovableController* car = step.movable.Get();
    platform::Camera* camera = CameraController::MainCamera();
    platform::UiRect* hand = pointerImage.Get();
    if (!car || !camera || !hand) co_return;
    // The path runs between the ends of the car, taken one unit higher.
    Vector2 from = ScreenToCanvasPosition(camera->WorldToScreenPoint(car->BackPosition() + Vector3{0, 1, 0}));
    Vector2 to = ScreenToCanvasPosition(camera->WorldToScreenPoint(car->ForwardPosition() + Vector3{0, 1, 0}));
    // The car may face against the swipe it needs, so the path is checked on the canvas and turned
    // round if required. For a swipe to the left with the back at x 300 and the front at x 500,
    // 500 is not less than 300, so the ends are swapped and the hand moves from 500 to 300.
    const bool goes = (step.direction == SwipeDirection::Left && to.x < from.x) ||
                      (step.direction == SwipeDirection::Top && to.y > from.y) ||
                      (step.direction == SwipeDirection::Right && to.x > from.x) ||
                      (step.direction == SwipeDirection::Down && to.y < from.y);
    if (!goes) std::swap(from, to);
    hand->SetAnchoredPosition(from);
    auto* group = hand->GetComponent<platform::CanvasGroup>();
    FadeGroup(group, 1, kHandFade);
    co_await platform::WaitSeconds(0.5);
    // Kept in the shared state so that NextStep can kill the movement; stopping the routine alone
    // would leave the tween running.
    g_ui->pointerCase = Services::TweenVector(
        [hand = platform::Handle<platform::UiRect>(hand)] {
          return hand ? Vector3(hand->AnchoredPosition(), 0) : Vector3{};
        },
        [hand = platform::Handle<platform::UiRect>(hand)](Vector3 v) {
          if (hand) hand->SetAnchoredPosition({v.x, v.y});
        },
        Vector3(to, 0), 1.5f, EaseFunction::SineInOut, platform::Handle<platform::Object>(hand));
    co_await platform::WaitSeconds(1.5);
    FadeGroup(group, 0, kHandFade);
    co_await platform::WaitSeconds(2);
  }
}

// False stands both for a swipe in the wrong direction and for no running tutorial. A caller that
// wants to let free swipes through has to ask Active first.
bool TutorialController::Approve(Vector2 delta) {
  const int id = g_ui->currentStepId;
  if (!g_ui->active || id < 0 || id >= static_cast<int>(g_ui->steps.size())) return false;
  return Rules::Classify(delta) == g_ui->steps[static_cast<std::size_t>(id)].direction;
}

void TutorialController::NextStep() {
  // The index moves on at once, although the hand for the new step appears only after the fade, so
  // Approve already compares swipes with the new step during that time.
  g_ui->currentStepId += 1;
  TutorialController* controller = instance();
  platform::CanvasGroup* hand = nullptr;
  if (controller) {
    // The routine and the movement are stopped before the fade out starts; otherwise the routine
    // could fade the hand in again.
    platform::Routines::Stop(controller, "Pointer");
    g_ui->pointerCase.Kill();
    if (controller->pointerImage) {
      platform::Tweens::Kill(*controller->pointerImage);
      hand = controller->pointerImage->GetComponent<platform::CanvasGroup>();
    }
  }
  FadeGroup(hand, 0, kHandFade);
  if (g_ui->currentStepId < static_cast<int>(g_ui->steps.size())) {
    platform::Tweens::DelayedCall(kHandFade, [] {
      // Another level may have been set up during the fade, so the step is started only if a
      // tutorial is still active.
      if (g_ui->active) StartStep();
    });
    return;
  }
  g_ui->currentStepId = -1;
  // Set before the delayed call, which checks it again: if a new tutorial has begun within the 0.5
  // s, its canvas must stay on.
  g_ui->active = false;
  const platform::Handle<TutorialController> self(controller);
  platform::Tweens::DelayedCall(kHandFade, [self] {
    if (self && self->tutorialCanvas && !g_ui->active) self->tutorialCanvas->SetActive(false);
  });
  // The cars are released immediately, without waiting for the hand to fade.
  LevelObjectsSpawner::ResetInteractables();
}

// ---- GameAudioController ----

GameAudioController* GameAudioController::instance() { return g_ui->audio.Get(); }
double& GameAudioController::lastVibrationTime() { return g_ui->lastVibrationTime; }

// A setting that has not been stored reads as 1, so sound and music are on by default.
int GameAudioController::GetInt(const std::string& key) { return platform::Preferences::GetInt(GetKey(key), 1); }
bool GameAudioController::SoundEnabled() { return GetInt("audio_sound_setting") == 1; }

void GameAudioController::ApplySoundSetting() {
  // The setting doubles as the volume: 0 is silent and 1 is full.
  AudioService::SetVolume(static_cast<float>(GetInt("audio_sound_setting")));
}

void GameAudioController::OnCreate() {
  g_ui->audio = this;
  const int music = GetInt("audio_music_setting");
  // The count is tested first, so that no index is drawn from an empty list. The track is chosen
  // once, when the controller is created.
  if (music == 1 && AudioService::MusicCount() > 0) {
    const auto index = platform::Random::Shared().Range(0, static_cast<int>(AudioService::MusicCount()));
    AudioService::PlayMusic(static_cast<std::size_t>(index), static_cast<float>(music));
  }
}

void GameAudioController::OnFirstFrame() { ApplySoundSetting(); }

void GameAudioController::PlayButtonAudio() { Play("buttonSound"); }
void GameAudioController::PlayFinishAudio() { Play("finishAudioClip"); }
void GameAudioController::PlayObstacleHitAudio() { Play("obstacleHitAudioClip"); }
void GameAudioController::PlayDrivingAwayAudio() { Play("drivingAwayAudioClip"); }
void GameAudioController::PlayHornShortAudio() { PlayLater("hornShort"); }
void GameAudioController::PlayHornLongAudio() { PlayLater("hornLong"); }
void GameAudioController::PlayBounceSpawn(float pitch) {
  PlayLimited(g_ui->lastBounceSpawnSound, "bounceSpawnAudioClip", pitch);
}
void GameAudioController::PlayBounceHide(float pitch) {
  PlayLimited(g_ui->lastBounceHideSound, "bounceHideAudioClip", pitch);
}
void GameAudioController::PlayFinalCoinCollect(float pitch) {
  PlayLimited(g_ui->lastCoinCollectedSound, "finalCoinCollectClip", pitch);
}

void GameAudioController::VibrateShort() {
  const double now = Now();
  if (now - g_ui->lastVibrationTime >= kSoundGap) g_ui->lastVibrationTime = now;
}

// ---- products ----

void CarSkinProduct::Unlock() { GameController::SetCarSkin(*this); }

// The index is the car kind's. An index outside the skin's list gives null, as does an entry whose
// object is gone, so callers have to test the result.
platform::SceneObject* CarSkinProduct::GetMovableObject(int index) const {
  if (index < 0 || index >= static_cast<int>(movableGameObjects.size())) return nullptr;
  return movableGameObjects[static_cast<std::size_t>(index)].Get();
}

void EnvironmentSkinProduct::Unlock() {
  EnvironmentSkinProduct* self = this;
  // Copied now because the product may no longer exist when the call below runs.
  const int wanted = id;
  platform::Tweens::DelayedCall(0, [self, wanted] {
    // The product may have been dropped with its store page by then.
    for (const auto& product : Services::SkinStore::Page(Services::ProductType::EnvironmentSkin)) {
      // The bare pointer is only compared with the products still on the page, and followed once
      // one of them matches. The id is checked as well, since a new product could have been
      // created at the same address.
      if (product.get() == self && self->id == wanted) GameController::SetEnvironmentSkin(*self);
    }
  });
}

void CharacterSkinProduct::Unlock() {
  platform::Console::Info("[Store] Add coins reducing or something related here.");
}

bool CharacterSkinProduct::CanBeUnlocked() const {
  platform::Console::Info("[Store] Add unlock condition check here.");
  return true;
}

// ---- start and win panels ----

void EnvironmentStartPanel::Describe(platform::Type<EnvironmentStartPanel>& type) {
  type.Field("startCanvas", &EnvironmentStartPanel::startCanvas)
      .Field("startCanvasGroup", &EnvironmentStartPanel::startCanvasGroup)
      .Field("startCanvasRect", &EnvironmentStartPanel::startCanvasRect)
      .Field("titleImage", &EnvironmentStartPanel::titleImage)
      .Field("tapToPlayText", &EnvironmentStartPanel::tapToPlayText)
      .Field("growthDuration", &EnvironmentStartPanel::growthDuration)
      .Field("shrinkageDuration", &EnvironmentStartPanel::shrinkageDuration)
      .Field("growthScale", &EnvironmentStartPanel::growthScale)
      .Field("shrinkageScale", &EnvironmentStartPanel::shrinkageScale);
}

void EnvironmentStartPanel::Init(const Level& level) {
  if (startCanvas) {
    // Over the middle of the car park at the panel's own height, as the win panel.
    platform::Transform& placed = startCanvas->Transform();
    // A cell is one world unit and the car park starts at the origin, so half the size is its
    // middle: a 10 by 15 level puts the panel at x 5, z 7.5.
    placed.SetPosition({level.size[0] * 0.5f, placed.Position().y, level.size[1] * 0.5f});
  }
  if (startCanvasGroup) startCanvasGroup->alpha = 1;
  // The canvas takes 100 units to a cell, and its contents are sized from the shorter side so that
  // they fit either way round. A 10 by 15 level gives 1000 by 1500, a side of 1000, a title of 800
  // by 400 and a font size of 100.
  const float w = static_cast<float>(level.size[0]) * 100;
  const float h = static_cast<float>(level.size[1]) * 100;
  if (startCanvasRect) startCanvasRect->SetSizeDelta({w, h});
  const float side = std::min(w, h);
  if (titleImage) titleImage->SetSizeDelta({side * 0.8f, side * 0.4f});
  if (platform::Text* text = tapToPlayText.Get()) {
    if (auto* rect = dynamic_cast<platform::UiRect*>(&text->Transform()))
      rect->SetSizeDelta({side * 0.8f, side * 0.15f});
    text->fontSize = std::max(1, static_cast<int>(side * 0.1f));
  }
}

// Takes over the look of another panel, such as its visibility, sizes and fade, without replaying
// Show. Each value is copied only if both panels have the part.
void EnvironmentStartPanel::Init(const EnvironmentStartPanel& other) {
  if (startCanvas && other.startCanvas) startCanvas->SetActive(other.startCanvas->ActiveSelf());
  if (startCanvasRect && other.startCanvasRect) startCanvasRect->SetSizeDelta(other.startCanvasRect->SizeDelta());
  if (titleImage && other.titleImage) titleImage->SetSizeDelta(other.titleImage->SizeDelta());
  if (startCanvasGroup && other.startCanvasGroup) startCanvasGroup->alpha = other.startCanvasGroup->alpha;
  if (tapToPlayText && other.tapToPlayText) tapToPlayText->fontSize = other.tapToPlayText->fontSize;
  // A routine belongs to its own panel and is not carried over by the copying, so a visible panel
  // starts its own pulse.
  if (startCanvas && startCanvas->ActiveSelf()) {
    platform::Routines::Stop(this, "Pulse");
    platform::Routines::Start(this, Pulse(), "Pulse");
  }
}

void EnvironmentStartPanel::Show() {
  if (startCanvas) startCanvas->SetActive(true);
  if (titleImage) {
    if (auto* group = titleImage->GetComponent<platform::CanvasGroup>()) {
      // Set to zero first, because a title left opaque by an earlier showing would have nothing to
      // fade.
      group->alpha = 0;
      FadeGroup(group, 1, 0.5f);
    }
  }
  // Stopped before it is started, so repeated showings do not leave two routines scaling the text
  // against each other.
  platform::Routines::Stop(this, "Pulse");
  platform::Routines::Start(this, Pulse(), "Pulse");
}

// Waits for the title's 0.5 s fade, then grows and shrinks the text until the canvas is hidden or
// the text is gone.
platform::Task<void> EnvironmentStartPanel::Pulse() {
  co_await platform::WaitSeconds(0.5);
  while (startCanvas && startCanvas->ActiveInHierarchy() && tapToPlayText) {
    Services::ScaleTo(tapToPlayText->Transform(), Vector3(growthScale), growthDuration, growthEasing);
    co_await platform::WaitSeconds(growthDuration);
    // The text can be destroyed during the wait, and the loop condition is not looked at again
    // until the whole cycle is over.
    if (!tapToPlayText) co_return;
    Services::ScaleTo(tapToPlayText->Transform(), Vector3(shrinkageScale), shrinkageDuration, shrinkageEasing);
    co_await platform::WaitSeconds(shrinkageDuration);
  }
}

// Changes only the alpha: the canvas stays active, and so the pulse goes on until something
// deactivates it.
void EnvironmentStartPanel::FadeOut(float duration) { FadeGroup(startCanvasGroup.Get(), 0, duration); }

void EnvironmentWinPanel::Describe(platform::Type<EnvironmentWinPanel>& type) {
  type.Field("winCanvas", &EnvironmentWinPanel::winCanvas)
      .Field("winCanvasGroup", &EnvironmentWinPanel::winCanvasGroup)
      .Field("winCanvasRect", &EnvironmentWinPanel::winCanvasRect)
      .Field("coinImage", &EnvironmentWinPanel::coinImage)
      .Field("coinsText", &EnvironmentWinPanel::coinsText)
      .Field("buttons", &EnvironmentWinPanel::buttons)
      .Field("CoinGatherPoint", &EnvironmentWinPanel::CoinGatherPoint);
}

// Opens the panel with a count of "+0" and without its buttons, which ShowButtons brings in later.
// CoinGatherPoint is set here, so it must run before anything aims at that point.
void EnvironmentWinPanel::Show(const Level& level) {
  if (winCanvas) {
    // Over the middle of the car park at the panel's own height; the coins gather a little above it.
    platform::Transform& placed = winCanvas->Transform();
    const Vector3 centre{level.size[0] * 0.5f, placed.Position().y, level.size[1] * 0.5f};
    placed.SetPosition(centre);
    CoinGatherPoint = centre + Vector3{0, kGatherHeight, 0};
    winCanvas->SetActive(true);
  }
  if (winCanvasGroup) winCanvasGroup->alpha = 1;
  // The same 100 canvas units to a cell as the start panel.
  if (winCanvasRect) winCanvasRect->SetSizeDelta({level.size[0] * 100.0f, level.size[1] * 100.0f});
  if (buttons) buttons->SetActive(false);
  if (buttonCollider) buttonCollider->enabled = false;
  ShowCollected(0);
}

void EnvironmentWinPanel::Init(const EnvironmentWinPanel& other) {
  if (winCanvas && other.winCanvas) winCanvas->SetActive(other.winCanvas->ActiveSelf());
  if (winCanvasGroup && other.winCanvasGroup) winCanvasGroup->alpha = other.winCanvasGroup->alpha;
  if (winCanvasRect && other.winCanvasRect) winCanvasRect->SetSizeDelta(other.winCanvasRect->SizeDelta());
  // Coins in flight read this point from the current panel at each physics step, so a panel that
  // takes over during the rain must have the same one.
  CoinGatherPoint = other.CoinGatherPoint;
}

void EnvironmentWinPanel::ShowCollected(int collected) {
  if (coinsText) coinsText->SetText("+" + std::to_string(collected));
  // Coins can arrive faster than a bounce lasts. The flag lets one bounce finish before the next
  // starts, so the scale is not pulled two ways; a coin arriving meanwhile only changes the
  // number. A count of 0 does not bounce.
  if (coinImage && collected > 0 && !isBouncingCoin) {
    isBouncingCoin = true;
    const platform::Handle<EnvironmentWinPanel> self(this);
    // 0.16 s is the length of the two 0.08 s halves below, so the three numbers belong together.
    platform::Tweens::DelayedCall(0.16f, [self] {
      if (self) self->isBouncingCoin = false;
    });
    auto sequence = platform::Tweens::Sequence();
    sequence.SetTarget(platform::Handle<platform::Object>(coinImage.Get()));
    sequence.Append(Services::ScaleTo(*coinImage, Vector3(1.2f), 0.08f, EaseFunction::QuadOut));
    sequence.Append(Services::ScaleTo(*coinImage, Vector3(1.0f), 0.08f, EaseFunction::QuadIn));
  }
}

void EnvironmentWinPanel::ShowButtons() {
  if (buttons) buttons->SetActive(true);
  if (buttonCollider) buttonCollider->enabled = true;
}

void EnvironmentWinPanel::Hide() {
  if (winCanvas) winCanvas->SetActive(false);
  if (coinsText) coinsText->SetText("");
  if (buttons) buttons->SetActive(false);
  if (buttonCollider) buttonCollider->enabled = false;
}

void EnvironmentController::HideWinPanel() {
  if (EnvironmentWinPanel* panel = winPanel.Get()) panel->Hide();
  // Coins still in the air go back to the pool along with the collected ones, so none is counted
  // after the totals are cleared.
  if (Services::NamedPool* pool = Services::Pools::Find(CoinsRain::kPoolName)) pool->ReturnAll();
  winAmountOfCoins = 0;
  collectedAmount = 0;
}

// Starts the win: input goes off, the counters are reset before any coin is launched, and the
// coins are then taken from the pool.
void EnvironmentController::ShowWinPanel(const Level& level, int amount) {
  UITouchHandler::Enabled() = false;
  winAmountOfCoins = amount;
  collectedAmount = 0;
  additionalCoinsAnimation = false;
  EnvironmentWinPanel* panel = winPanel.Get();
  if (panel) panel->Show(level);
  // Read after Show, which is what computes it. Without a panel a fixed point above the origin is
  // used.
  const Vector3 gather = panel ? panel->CoinGatherPoint : Vector3{0, 3, 0};
  // The trigger must sit where PullForce sends the coins, or they would end by their time limit
  // and not by touching it.
  if (coinsGatherTrigger) coinsGatherTrigger->Transform().SetPosition(gather);
  Services::NamedPool* pool = Services::Pools::Find(CoinsRain::kPoolName);
  for (int i = 0; i < amount && pool; ++i) {
    platform::SceneObject* object = pool->Get();
    Coin* coin = object ? object->GetComponent<Coin>() : nullptr;
    if (!coin) continue;
    auto& random = platform::Random::Shared();
    // The remainder spreads the coins evenly over the four roads: 10 coins give 3, 3, 2 and 2.
    // They start at a height of 8.
    const Vector3 at = CoinsRain::GetRandomRoadPosition(static_cast<CoinsRain::Road>(i % 4), level, 8);
    object->Transform().SetRotation(platform::Euler({random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0}));
    // The random velocity is a short throw (at most kCoinThrow units a second before scaling), so that the coins,
    // scaled by 20 to 40, come down on the car park in view rather than far over the town.
    const Vector3 direction = glm::normalize(Vector3{random.Range(-1.0f, 1.0f), 1, random.Range(-1.0f, 1.0f)});
    // The direction has length 1, so the speed lies between 0.1 * 20 = 2 and 0.1 * 40 = 4 units a
    // second. Its upward part is 1 before normalizing, so the vector cannot be zero and the throw
    // goes upwards.
    coin->Launch(at, direction * kCoinThrow * (20 + 20 * random.Value()));
  }
}

// Called by each coin as it finishes; the last one decides how the win goes on.
void EnvironmentController::CollectCoin() {
  collectedAmount += 1;
  // The pitch rises with the share collected: of 10 coins the first sounds at 0.8 and the last at
  // 1.25. A total of 0 counts as a full share, which avoids dividing by zero.
  const float share = winAmountOfCoins > 0 ? static_cast<float>(collectedAmount) / winAmountOfCoins : 1.0f;
  GameAudioController::PlayFinalCoinCollect(0.75f + 0.5f * share);
  if (EnvironmentWinPanel* panel = winPanel.Get()) panel->ShowCollected(collectedAmount);
  if (collectedAmount < winAmountOfCoins) return;
  // With the flag set, the last coin pays the win out and moves on by itself; without it, the
  // panel's buttons appear and the player decides. Payment comes before the next level, while
  // winAmountOfCoins still holds the total.
  if (additionalCoinsAnimation) {
    UITouchHandler::Enabled() = true;
    GameController::CollectCoins(winAmountOfCoins);
    GameController::CalculateNextLevel(true);
  } else if (EnvironmentWinPanel* panel = winPanel.Get()) {
    panel->ShowButtons();
  }
}

// Pays the total set by ShowWinPanel, so it has to come before HideWinPanel, which sets that total
// to 0.
void EnvironmentController::CollectCoins() { GameController::CollectCoins(winAmountOfCoins); }

// ---- coins ----

Vector3 CoinsRain::GetRandomRoadPosition(Road road, const Level& level, float height) {
  auto& random = platform::Random::Shared();
  const float w = static_cast<float>(level.size[0]);
  const float h = static_cast<float>(level.size[1]);
  // Coins start between 0.5 and 2 units outside the edge. For a car park of 10 by 15, the right
  // road gives x from 10.5 to 12 and z from 0 to 15.
  const float spread = 2;
  switch (road) {
    case Road::Left:
      return {-random.Range(0.5f, spread), height, random.Range(0.0f, h)};
    case Road::Top:
      return {random.Range(0.0f, w), height, h + random.Range(0.5f, spread)};
    case Road::Right:
      return {w + random.Range(0.5f, spread), height, random.Range(0.0f, h)};
    // Leaves the switch for the return below it, which thereby also covers a value outside the
    // enum.
    case Road::Bottom:
      break;
  }
  return {random.Range(0.0f, w), height, -random.Range(0.5f, spread)};
}

void Coin::Describe(platform::Type<Coin>& type) { type.Field("coinRigidbody", &Coin::coinRigidbody); }

// Coins come from a pool and are used again, so everything a former flight may have changed is
// reset: scale, flags, time and velocity.
void Coin::Launch(Vector3 position, Vector3 velocity) {
  Transform().SetPosition(position);
  Transform().SetLocalScale(Vector3(1.0f));
  forceEnabled = collided = triggerable = collected = false;
  timeAlive = 0;
  if (!coinRigidbody) coinRigidbody = GetComponent<platform::Rigidbody>();
  if (coinRigidbody) coinRigidbody->SetVelocity(velocity);
}

// The force points from the coin to the gather point and grows steadily with the time since the
// pull began, so a coin that is slow to arrive is drawn ever harder. The point is looked up on
// each call and falls back to the origin without a panel.
Vector3 Coin::PullForce() const {
  EnvironmentController* environment = LevelController::Environment();
  const Vector3 gather = environment && environment->winPanel ? environment->winPanel->CoinGatherPoint : Vector3{};
  const Vector3 to = gather - Transform().Position();
  const float length = glm::length(to);
  // A coin exactly on the point has no direction; dividing by its zero length would put invalid
  // numbers into the physics, so the force is zero instead.
  const Vector3 direction = length > 1e-6f ? to / length : Vector3{0, 0, 0};
  return direction * (kPull + kPullGrowth * timeAlive);
}

void Coin::OnFixedStep() {
  if (!forceEnabled) return;
  timeAlive += platform::Time::Delta();
  // A coin that circles or misses the trigger is collected after this time anyway; otherwise the
  // count would never reach the total and the win would not go on.
  if (timeAlive >= kPullSeconds) {
    Collect();
    return;
  }
  coinConstantForce = PullForce();
  if (!coinRigidbody) coinRigidbody = GetComponent<platform::Rigidbody>();
  if (coinRigidbody) coinRigidbody->AddForce(coinConstantForce);
}

void Coin::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  // Only the first touch of the floor counts. Later bounces must not sound again or start a second
  // pull.
  if (collided || !other || other->Owner().Tag() != "Floor") return;
  collided = true;
  GameAudioController::PlayFinalCoinCollect(0.75f);
  GameAudioController::VibrateShort();
  platform::Routines::Start(this, StartPullLater(), "Pull");
}

// Lets the coin lie for 0.7 s before it is pulled. The trigger is accepted only from then on, so a
// coin falling through the gather point on its way down is not collected early. The time is
// cleared because the pull's strength and limit count from here.
platform::Task<void> Coin::StartPullLater() {
  co_await platform::WaitSeconds(0.7);
  forceEnabled = true;
  triggerable = true;
  timeAlive = 0;
}

void Coin::OnTriggerEnter(platform::Component& other) {
  if (triggerable && other.Owner().Tag() == "CoinsGatherPoint") Collect();
}

// Reached from both the time limit and the trigger; the collected flag makes each flight count
// once. The coin shrinks for 0.15 s before it is reported.
void Coin::Collect() {
  if (collected) return;
  collected = true;
  forceEnabled = false;
  triggerable = false;
  const platform::Handle<Coin> self(this);
  auto sequence = platform::Tweens::Sequence();
  sequence.SetTarget(platform::Handle<platform::Object>(this));
  sequence.Append(Services::ScaleTo(Transform(), Vector3(0.0f), 0.15f, EaseFunction::QuadIn));
  sequence.AppendCallback([self] {
    if (EnvironmentController* environment = LevelController::Environment()) environment->CollectCoin();
    // CollectCoin may, on the last coin, lead on to the next level, so the coin is put away in a
    // later call that first checks it still exists.
    platform::Tweens::DelayedCall(0, [self] {
      if (!self) return;
      self->Owner().SetActive(false);
      // Restored only after the object is inactive, so the coin does not flash up at full size.
      self->Transform().SetLocalScale(Vector3(1.0f));
    });
  });
}

}  // namespace UxZuvoDar
