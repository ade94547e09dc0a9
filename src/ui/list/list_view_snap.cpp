// Snapping of the recycling list: the shown row nearest a viewport point eases onto it once the scrolling slows; an
// ordered snap travels at a constant speed toward the shown row nearest its target until the target is shown.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/frame_loop.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "ui/list/recycling_list_view.h"

namespace HRX::UI {

namespace {
// The critically damped spring ease, unlimited in speed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The lower bound keeps the division below finite when the smoothing time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has passed the target, whichever side it came from. The value then stops on
  // the target with zero velocity instead of swinging back; the test of dt avoids dividing zero by
  // zero.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}
}  // namespace

float HRXRecyclingListView::ViewPortSnapPoint() const {
  const float h = ViewPortHeight();
  const float w = ViewPortWidth();
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: return -(1 - mViewPortSnapPivot.y) * h;
    case ListItemArrangeType::BottomToTop: return mViewPortSnapPivot.y * h;
    case ListItemArrangeType::LeftToRight: return mViewPortSnapPivot.x * w;
    case ListItemArrangeType::RightToLeft: return -(1 - mViewPortSnapPivot.x) * w;
  }
  return 0;
}

// `edge` is the row's leading edge in the viewport's space (top, bottom, left or right by arrangement).
float HRXRecyclingListView::ItemSnapPoint(float edge, float size) const {
  // Top to bottom, a row with its top at -100, a size of 50 and a pivot y of 0.5 snaps by the
  // point -125.
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: return edge - size * (1 - mItemSnapPivot.y);
    case ListItemArrangeType::BottomToTop: return edge + size * mItemSnapPivot.y;
    case ListItemArrangeType::LeftToRight: return edge + size * mItemSnapPivot.x;
    case ListItemArrangeType::RightToLeft: return edge - size * (1 - mItemSnapPivot.x);
  }
  return 0;
}

// The list must not be empty. Callers measure this one edge through the transforms and derive the
// edges of the following rows by adding sizes and paddings.
float HRXRecyclingListView::FirstItemSnapEdge() {
  const Edges e = EdgesInViewPort(*mItemList.front());
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: return e.top;
    case ListItemArrangeType::BottomToTop: return e.bottom;
    case ListItemArrangeType::LeftToRight: return e.left;
    case ListItemArrangeType::RightToLeft: return e.right;
  }
  return 0;
}

void HRXRecyclingListView::UpdateAllShownItemSnapData() {
  if (!mItemSnapEnable || mItemList.empty()) return;
  const float target = ViewPortSnapPoint();
  float edge = FirstItemSnapEdge();
  for (auto* item : mItemList) {
    const float size = item->ItemSize();
    // The signed distance is the amount by which the content has to move: with the viewport point
    // at -400 and the row's point at -460, adding 60 to the content position brings them together.
    item->SetDistanceWithViewPortSnapCenter(target - ItemSnapPoint(edge, size));
    edge += AxisCoordinate(size + item->Padding());
  }
}

// Grants at least one search for the nearest row even if the content stands still; UpdateSnapMove
// uses the grant up.
void HRXRecyclingListView::ForceSnapUpdateCheck() { mLeftSnapUpdateExtraCount = std::max(mLeftSnapUpdateExtraCount, 1); }

void HRXRecyclingListView::OnPointerDownInScrollBar(platform::SceneObject*, platform::PointerEventData&) {
  ClearSnapData();
}

void HRXRecyclingListView::OnPointerUpInScrollBar(platform::SceneObject*, platform::PointerEventData&) {
  ForceSnapUpdateCheck();
}

// Only records the order; UpdateSnapMove carries it out in later frames and drops it if CanSnap
// refuses by then. The speed matters only while the target row is not yet shown, and a value of
// zero or less means the default speed. With a count of zero or less the index is not clamped.
void HRXRecyclingListView::SetSnapTargetItemIndex(int itemIndex, float moveMaxAbsVec) {
  if (mItemTotalCount > 0) itemIndex = std::clamp(itemIndex, 0, mItemTotalCount - 1);
  StopMovement();
  mCurSnapData.mSnapStatus = SnapStatus::TargetHasSet;
  mCurSnapData.mSnapTargetIndex = itemIndex;
  mCurSnapData.mIsForceSnapTo = true;
  mCurSnapData.mMoveMaxAbsVec = moveMaxAbsVec;
}

bool HRXRecyclingListView::CanSnap() {
  if (mIsDraging) return false;
  if (EventTriggerListener* bar = mScrollBarClickEventListener.Get(); bar && bar->IsPressd()) return false;
  platform::UiRect* content = mContainerTrans.Get();
  if (!content || !mScrollRect) return false;
  const int axis = mIsVertList ? 1 : 0;
  const float c = content->Size()[axis];
  // Content no longer than the viewport has nowhere to travel.
  if (c <= ViewPortSize()) return false;
  if (std::fabs(mScrollRect->Velocity()[axis]) > mSnapVecThreshold) return false;
  const Edges vp = ViewPortEdges();
  const float p = ContentAxisPosition();
  // Refuses while the content is pulled more than 3 units beyond either end, so snapping does not
  // fight the return from there. Top to bottom with a viewport of 800 and content of 2000,
  // positions from -3 to 1203 are accepted.
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: return !(p < -3 || p > vp.bottom + c + 3);
    case ListItemArrangeType::BottomToTop: return !(p > 3 || p < vp.top - c - 3);
    case ListItemArrangeType::LeftToRight: return !(p > 3 || p < vp.right - c - 3);
    case ListItemArrangeType::RightToLeft: return !(p < -3 || p > vp.left + c + 3);
  }
  return true;
}

// Advances the snap from no target, through a set target, to moving and finished. A finished snap
// rests until another row becomes the nearest. A free snap follows the nearest row, while an
// ordered one keeps its index and steers by the shown row closest to it. Setting a target and
// starting to move happen in one call, so UpdateSnapMove can take the first step in the same
// frame.
void HRXRecyclingListView::UpdateCurSnapData() {
  if (mItemList.empty()) {
    ClearSnapData();
    return;
  }
  HRXSnapData& snap = mCurSnapData;
  // Travel is counted from zero for each new aim, so the two values are relative to where the
  // content stands now and not content positions.
  auto aimAt = [&](HRXRecyclingListViewItem& row) {
    UpdateAllShownItemSnapData();
    snap.mCurSnapVal = 0;
    snap.mTargetSnapVal = row.DistanceWithViewPortSnapCenter();
  };
  if (snap.mSnapStatus == SnapStatus::SnapMoveFinish) {
    if (snap.mSnapTargetIndex == mCurSnapNearestItemIndex) return;
    snap.mSnapStatus = SnapStatus::NoTargetSet;
  }
  if (snap.mSnapStatus == SnapStatus::SnapMoving && !snap.mIsForceSnapTo) {
    // A free snap retargets whenever the nearest row changes.
    if (snap.mSnapTargetIndex == mCurSnapNearestItemIndex) return;
    snap.mSnapStatus = SnapStatus::NoTargetSet;
  }
  if (snap.mSnapStatus == SnapStatus::NoTargetSet) {
    if (!GetShownItemByItemIndex(mCurSnapNearestItemIndex)) return;
    snap.mSnapTargetIndex = mCurSnapNearestItemIndex;
    snap.mIsForceSnapTo = false;
    snap.mSnapStatus = SnapStatus::TargetHasSet;
  }
  if (snap.mSnapStatus == SnapStatus::TargetHasSet) {
    HRXRecyclingListViewItem* row = GetShownItemNearestItemIndex(snap.mSnapTargetIndex);
    if (!row) {
      ClearSnapData();
      return;
    }
    aimAt(*row);
    snap.mSnapStatus = SnapStatus::SnapMoving;
    snap.mIsTempTarget = row->ItemIndex() != snap.mSnapTargetIndex;
    if (snap.mIsTempTarget) snap.mTempTargetIndex = row->ItemIndex();
    return;
  }
  // With rows 0 to 9 shown and 40 ordered, the aim is row 9, then 10 and so on as rows are added
  // at the end. Once 40 itself is shown it becomes the real target, and UpdateSnapMove changes
  // from constant speed to the ease.
  if (snap.mSnapStatus == SnapStatus::SnapMoving && snap.mIsForceSnapTo && snap.mIsTempTarget) {
    HRXRecyclingListViewItem* row = GetShownItemNearestItemIndex(snap.mSnapTargetIndex);
    if (!row) {
      ClearSnapData();
      return;
    }
    if (row->ItemIndex() == snap.mSnapTargetIndex) {
      aimAt(*row);
      snap.mIsTempTarget = false;
    } else if (row->ItemIndex() != snap.mTempTargetIndex) {
      aimAt(*row);
      snap.mIsTempTarget = true;
      snap.mTempTargetIndex = row->ItemIndex();
    }
  }
}

void HRXRecyclingListView::UpdateSnapMove(bool immediate, bool forceSendEvent) {
  if (!mItemSnapEnable || mItemList.empty() || !mContainerTrans || !mScrollRect) return;
  const platform::Vector2 position = mContainerTrans->AnchoredPosition();
  const int axis = mIsVertList ? 1 : 0;
  const float previous = mIsVertList ? mLastSnapCheckPos.y : mLastSnapCheckPos.x;
  mLastSnapCheckPos = {position.x, position.y, 0};
  bool search = true;
  // Without movement the nearest row is taken as unchanged, unless an extra search has been
  // granted.
  if (position[axis] == previous) {
    if (mLeftSnapUpdateExtraCount < 1) {
      search = false;
    } else {
      --mLeftSnapUpdateExtraCount;
    }
  }
  if (search) {
    const float target = ViewPortSnapPoint();
    float edge = FirstItemSnapEdge();
    float best = std::numeric_limits<float>::max();
    HRXRecyclingListViewItem* nearest = nullptr;
    for (auto* item : mItemList) {
      const float size = item->ItemSize();
      const float distance = std::fabs(target - ItemSnapPoint(edge, size));
      // The rows are in order, so distances fall and then rise; the first one that is no smaller
      // ends the search. With 120, 40, 40 the second row is kept.
      if (!(distance < best)) break;
      best = distance;
      nearest = item;
      edge += AxisCoordinate(size + item->Padding());
    }
    if (!nearest) {
      mCurSnapNearestItemIndex = -1;
    } else {
      const int index = nearest->ItemIndex();
      const bool changed = index != mCurSnapNearestItemIndex;
      mCurSnapNearestItemIndex = index;
      if ((forceSendEvent || changed) && mOnSnapNearestChanged) {
        // The callback may destroy the list view or empty it; the handle tells without reading the list view.
        const platform::Handle<HRXRecyclingListView> self(this);
        const ItemAction callback = mOnSnapNearestChanged;
        callback(*this, nearest);
        if (!self || mItemList.empty()) return;
      }
    }
  }
  if (!CanSnap()) {
    ClearSnapData();
    return;
  }
  const float velocity = mScrollRect->Velocity()[axis];
  UpdateCurSnapData();
  HRXSnapData& snap = mCurSnapData;
  if (snap.mSnapStatus != SnapStatus::SnapMoving) return;
  // Leftover scrolling speed would move the content on top of the snap.
  if (velocity != 0) StopMovement();
  const float cur = snap.mCurSnapVal;
  const float target = snap.mTargetSnapVal;
  const float dt = platform::Time::Delta();
  float next;
  if (snap.mIsTempTarget) {
    const float speed = snap.mMoveMaxAbsVec > 0 ? snap.mMoveMaxAbsVec : mSnapMoveDefaultMaxAbsVec;
    // Kept with its sign so that the ease starts at this speed once the real target is shown.
    mSmoothDumpVel = target >= 0 ? speed : -speed;
    const float step = speed * dt;
    // At a speed of 2000 and a frame of 0.016 the step is 32: from 20 toward 60 the travel goes to
    // 52, then lands on 60 because only 8 are left.
    next = std::fabs(target - cur) <= step ? target : cur + (target > cur ? step : -step);
  } else {
    // Speed left over from a snap in the other direction would first carry the content away from
    // the target.
    if (mSmoothDumpVel * target < 0) mSmoothDumpVel = 0;
    next = SmoothDamp(cur, target, mSmoothDumpVel, mSmoothDumpRate, dt);
  }
  snap.mCurSnapVal = next;
  float p = ContentAxisPosition();
  if (immediate || std::fabs(target - next) < mSnapFinishThreshold) {
    snap.mSnapStatus = SnapStatus::SnapMoveFinish;
    // Adds the whole remaining travel instead of this frame's step, so the row ends exactly on the
    // point unless the clamp stops it.
    p += target - cur;
    SetContentAxisPosition(ClampContentPosition(p));
    if (mOnSnapItemFinished) {
      if (HRXRecyclingListViewItem* row = GetShownItemByItemIndex(mCurSnapNearestItemIndex)) {
        const ItemAction callback = mOnSnapItemFinished;
        callback(*this, row);
      }
    }
    return;
  }
  // Only this frame's part of the travel is added to the position just read, so a content shift
  // made by UpdateAllShownItemsPos during the snap is kept.
  p += next - cur;
  SetContentAxisPosition(ClampContentPosition(p));
}

// Limits the position to the stretch where the content covers the viewport. With a viewport of 800
// and content of 2000 that is 0 to 1200 top to bottom, and -1200 to 0 bottom to top.
float HRXRecyclingListView::ClampContentPosition(float p) const {
  const platform::UiRect* content = mContainerTrans.Get();
  const float c = content ? content->Size()[mIsVertList ? 1 : 0] : 0;
  const Edges vp = ViewPortEdges();
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: return p < 0 ? 0 : std::min(p, vp.bottom + c);
    case ListItemArrangeType::BottomToTop: return p < vp.top - c ? vp.top - c : std::min(p, 0.f);
    case ListItemArrangeType::LeftToRight: return p < vp.right - c ? vp.right - c : std::min(p, 0.f);
    case ListItemArrangeType::RightToLeft: return p < 0 ? 0 : std::min(p, vp.left + c);
  }
  return p;
}

}  // namespace HRX::UI
