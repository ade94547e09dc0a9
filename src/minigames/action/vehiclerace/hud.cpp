/*
 * Shows the race to the player: speed and progress on the HUD, the views at its end, a hint, and
 * the runners' particles and animation. The game manager pushes numbers into LevelView, whose
 * buttons call back into the manager, while the end views wait on the event bus for a win or a
 * loss. An end view hides itself when its animation reports completion, and a reset rewinds it for
 * the next race. References to scene objects are handles, checked before use, so a template that
 * lacks a part loses just that display.
 */
#include "minigames/action/vehiclerace/hud.h"

#include <cmath>
#include <memory>

#include "minigames/action/vehiclerace/entry.h"
#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/game_manager.h"
#include "platform/scene/frame_loop.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(LevelView);
HRX_REGISTER(ViewTweenAnimation);
HRX_REGISTER(GameEndView);
HRX_REGISTER(Tips);
HRX_REGISTER(PlayerEffectController);
HRX_REGISTER(PlayerAnimator);
HRX_REGISTER(PlayerAudioManager);

namespace {
constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr float kHiddenBar = -1;
}  // namespace

// Takes null without complaint, so callers can pass the result of a handle directly.
void PlayParticles(platform::SceneObject* object, bool play) {
  if (!object) return;
  for (platform::ParticleSystem* system : object->GetComponentsInChildren<platform::ParticleSystem>(true)) {
    if (play) {
      system->Play(false);
    } else {
      system->Stop(false);
    }
  }
}

// HUD.

void LevelView::Describe(platform::Type<LevelView>& type) {
  type.Field("levelText", &LevelView::levelText)
      .Field("speedText", &LevelView::speedText)
      .Field("speedGroup", &LevelView::speedGroup)
      .Field("progressBg", &LevelView::progressBg)
      .Field("progressBar", &LevelView::progressBar)
      .Field("resetButton", &LevelView::resetButton)
      .Field("backButton", &LevelView::backButton);
}

void LevelView::OnCreate() {
  if (platform::Text* text = levelText.Get()) text->text = std::to_string(VuvozIvarIrezovoEnter::Instance().Level());
  // The background's width is what a full bar measures, and UpdateProgress scales from it. It is
  // read once, so a later change of the background's size is not followed.
  if (platform::UiRect* bg = progressBg.Get()) fullWidth_ = bg->Size().x;
  SetBar(kHiddenBar);
  if (platform::Button* button = resetButton.Get()) button->onClick.Add(platform::Bind(this, &LevelView::OnClickReset));
  if (platform::Button* button = backButton.Get()) button->onClick.Add(platform::Bind(this, &LevelView::OnClickGoBack));
}

void LevelView::OnDestroy() {
  speedTween_.Kill(false);
  if (platform::Button* button = resetButton.Get()) {
    // Bind builds a new delegate here; it matches the one added in OnCreate because object and
    // method are the same.
    button->onClick.Remove(platform::Bind(this, &LevelView::OnClickReset));
  }
  if (platform::Button* button = backButton.Get()) {
    button->onClick.Remove(platform::Bind(this, &LevelView::OnClickGoBack));
  }
}

void LevelView::SetBar(float width) {
  if (platform::UiRect* bar = progressBar.Get()) bar->SetSizeWithCurrentAnchors(0, width);
}

// With a background 300 wide, a fraction of 0.25 gives a bar of 75. The fraction is used as given,
// without a clamp.
void LevelView::UpdateProgress(float fraction) { SetBar(fullWidth_ * fraction); }

void LevelView::OnUpdateSpeed(float oldSpeed, float newSpeed, bool up) {
  platform::Text* text = speedText.Get();
  if (!text) return;
  text->color = up ? kGreen : kRed;
  speedTween_.Kill(true);
  const platform::Handle<platform::Text> label(text);
  // The getter and the setter share this number, and the shared pointer keeps it alive after
  // OnUpdateSpeed has returned. The label is held by handle because the text may be destroyed
  // while the count is running.
  auto value = std::make_shared<float>(oldSpeed);
  speedTween_ = platform::Tweens::To([value] { return *value; },
                                     [label, value](float v) {
                                       *value = v;
                                       if (platform::Text* t = label.Get())
                                         t->text = std::to_string(static_cast<long long>(std::floor(v)));
                                     },
                                     newSpeed, kCountSeconds, label.As<platform::Object>());
  speedTween_.OnComplete([label] {
    if (platform::Text* t = label.Get()) t->color = kWhite;
  });
}

void LevelView::OnReset() {
  if (platform::Text* text = speedText.Get()) {
    text->text = "0";
    text->color = kWhite;
  }
  SetBar(kHiddenBar);
}

void LevelView::OnClickReset() {
  // The manager is looked up at the click, not stored, since Instance is null when no race is
  // open.
  if (GameManager* game = GameManager::Instance()) game->OnClickReset();
}

void LevelView::OnClickGoBack() {
  if (GameManager* game = GameManager::Instance()) game->OnClickGoBack();
}

// The end views' animation.

void ViewTweenAnimation::Describe(platform::Type<ViewTweenAnimation>& type) {
  type.Field("fromScale", &ViewTweenAnimation::fromScale)
      .Field("duration", &ViewTweenAnimation::duration)
      .Field("hold", &ViewTweenAnimation::hold);
}

// The template's own scale is kept as the full size. Apply multiplies from it each time, so
// repeated runs do not build on an already changed scale.
void ViewTweenAnimation::OnCreate() { scale_ = Transform().LocalScale(); }

void ViewTweenAnimation::Restart() {
  progress_ = 0;
  playing_ = true;
  paused_ = false;
  Apply();
}

// Goes on from the current progress, unlike Restart. After a full run it therefore needs Rewind
// first to show the pop again.
void ViewTweenAnimation::Play() {
  playing_ = true;
  paused_ = false;
}

// Puts the view back to its starting scale and leaves it stopped; the listeners of completed stay.
void ViewTweenAnimation::Rewind() {
  progress_ = 0;
  playing_ = false;
  paused_ = false;
  Apply();
}

void ViewTweenAnimation::Kill() {
  playing_ = false;
  // Dropping the listeners means a killed animation can no longer call back into its view.
  completed.Clear();
}

void ViewTweenAnimation::Apply() {
  // The progress is capped at 1 so the scale rests at full size during the hold. The out-back
  // curve passes 1 shortly before its end, which makes the view swell a little and settle. With
  // fromScale 0.5 the scale starts at half and ends at the full size.
  const float t = platform::EaseValue(platform::Ease::kOutBack, std::min(progress_, 1.0f));
  Transform().SetLocalScale(scale_ * (fromScale + (1 - fromScale) * t));
}

void ViewTweenAnimation::OnFrame() {
  if (!playing_ || paused_) return;
  // Progress runs past 1 through the hold, in units of the pop's duration.
  const float pop = duration > 0 ? duration : 1e-6f;
  progress_ += platform::Time::Delta() / pop;
  Apply();
  // With a duration of 0.5 and a hold of 1 second the limit is 1 + 1 / 0.5 = 3, reached after 1.5
  // seconds.
  if (progress_ < 1 + hold / pop) return;
  // Cleared before the listeners run, so one that starts the animation again is not overruled
  // afterwards.
  playing_ = false;
  completed.Invoke();
}

// End views.

void GameEndView::Describe(platform::Type<GameEndView>& type) { type.Field("EndType", &GameEndView::EndType); }

void GameEndView::OnCreate() {
  audio_ = GetComponent<platform::AudioSource>();
  animation_ = Owner().GetComponentInChildren<ViewTweenAnimation>(true);
  // The view subscribes before it switches itself off, and the bus calls it whether it is active
  // or not; that is how a hidden view can appear at the end of a race.
  EventManager::Instance().AddListener(RaceEvent::kLost, platform::Bind(this, &GameEndView::OnDefeat));
  EventManager::Instance().AddListener(RaceEvent::kWon, platform::Bind(this, &GameEndView::OnWin));
  Owner().SetActive(false);
}

void GameEndView::OnDestroy() {
  if (ViewTweenAnimation* animation = animation_.Get()) {
    animation->Pause();
    animation->Kill();
  }
  // The bus would otherwise keep callbacks bound to a destroyed view. RemoveListener raises for a
  // code that has no callbacks, so these two calls depend on the matching adds in OnCreate.
  EventManager::Instance().RemoveListener(RaceEvent::kLost, platform::Bind(this, &GameEndView::OnDefeat));
  EventManager::Instance().RemoveListener(RaceEvent::kWon, platform::Bind(this, &GameEndView::OnWin));
}

void GameEndView::OnDefeat() {
  // Every end view hears both events, and EndType decides which one it answers.
  if (EndType == kDefeat) Show(true);
}

void GameEndView::OnWin() {
  if (EndType == kWin) Show(false);
}

void GameEndView::Show(bool restart) {
  Owner().SetActive(true);
  if (ViewTweenAnimation* animation = animation_.Get()) {
    if (restart) {
      animation->Restart();
    } else {
      // The win view starts from wherever its progress stands, so it relies on the Rewind in
      // OnReset between two races.
      animation->Play();
    }
    // Removing first keeps a single registration when the view is shown more than once.
    // Subscribing after the start misses nothing, because completion is reported from a later
    // OnFrame.
    animation->completed.Remove(platform::Bind(this, &GameEndView::OnAnimationComplete));
    animation->completed.Add(platform::Bind(this, &GameEndView::OnAnimationComplete));
  }
  if (platform::AudioSource* audio = audio_.Get()) audio->Play();
}

void GameEndView::OnAnimationComplete() { Owner().SetActive(false); }

void GameEndView::OnReset() {
  if (ViewTweenAnimation* animation = animation_.Get()) {
    // The view stops listening before the rewind, and the rewind ends a pop that is still running,
    // so nothing left over from the finished race acts on the next one. The subscriptions on the
    // bus stay, since the same view serves the next race.
    animation->completed.Remove(platform::Bind(this, &GameEndView::OnAnimationComplete));
    animation->Rewind();
  }
  if (platform::AudioSource* audio = audio_.Get()) audio->Stop();
  Owner().SetActive(false);
}

// Hint.

void Tips::OnCreate() { Owner().SetActive(VuvozIvarIrezovoEnter::Instance().Level() <= kLastHintLevel); }

// Runner effects.

void PlayerEffectController::Describe(platform::Type<PlayerEffectController>& type) {
  type.Field("waterUp", &PlayerEffectController::waterUp)
      .Field("waterDown", &PlayerEffectController::waterDown)
      .Field("snowUp", &PlayerEffectController::snowUp)
      .Field("snowDown", &PlayerEffectController::snowDown);
}

void PlayerEffectController::OnCreate() {
  // Gives null for a path that is not in the template; the effect methods then skip that part.
  const auto child = [this](std::string_view path) -> platform::SceneObject* {
    platform::Transform* found = Transform().Find(path);
    return found ? &found->Owner() : nullptr;
  };
  upDown_ = child("UpDown Particles");
  turnDrift_ = child("Turn Drift Particles");
  upArrow_ = child("UpDown Particles/FX_Direction_Arrows_02 Upgrade");
  upRainbow_ = child("UpDown Particles/FX_RainbowGlow_01");
  nos_ = child("NosParticles");
  water_ = child("WaterParticles");
  snow_ = child("SnowParticles");
  // The surface effects start hidden and appear only when PlayList activates them.
  for (const auto* list : {&waterUp, &waterDown, &snowUp, &snowDown}) HideList(*list);
}

void PlayerEffectController::PlayList(const std::vector<platform::Handle<platform::SceneObject>>& list) {
  for (const auto& handle : list) {
    platform::SceneObject* object = handle.Get();
    if (!object) continue;
    // HideList deactivates these objects, so they have to be active again before their system is
    // played.
    object->SetActive(true);
    if (auto* system = object->GetComponent<platform::ParticleSystem>()) system->Play();
  }
}

void PlayerEffectController::HideList(const std::vector<platform::Handle<platform::SceneObject>>& list) {
  for (const auto& handle : list) {
    if (platform::SceneObject* object = handle.Get()) object->SetActive(false);
  }
}

void PlayerEffectController::OnUpdateSpeed(bool up) {
  // Only a gain in speed has an effect here; a loss leaves the particles as they are.
  if (!up) return;
  if (platform::SceneObject* arrow = upArrow_.Get()) {
    if (auto* system = arrow->GetComponent<platform::ParticleSystem>()) system->Play();
  }
  PlayParticles(upRainbow_.Get(), true);
}

void PlayerEffectController::OnPlayNosEffect() {
  if (platform::SceneObject* nos = nos_.Get()) {
    nos->SetActive(true);
    PlayParticles(nos, true);
  }
}

void PlayerEffectController::OnStopNosEffect() {
  if (platform::SceneObject* nos = nos_.Get()) {
    nos->SetActive(false);
    PlayParticles(nos, false);
  }
}

void PlayerEffectController::OnPlayWaterParticle(bool up) { PlayList(up ? waterUp : waterDown); }

void PlayerEffectController::OnStopWaterParticle() {
  // The caller does not say which direction was playing, so both lists are hidden. Hiding one that
  // is already hidden changes nothing.
  HideList(waterUp);
  HideList(waterDown);
}

void PlayerEffectController::OnPlaySnowParticle(bool up) { PlayList(up ? snowUp : snowDown); }

void PlayerEffectController::OnStopSnowEffect() {
  HideList(snowUp);
  HideList(snowDown);
}

void PlayerEffectController::OnPlayTurnEffect() {
  if (platform::SceneObject* drift = turnDrift_.Get()) {
    // The drift object itself stays active; only its particle system is started and stopped.
    if (auto* system = drift->GetComponent<platform::ParticleSystem>()) system->Play();
  }
}

void PlayerEffectController::OnStopTurnEffect() {
  if (platform::SceneObject* drift = turnDrift_.Get()) {
    if (auto* system = drift->GetComponent<platform::ParticleSystem>()) system->Stop();
  }
}

// Animation.

void PlayerAnimator::OnCreate() { animator_ = Owner().GetComponentInChildren<platform::Animator>(true); }

void PlayerAnimator::SetState(std::string_view name) {
  platform::Animator* animator = animator_.Get();
  if (!animator) return;
  // Callers may ask for the same state repeatedly: no trigger is sent while the animator is
  // already in it. This works only if the state and its trigger have the same name, as the one
  // string serves for both.
  if (animator->GetCurrentAnimatorStateInfo(0).shortNameHash == platform::Animator::StringToHash(name)) return;
  animator->SetTrigger(name);
}

void PlayerAudioManager::Describe(platform::Type<PlayerAudioManager>& type) {
  type.Field("collectable", &PlayerAudioManager::collectable)
      .Field("nos", &PlayerAudioManager::nos)
      .Field("obstacle", &PlayerAudioManager::obstacle);
}

}  // namespace mq::VuvozIvarIrezovo
