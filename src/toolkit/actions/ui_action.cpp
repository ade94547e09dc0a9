/*
 * Changes one scene object over time: a start call binds the target, then Update is fed frame
 * times until the action sets its end mark. Each override of Update asks the base step first and
 * does nothing when that answers false. The timed kinds pass dt through Advance, turn its ratio
 * into an alpha, position, rotation or scale, and stop once the elapsed time fills the duration.
 * The composites write nothing themselves; they start and step inner actions and read their end
 * marks. Starting does not reset the elapsed time, so replaying an action takes a fresh copy.
 */
#include "toolkit/actions/ui_action.h"

#include <algorithm>
#include <cmath>

#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace HRX::UI {

using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Null for no object or for one whose transform is not a UI rect; the IsUiRect test is what makes
// the downcast valid.
platform::UiRect* UiRectOf(SceneObject* obj) {
  if (!obj || !obj->Transform().IsUiRect()) return nullptr;
  return static_cast<platform::UiRect*>(&obj->Transform());
}

// The graphic whose renderer a fade writes: the first of a text, an image and a raw image on the object.
platform::Graphic* FadedGraphic(SceneObject& obj) {
  if (auto* text = obj.GetComponent<platform::Text>()) return text;
  if (auto* image = obj.GetComponent<platform::Image>()) return image;
  return obj.GetComponent<platform::RawImage>();
}

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -90 gives 270,
// and 725 gives 5.
float Degrees360(float angle) {
  float reduced = std::fmod(angle, 360.0f);
  if (reduced < 0) reduced += 360;
  return reduced;
}

}  // namespace

// ---- base ----

void UIAction::StartWithGameObject(SceneObject* obj) {
  // Overrides go on after this early return, so they read GetTarget() rather than `obj`: for a
  // paused action that is the target bound before, or null.
  if (mPause) return;
  mObj = obj;
  mIsEnd = false;
  mIsStart = true;
}

bool UIAction::Update(float) {
  // The pause is tested before the target, so a paused action whose target is gone is not stopped
  // here; UIActionMgr drops it by testing the item's own target handle.
  if (mPause) return false;
  if (!mObj) {
    Stop();
    return false;
  }
  return true;
}

std::shared_ptr<UIAction> UIAction::Clone() const {
  auto made = std::make_shared<UIAction>();
  CopyBaseTo(*made);
  return made;
}

// As the start mark travels too, a copy of a started action counts as started, and Sequence steps
// such a copy without starting it.
void UIAction::CopyBaseTo(UIAction& other) const {
  other.mName = mName;
  other.mObj = mObj;
  other.mTag = mTag;
  other.mIsEnd = mIsEnd;
  other.mIsStart = mIsStart;
}

float UIAction::GetDeltaTime() const { return unScaleTime ? platform::Time::UnscaledDelta() : platform::Time::Delta(); }

// ---- interval kinds ----

std::shared_ptr<UIAction> UICostantAction::Clone() const {
  auto made = std::make_shared<UICostantAction>(mDuration);
  CopyBaseTo(*made);
  return made;
}

float UICostantAction::Advance(float dt) {
  // A track-timed action may feed a negative step when its curve falls: the elapsed time goes back, not below 0.
  mCurTime = std::clamp(mCurTime + dt, 0.0f, std::max(mDuration, 0.0f));
  // Keeps the division below away from a zero duration. Otherwise, with duration 2 and 0.5
  // elapsed, a dt of 0.25 gives 0.75 / 2 = 0.375, and a dt of -1 brings the ratio back to 0.
  if (mDuration <= 0) return 1;
  return mCurTime / mDuration;
}

bool DelayAction::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  // Only the clock moves. A wait of 1 second in steps of 0.4 ends in the third step; the 0.2 left
  // over is cut off by Advance and not handed on.
  Advance(dt);
  if (Finished()) Stop();
  return true;
}

std::shared_ptr<UIAction> DelayAction::Clone() const {
  auto made = std::make_shared<DelayAction>(mDuration);
  CopyBaseTo(*made);
  made->mCurTime = mCurTime;
  return made;
}

// Must look in the same order as SetAlpha, since FadeOut scales the value read here and writes it
// back through SetAlpha. A component destroyed meanwhile leaves its handle null and the next one
// is tried.
float FadedComponent::Alpha() const {
  if (auto* g = graphic.Get()) return g->rendererAlpha;
  if (auto* s = sprite.Get()) return s->color.a;
  if (auto* c = group.Get()) return c->alpha;
  return 1;
}

void FadedComponent::SetAlpha(float alpha) const {
  if (auto* g = graphic.Get()) {
    g->rendererAlpha = alpha;
  } else if (auto* s = sprite.Get()) {
    s->color.a = alpha;
  } else if (auto* c = group.Get()) {
    c->alpha = alpha;
  }
}

void FadeIn::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  // Cleared first, so that a restart without a target does not keep writing to the components of
  // the former one.
  faded_ = {};
  SceneObject* target = GetTarget();
  if (!target) return;
  faded_.sprite = target->GetComponent<platform::SpriteRenderer>();
  faded_.group = target->GetComponent<platform::CanvasGroup>();
  // SetAlpha prefers a graphic, so one is remembered only when there is no group; otherwise the
  // group's fade would be passed over.
  if (!faded_.group) faded_.graphic = FadedGraphic(*target);
  // Written at start, because the first Update may come a frame later and the object would show at
  // its old alpha until then.
  faded_.SetAlpha(0);
  mRenderOrigin = mSpriteRenderOrigin = mCanvasGroupRenderOrigin = 1;
}

bool FadeIn::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  const float ratio = Advance(dt);
  faded_.SetAlpha(Clamp01(ratio));
  if (Finished()) Stop();
  return true;
}

std::shared_ptr<UIAction> FadeIn::Clone() const {
  auto made = std::make_shared<FadeIn>(mDuration);
  CopyBaseTo(*made);
  made->mCurTime = mCurTime;
  return made;
}

void FadeOut::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  faded_ = {};
  SceneObject* target = GetTarget();
  if (!target) return;
  faded_.sprite = target->GetComponent<platform::SpriteRenderer>();
  // A sprite renderer excludes the other two, and a group excludes the graphic, so a single
  // component at most is read and written.
  if (!faded_.sprite) {
    faded_.group = target->GetComponent<platform::CanvasGroup>();
    if (!faded_.group) faded_.graphic = FadedGraphic(*target);
  }
  mOriginAlpha = faded_.Alpha();
}

bool FadeOut::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  const float ratio = Advance(dt);
  // Scales the alpha found at start, so a half-transparent object does not jump to full first:
  // from 0.8, a ratio of 0.25 gives 0.6.
  faded_.SetAlpha(mOriginAlpha * (1 - Clamp01(ratio)));
  if (Finished()) Stop();
  return true;
}

std::shared_ptr<UIAction> FadeOut::Clone() const {
  auto made = std::make_shared<FadeOut>(mDuration);
  CopyBaseTo(*made);
  made->mCurTime = mCurTime;
  return made;
}

void MoveTo::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  platform::UiRect* rect = UiRectOf(GetTarget());
  if (!rect) {
    // The end mark does not block a later Update, which is why Update looks the rect up again
    // before writing.
    Stop();
    return;
  }
  mOriginPos = rect->AnchoredPosition();
}

bool MoveTo::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  const float ratio = Advance(dt);
  if (platform::UiRect* rect = UiRectOf(GetTarget())) {
    // Computed from the start position each time, so rounding does not build up over frames: from
    // x 10 to x 50, a ratio of 0.25 gives 20.
    rect->SetAnchoredPosition(mOriginPos + (mDestPos - mOriginPos) * Clamp01(ratio));
  }
  if (Finished()) Stop();
  return true;
}

std::shared_ptr<UIAction> MoveTo::Clone() const {
  auto made = std::make_shared<MoveTo>(mDestPos, mDuration);
  CopyBaseTo(*made);
  made->mCurTime = mCurTime;
  made->mOriginPos = mOriginPos;
  return made;
}

void RotateBy::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  platform::UiRect* rect = UiRectOf(GetTarget());
  if (!rect) {
    Stop();
    return;
  }
  const Vector3 euler = rect->LocalEulerAngles();
  mOriginRotate = {Degrees360(euler.x), Degrees360(euler.y), Degrees360(euler.z)};
}

bool RotateBy::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  const float ratio = Advance(dt);
  // The sum is not reduced again: a start angle of 350 turned by 90 stands at 395 halfway.
  if (platform::UiRect* rect = UiRectOf(GetTarget())) rect->SetLocalEulerAngles(mOriginRotate + mRotate * ratio);
  if (Finished()) Stop();
  return true;
}

std::shared_ptr<UIAction> RotateBy::Clone() const {
  auto made = std::make_shared<RotateBy>(mRotate, mDuration);
  CopyBaseTo(*made);
  made->mOriginRotate = mOriginRotate;
  return made;
}

void ScaleTo::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  SceneObject* target = GetTarget();
  // Any transform will do here, not just a UI rect. The handle lets Update notice a transform that
  // has been destroyed.
  transform_ = target ? &target->Transform() : nullptr;
  if (!transform_) {
    Stop();
    return;
  }
  mOriginScale = transform_->LocalScale();
}

bool ScaleTo::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  const float ratio = Advance(dt);
  if (platform::Transform* t = transform_.Get()) t->SetLocalScale(mOriginScale + (mScale - mOriginScale) * ratio);
  if (Finished()) Stop();
  return true;
}

std::shared_ptr<UIAction> ScaleTo::Clone() const {
  auto made = std::make_shared<ScaleTo>(mScale, mDuration);
  CopyBaseTo(*made);
  made->mCurTime = mCurTime;
  made->mOriginScale = mOriginScale;
  return made;
}

void ScaleSet::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  SceneObject* target = GetTarget();
  transform_ = target ? &target->Transform() : nullptr;
  if (platform::Transform* t = transform_.Get()) t->SetLocalScale(mCurScale);
  // All the work is done at start, so the kind has no Update of its own. In a Sequence it is
  // started in one step and taken off the list in the next.
  Stop();
}

std::shared_ptr<UIAction> ScaleSet::Clone() const {
  auto made = std::make_shared<ScaleSet>(mCurScale);
  CopyBaseTo(*made);
  return made;
}

// ---- composites ----

Repeat::Repeat(std::shared_ptr<UIAction> ac, int count)
    : mAction(std::move(ac)), mBackUpsAction(mAction ? mAction->Clone() : nullptr), mCount(count) {}

void Repeat::StartWithGameObject(SceneObject* obj) {
  UIAction::StartWithGameObject(obj);
  if (mCount == 0 || !mAction) Stop();
}

bool Repeat::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  if (!mAction) {
    Stop();
    return true;
  }
  // The first step only starts the inner action. With a count of 2, the end of pass one lowers the
  // count to 1 and starts a new copy in the same step; the end of pass two lowers it to 0 and
  // stops.
  if (mAction->IsStart()) {
    mAction->Update(dt);
    if (!mAction->IsEnd()) return true;
    // A negative count is left as it is, so the test for 0 below does not hold and the passes go
    // on.
    if (mCount > 0) --mCount;
    if (mCount == 0) {
      Stop();
      return true;
    }
    // The finished action still has its elapsed time and end mark, so the next pass needs a copy
    // of the one set aside at construction.
    mAction = mBackUpsAction->Clone();
  }
  mAction->StartWithGameObject(GetTarget());
  return true;
}

std::shared_ptr<UIAction> Repeat::Clone() const {
  auto made = std::make_shared<Repeat>(mAction, mCount);
  CopyBaseTo(*made);
  return made;
}

void Sequence::AddAction(std::shared_ptr<UIAction> ac) {
  // Null is refused here because Update and Clone dereference the entries without a test.
  if (ac) mActionList.push_back(std::move(ac));
}

bool Sequence::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  if (mActionList.empty()) {
    Stop();
    return true;
  }
  UIAction& head = *mActionList.front();
  if (!head.IsStart()) {
    head.StartWithGameObject(GetTarget());
    return true;
  }
  // The end mark decides, not the result: a TrackAction answers false even while it runs well.
  head.Update(dt);
  if (!head.IsEnd()) return true;
  // May release the last owner of the action, so `head` must not be used after this.
  mActionList.pop_front();
  if (mActionList.empty()) {
    Stop();
    return true;
  }
  if (!mActionList.front()->IsStart()) mActionList.front()->StartWithGameObject(GetTarget());
  return true;
}

std::shared_ptr<UIAction> Sequence::Clone() const {
  auto made = std::make_shared<Sequence>();
  CopyBaseTo(*made);
  for (const auto& ac : mActionList) made->mActionList.push_back(ac->Clone());
  return made;
}

// Members are initialised in the order they are declared, mTime before mAction, so the duration is
// read before `ac` is moved from.
TrackAction::TrackAction(std::shared_ptr<UICostantAction> ac, const std::string& trackName)
    : mTime(ac ? ac->GetDuration() : 0), mAction(std::move(ac)), mTrackInfo(Act::FindTrack(trackName)) {}

bool TrackAction::Update(float dt) {
  if (!UIAction::Update(dt)) return false;
  const Act::TrackInfo* track = mTrackInfo.Get();
  if (!mAction || !track) {
    // Nothing to warp: no inner action, or no such track (or it was unloaded).
    Stop();
    return false;
  }
  if (!mAction->IsStart()) {
    mAction->StartWithGameObject(GetTarget());
    return true;
  }
  // Held at the duration, so the curve is not evaluated past 1 however long the last frame was.
  mCurTime = std::min(mCurTime + dt, mTime);
  const float f = track->RouteCurve.Evaluate(mTime > 0 ? mCurTime / mTime : 1);
  // The inner action takes steps, not absolute times, so it gets the difference to what it was
  // already fed. With a duration of 2, a curve value of 0.8 and 0.5 fed so far, the step is 1.6 -
  // 0.5 = 1.1.
  const float step = f * mTime - mFactTime;
  mFactTime += step;
  mAction->Update(step);
  // The end comes from the inner action, not from mCurTime, so a timed inner action needs a curve
  // that brings it to its full duration.
  if (mAction->IsEnd()) Stop();
  return false;
}

std::shared_ptr<UIAction> TrackAction::Clone() const {
  auto made = std::make_shared<TrackAction>();
  CopyBaseTo(*made);
  made->mTime = mTime;
  made->mCurTime = mCurTime;
  made->mFactTime = mFactTime;
  made->mAction = mAction;
  made->mTrackInfo = mTrackInfo;
  return made;
}

}  // namespace HRX::UI
