/*
 * Runs the tip countdown, the guide hand and the return of finished sounds on tweens and delayed
 * calls, whose callbacks hold handles and check them, since the owner may be gone by then.
 * SetInitTipImg locks the tip button and starts the countdown, and the countdown's completion
 * unlocks the button. UpdateLevel publishes the guide event that OnGuideState answers. PlayAudio
 * reuses an idle sound object or makes one; a one-shot goes back to the idle list when its delayed
 * call ends, a loop when StopPlay is called.
 */
#include "minigames/puzzle/sawcutting/level_view.h"

#include <cmath>

#include "framework/localization/localization_mgr.h"
#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/sawcutting/event_bus.h"
#include "minigames/puzzle/sawcutting/game_mgr.h"
#include "minigames/puzzle/sawcutting/sawcutting_enter.h"
#include "platform/audio/audio_source.h"
#include "platform/core/text_format.h"
#include "platform/scene/frame_loop.h"

namespace mq::VezevAziririve {
namespace {

// The countdown always shows 30 down to 0; its length only sets the pace.
constexpr float kCountdownNumbers = 30;
constexpr platform::Color kTipLocked{0.5f, 0.5f, 0.5f, 1};
constexpr int kLastGuidedLevel = 3;

}  // namespace

void LevelView::Describe(platform::Type<LevelView>& type) {
  type.Field("levelTxt", &LevelView::levelTxt)
      .Field("tipBtn", &LevelView::tipBtn)
      .Field("tipViewObj", &LevelView::tipViewObj)
      .Field("delayTime", &LevelView::delayTime)
      .Field("timeCountTxt", &LevelView::timeCountTxt)
      .Field("moveSpeed", &LevelView::moveSpeed)
      .Field("guideObj", &LevelView::guideObj)
      .Field("guideTran", &LevelView::guideTran)
      .Field("timeDownObj", &LevelView::timeDownObj)
      .Field("guideLine", &LevelView::guideLine)
      .Field("lineHeight", &LevelView::lineHeight)
      .Field("guideText", &LevelView::guideText);
}

void LevelView::OnCreate() {
  // Pairs with the removal in OnDestroy, which builds the same binding again, so both must name
  // the same event, object and method.
  MainCtxEvtManager::AddEvtListener<std::any>(kGuideStateEvent, platform::Bind(this, &LevelView::OnGuideState));
  if (platform::Text* text = guideText.Get())
    text->SetText(HRX::Localization::LocalizationMgr::Get(kGuideTextKey, "", true));
}

void LevelView::OnFirstFrame() {
  if (platform::Button* button = tipBtn.Get()) button->onClick.Add(platform::Bind(this, &LevelView::OnTip));
}

void LevelView::OnDestroy() {
  if (m_moveTween.IsActive()) m_moveTween.Kill();
  StopChange();
  MainCtxEvtManager::RemoveEvtListener<std::any>(kGuideStateEvent, platform::Bind(this, &LevelView::OnGuideState));
}

void LevelView::OnTip() {
  if (platform::SceneObject* tip = tipViewObj.Get()) tip->SetActive(!tip->ActiveSelf());
}

// The pointer form of any_cast gives null instead of throwing when the payload is not exactly a
// bool, so other payloads leave the guide as it is.
void LevelView::OnGuideState(std::any shown) {
  const bool* on = std::any_cast<bool>(&shown);
  if (!on) return;
  if (platform::SceneObject* guide = guideObj.Get()) guide->SetActive(*on);
}

void LevelView::UpdateLevel() {
  if (platform::SceneObject* tip = tipViewObj.Get()) tip->SetActive(false);
  const std::int32_t level = VezevAziririveEnter::Instance().curLevelId;
  if (platform::Text* text = levelTxt.Get()) text->SetText(std::to_string(level));
  // Levels up to and including 3 turn the guide on; for later levels nothing is published here, so
  // the guide keeps the state it had.
  if (level <= kLastGuidedLevel) MainCtxEvtManager::PubEvt(kGuideStateEvent, true);
}

void LevelView::SetInitTipImg() {
  // ChangeTargetImg overwrites m_delayTween without stopping it, so the running countdown has to
  // be killed first; otherwise its completion could unlock the button early.
  StopChange();
  ChangeTargetImg();
  if (platform::Button* button = tipBtn.Get()) {
    button->Owner().SetActive(true);
    button->interactable = false;
    if (auto* image = button->GetComponent<platform::Image>()) image->color = kTipLocked;
  }
  if (platform::SceneObject* countdown = timeDownObj.Get()) countdown->SetActive(true);
  if (platform::SceneObject* tip = tipViewObj.Get()) tip->SetActive(false);
}

void LevelView::ChangeTargetImg() {
  platform::Handle<LevelView> self(this);
  // The value v climbs from 0 to 30 and the text shows what is left, rounded up: v = 0.5 leaves
  // 29.5 and shows 30S, v = 29.2 shows 1S, and 0S appears only at v = 30.
  auto show = [self](float v) {
    LevelView* view = self.Get();
    if (!view || !view->timeCountTxt) return;
    const int left = static_cast<int>(std::ceil(kCountdownNumbers - v));
    view->timeCountTxt->SetText(platform::Format("{0}S", left));
  };
  // Writes 30S at once, without waiting for the tween's first step.
  show(0);
  // Linear easing gives the numbers equal time: a delayTime of 30 shows each for one second, a
  // delayTime of 15 for half a second.
  m_delayTween = platform::Tweens::To([] { return 0.0f; }, show, kCountdownNumbers, delayTime,
                                      platform::Handle<platform::Object>(this))
                     .SetEase(platform::Ease::kLinear)
                     .OnComplete([self] {
                       LevelView* view = self.Get();
                       if (!view) return;
                       if (platform::SceneObject* countdown = view->timeDownObj.Get()) countdown->SetActive(false);
                       if (platform::Button* button = view->tipBtn.Get()) {
                         button->interactable = true;
                         if (auto* image = button->GetComponent<platform::Image>()) {
                           image->color = platform::Color::White();
                         }
                       }
                     });
}

void LevelView::StopChange() {
  if (m_delayTween.IsActive()) m_delayTween.Kill();
}

void LevelView::SetTipBtn(bool shown) {
  if (platform::Button* button = tipBtn.Get()) button->Owner().SetActive(shown);
}

// Takes two points in local coordinates and can be called again for a new pair: the old hand tween
// is killed first, so two tweens never move the hand at once.
void LevelView::SetHandPos(platform::Vector3 from, platform::Vector3 to) {
  if (m_moveTween.IsActive()) m_moveTween.Kill();
  platform::Transform* hand = guideTran.Get();
  const float d = platform::Magnitude(to - from);
  if (hand) {
    platform::Tweens::PlaceLocal(*hand, from + kHandOffset);
    // Back and forth for as long as the board is played: the tween's value is its elapsed time.
    platform::Handle<platform::Transform> handHandle(hand);
    // Seconds for one crossing: a distance of 260 at speed 130 takes 2. It is 0 for a speed of 0
    // or less, and the tween then holds the hand at the far point, because f stays 1.
    const float leg = moveSpeed > 0 ? d / moveSpeed : 0;
    const platform::Vector3 a = from + kHandOffset;
    const platform::Vector3 b = to + kHandOffset;
    // End value and duration are equal and the easing is linear, which is what makes the value
    // count seconds.
    m_moveTween = platform::Tweens::To([] { return 0.0f; },
                                       [handHandle, a, b, leg](float elapsed) {
                                         platform::Transform* t = handHandle.Get();
                                         if (!t) return;
                                         float f = 1;
                                         if (leg > 0) {
                                           // The phase runs from 0 to 2 over a round trip, and its
                                           // second half is folded back. With leg = 2, elapsed 5
                                           // gives phase 0.5 and f = 0.5 on the way out; elapsed 3
                                           // gives phase 1.5 and again f = 0.5, on the way back.
                                           const float phase = std::fmod(elapsed, 2 * leg) / leg;
                                           f = phase <= 1 ? phase : 2 - phase;
                                         }
                                         // The easing is applied to the position, not to time, so
                                         // the hand retraces the same curve both ways: f = 0.5
                                         // puts it three quarters of the way to b, and it is
                                         // slowest near b.
                                         platform::Tweens::PlaceLocal(
                                             *t, a + (b - a) * platform::EaseValue(platform::Ease::kOutQuad, f));
                                       },
                                       1e6f, 1e6f, platform::Handle<platform::Object>(this))
                      .SetEase(platform::Ease::kLinear);
  }
  if (platform::UiRect* line = guideLine.Get()) {
    const platform::Vector3 middle = (from + to) * 0.5f + kGuideLineOffset;
    platform::Tweens::PlaceLocal(*line, middle);
    // Turns the line along the two points, in degrees: from (0, 0) to (100, 100) gives 45 and a
    // width of about 141. Points that practically coincide have no direction and get 0.
    const float angle = d > 0.00001f ? std::atan2(to.y - from.y, to.x - from.x) * 180.0f / 3.14159265358979f : 0;
    line->SetLocalEulerAngles({0, 0, angle});
    line->SetSizeDelta({d, lineHeight});
  }
}

void SoundMgr::Describe(platform::Type<SoundMgr>& type) {
  type.Field("soundEffectPrefab", &SoundMgr::soundEffectPrefab)
      .Field("audioClipList", &SoundMgr::audioClipList)
      .Field("audioTimeList", &SoundMgr::audioTimeList);
}

void SoundMgr::Init() {
  // The action is stored outside this object, so it holds a handle and does nothing once the
  // manager is gone. Its bool is ignored because OnVolumes reads both settings afresh.
  AudioMgr::Instance()->OnValidateAction = [self = platform::Handle<SoundMgr>(this)](bool) {
    if (SoundMgr* sound = self.Get()) sound->OnVolumes();
  };
}

void SoundMgr::OnVolumes() {
  VezevAziririveEnter::bgmVolume = RefHotUtil::GetMusicSetting();
  VezevAziririveEnter::effectVolume = RefHotUtil::GetSoundSetting();
  if (GameMgr* manager = GameMgr::Instance()) manager->SetBgm();
  for (auto& idle : m_soundEffectList) {
    platform::SceneObject* object = idle.Get();
    if (!object) continue;
    if (auto* source = object->GetComponent<platform::AudioSource>())
      source->volume = VezevAziririveEnter::effectVolume;
  }
}

void SoundMgr::OnDestroy() {
  Reset();
  SingletonSceneBehavior::OnDestroy();
}

// Takes the idle object that has waited longest and drops entries whose object was destroyed
// meanwhile. Only when none is left is a new one made, so null means there is no prefab.
platform::SceneObject* SoundMgr::TakeSoundObject() {
  while (!m_soundEffectList.empty()) {
    platform::Handle<platform::SceneObject> first = m_soundEffectList.front();
    m_soundEffectList.erase(m_soundEffectList.begin());
    if (platform::SceneObject* object = first.Get()) {
      object->SetActive(true);
      return object;
    }
  }
  platform::Template* prefab = soundEffectPrefab.Get();
  if (!prefab) return nullptr;
  platform::SceneObject& made = prefab->Instantiate(nullptr);
  platform::Transform* root = GameMgr::Instance() ? &GameMgr::Instance()->Transform() : &Transform();
  made.Transform().SetParent(root, false);
  made.Transform().SetLocalPosition({0, 0, 0});
  made.Transform().SetLocalScale({1, 1, 1});
  return &made;
}

// Returns null for a skipped clip, and then the callback is not run; it is not run for loops
// either. One-shots are limited by time, loops to one running object per index.
platform::SceneObject* SoundMgr::PlayAudio(int index, bool isLoop, std::function<void()> callback) {
  if (!isLoop) {
    const double now = platform::Time::SinceStart();
    auto last = m_audioTimeDic.find(index);
    const float least = index >= 0 && static_cast<std::size_t>(index) < audioTimeList.size()
                            ? audioTimeList[static_cast<std::size_t>(index)]
                            : 0.0f;
    // With a least interval of 0.2, a clip played at 10.0 is skipped at 10.1 and plays again at
    // 10.25. A skipped call does not move the stored time. An index without an entry in
    // audioTimeList has no limit.
    if (last != m_audioTimeDic.end() && now - last->second < least) return nullptr;
    m_audioTimeDic[index] = now;
  } else if (m_soundDic.contains(index) && m_soundDic[index]) {
    return nullptr;
  }
  platform::SceneObject* object = TakeSoundObject();
  if (!object) return nullptr;
  auto* source = object->GetComponent<platform::AudioSource>();
  platform::AudioClip* clip = index >= 0 && static_cast<std::size_t>(index) < audioClipList.size()
                                  ? audioClipList[static_cast<std::size_t>(index)].Get()
                                  : nullptr;
  // A reused object still carries the settings of its last sound, so loop, clip and volume are all
  // set before Play.
  if (source) {
    source->loop = isLoop;
    source->clip = clip;
    source->volume = VezevAziririveEnter::effectVolume;
    source->Play();
  }
  if (isLoop) {
    m_soundDic[index] = object;
    return object;
  }
  platform::Handle<SoundMgr> self(this);
  platform::Handle<platform::SceneObject> handle(object);
  // Without a clip the delay is 0, so the object is not held back.
  const float length = clip ? clip->Length() : 0.0f;
  m_tweenDic[object->Id()] = platform::Tweens::DelayedCall(
                                 length,
                                 [self, handle, callback] {
                                   // Runs before the object is parked, so a PlayAudio call made
                                   // inside the callback cannot take this same object.
                                   if (callback) callback();
                                   SoundMgr* sound = self.Get();
                                   platform::SceneObject* done = handle.Get();
                                   if (!sound || !done) return;
                                   done->SetActive(false);
                                   sound->m_soundEffectList.push_back(handle);
                                   // Leaves m_tweenDic with just the one-shots that are still
                                   // pending, which are the ones Reset has to stop.
                                   sound->m_tweenDic.erase(handle.Id());
                                 },
                                 true)
                                 .SetTarget(platform::Handle<platform::Object>(this));
  return object;
}

void SoundMgr::StopPlay(int index) {
  auto it = m_soundDic.find(index);
  if (it == m_soundDic.end()) return;
  // A destroyed object is not parked, but its entry is still erased below, so the index can loop
  // again.
  if (platform::SceneObject* object = it->second.Get()) {
    object->SetActive(false);
    m_soundEffectList.push_back(it->second);
  }
  m_soundDic.erase(it);
}

void SoundMgr::Reset() {
  for (auto& [id, tween] : m_tweenDic) {
    tween.Kill();
    // The map keeps only object ids, so the object is looked up again and may be gone.
    if (platform::SceneObject* object = platform::Handle<platform::SceneObject>::FromId(id).Get()) {
      object->SetActive(false);
    }
  }
  m_tweenDic.clear();
  m_soundEffectList.clear();
  m_audioTimeDic.clear();
  std::vector<int> looping;
  // StopPlay erases from m_soundDic, which would break a loop walking that map, so the indexes are
  // copied first.
  for (auto& [index, object] : m_soundDic) looping.push_back(index);
  for (int index : looping) StopPlay(index);
  m_soundDic.clear();
}

HRX_REGISTER(LevelView);
HRX_REGISTER(SoundMgr);

}  // namespace mq::VezevAziririve
