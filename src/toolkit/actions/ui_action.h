// Timed actions on one UI scene object each: fades, moves, rotations and scales over a duration, a scale set at
// once, a wait, a repeat of another action, actions one after another, and an action replayed on the time of a
// track's route curve. A caller builds an action, hands it with its target to UIActionMgr::RunAction, and the
// runner steps it once a frame until it ends. Actions are shared objects: a Repeat copies its pristine inner action
// for each pass, a TrackAction shares the inner action it warps. Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"
#include "toolkit/battle_base/track_info.h"

namespace platform {
class CanvasGroup;
class Graphic;
class SpriteRenderer;
class UiRect;
}  // namespace platform

namespace HRX::UI {

class UIAction {
 public:
  virtual ~UIAction() = default;

  // Binds the target and marks the action started (a paused action keeps what it had); kinds add their own start.
  virtual void StartWithGameObject(platform::SceneObject* obj);
  // One step of `dt` seconds. The base test: false while paused, and for a missing or destroyed target, which
  // stops the action.
  virtual bool Update(float dt);
  virtual void Stop() { mIsEnd = true; }
  // A new action of the same kind with the name, target, tag and start and end marks copied (not the pause or the
  // unscaled flag), plus the kind's own values.
  virtual std::shared_ptr<UIAction> Clone() const;

  bool IsEnd() const { return mIsEnd; }
  bool IsStart() const { return mIsStart; }
  bool GetPause() const { return mPause; }
  void SetPause(bool b) { mPause = b; }
  bool UnScaleTime() const { return unScaleTime; }
  void SetUnScaleTime(bool b) { unScaleTime = b; }
  platform::SceneObject* GetTarget() const { return mObj.Get(); }
  // The id of the bound target, also once it is destroyed.
  platform::ObjectId TargetId() const { return mObj.Id(); }
  // The engine's unscaled frame time with the unscaled flag, else the scaled one.
  float GetDeltaTime() const;

  std::string mName;  // for callers and derived kinds; never set here
  int mTag = 0;       // for callers and derived kinds; never set here

 protected:
  void CopyBaseTo(UIAction& other) const;

  platform::Handle<platform::SceneObject> mObj;
  bool mIsEnd = false;
  bool mIsStart = false;
  bool mPause = false;
  bool unScaleTime = false;
};

// The base of the actions that run for a duration. A plain one has no step of its own and never ends by itself.
class UICostantAction : public UIAction {
 public:
  UICostantAction() = default;
  explicit UICostantAction(float duration) : mDuration(duration) {}

  float GetDuration() const { return mDuration; }
  void SetDuration(float d) { mDuration = d; }
  std::shared_ptr<UIAction> Clone() const override;

 protected:
  // Adds dt to the elapsed time, up to the duration, and answers the ratio of the two (1 for a duration of 0 or
  // less, so that such an action applies its end value and ends in its first step). Stop is left to the caller.
  float Advance(float dt);
  bool Finished() const { return mCurTime >= mDuration; }

  float mDuration = 0;  // seconds
  float mCurTime = 0;   // seconds, from 0
};

class DelayAction : public UICostantAction {
 public:
  explicit DelayAction(float time) : UICostantAction(time) {}
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;
};

// What the fades write: the alpha of the first remembered of a UI graphic's renderer, a sprite renderer's colour
// and a group's alpha.
struct FadedComponent {
  platform::Handle<platform::Graphic> graphic;
  platform::Handle<platform::SpriteRenderer> sprite;
  platform::Handle<platform::CanvasGroup> group;

  // Null handles everywhere answer 1 and write nothing.
  float Alpha() const;
  void SetAlpha(float alpha) const;
};

class FadeIn : public UICostantAction {
 public:
  explicit FadeIn(float time) : UICostantAction(time) {}
  void StartWithGameObject(platform::SceneObject* obj) override;
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  FadedComponent faded_;
  float mRenderOrigin = 1;
  float mSpriteRenderOrigin = 1;
  float mCanvasGroupRenderOrigin = 1;
};

class FadeOut : public UICostantAction {
 public:
  explicit FadeOut(float time) : UICostantAction(time) {}
  void StartWithGameObject(platform::SceneObject* obj) override;
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  FadedComponent faded_;
  float mOriginAlpha = 1;
};

// Moves the target's anchored position (x and y of the destination) to the destination.
class MoveTo : public UICostantAction {
 public:
  MoveTo(platform::Vector2 desPos, float time) : UICostantAction(time), mDestPos(desPos) {}
  MoveTo(platform::Vector3 desPos, float time) : MoveTo(platform::Vector2(desPos.x, desPos.y), time) {}
  void StartWithGameObject(platform::SceneObject* obj) override;
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  platform::Vector2 mDestPos;
  platform::Vector2 mOriginPos{0, 0};
};

// Turns the target by Euler degrees from the rotation it had at start.
class RotateBy : public UICostantAction {
 public:
  RotateBy(platform::Vector3 rotate, float time) : UICostantAction(time), mRotate(rotate) {}
  void StartWithGameObject(platform::SceneObject* obj) override;
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  platform::Vector3 mRotate;
  platform::Vector3 mOriginRotate{0, 0, 0};
};

class ScaleTo : public UICostantAction {
 public:
  ScaleTo(platform::Vector3 scale, float time) : UICostantAction(time), mScale(scale) {}
  void StartWithGameObject(platform::SceneObject* obj) override;
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  platform::Vector3 mScale;
  platform::Vector3 mOriginScale{1, 1, 1};
  platform::Handle<platform::Transform> transform_;
};

// Sets the scale at start and ends at once.
class ScaleSet : public UIAction {
 public:
  explicit ScaleSet(platform::Vector3 scale) : mCurScale(scale) {}
  void StartWithGameObject(platform::SceneObject* obj) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  platform::Vector3 mCurScale;
  platform::Handle<platform::Transform> transform_;
};

// Runs a copy of `ac` `count` times (until removed for a negative count; not at all for 0). Each pass starts in
// the step in which the one before ended.
class Repeat : public UIAction {
 public:
  Repeat(std::shared_ptr<UIAction> ac, int count);
  void StartWithGameObject(platform::SceneObject* obj) override;
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

  int Count() const { return mCount; }

 private:
  std::shared_ptr<UIAction> mAction;         // the current pass
  std::shared_ptr<UIAction> mBackUpsAction;  // the pristine copy each pass is cloned from
  int mCount = 0;
};

// Runs its actions one after another: each starts in the step in which the one before ended, without a step of
// its own in that step; the sequence ends with its last action.
class Sequence : public UIAction {
 public:
  Sequence() = default;
  void AddAction(std::shared_ptr<UIAction> ac);
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;
  // The actions still listed, the running one included.
  int GetLastActionCount() const { return static_cast<int>(mActionList.size()); }

 private:
  std::list<std::shared_ptr<UIAction>> mActionList;  // head first
};

// Runs an interval action on time warped by a track's route curve: at real time t of the inner action's duration
// T it has seen RouteCurve(t / T) * T seconds. A missing track or inner action ends the action in its first step.
class TrackAction : public UIAction {
 public:
  TrackAction() = default;
  TrackAction(std::shared_ptr<UICostantAction> ac, const std::string& trackName);
  bool Update(float dt) override;
  std::shared_ptr<UIAction> Clone() const override;

 private:
  float mTime = 0;      // the inner action's duration, seconds
  float mCurTime = 0;   // real time run, seconds
  float mFactTime = 0;  // warped time fed to the inner action so far
  std::shared_ptr<UICostantAction> mAction;
  platform::Handle<Act::TrackInfo> mTrackInfo;  // a track of the registry
};

}  // namespace HRX::UI
