// The framework's list widget for long or endless lists. It sits on the object of an engine scroll view and keeps
// rows only for the items near the viewport: each frame it asks the caller's callback for rows of indices that come
// within a creation distance of the viewport's edges, and parks rows that drift beyond a recycle distance in the pools
// of their templates. Rows may differ in size, and sizes may change while shown.
//
// Four arrangements (top to bottom, bottom to top, left to right, right to left). With scroll-bar support each item's
// size is recorded (ItemPosMgr), so the content has the size of the whole list and a scroll position maps to an item;
// without it the content is only as large as the shown rows, and the list may be endless (a negative count). The
// content's pivot and anchors sit on the list's start edge, so a row's anchored position along the axis is 0 at the
// content's start and moves with the flow. Optional snapping eases the row nearest a viewport point onto it when the
// scrolling slows, and can travel to any item, shown or not.
//
// Drags come from the engine on the list's own object, or from a scroll-rect filter that hands on the drags of rows.
// The callback may call back into the list. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect.h"
#include "ui/list/item_pos_mgr.h"
#include "ui/list/list_item.h"

namespace HRX {
class EventTriggerListener;
}

namespace HRX::UI {

enum class ListItemArrangeType : std::int32_t { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };
enum class ItemCornerEnum : std::int32_t { LeftBottom = 0, LeftTop = 1, RightTop = 2, RightBottom = 3 };
enum class SnapStatus : std::int32_t { NoTargetSet = 0, TargetHasSet = 1, SnapMoving = 2, SnapMoveFinish = 3 };

struct RecyclingListViewInitParam {
  float mDistanceForRecycle0 = 300;
  float mDistanceForNew0 = 200;
  float mDistanceForRecycle1 = 300;
  float mDistanceForNew1 = 200;
  float mSmoothDumpRate = 0.3f;
  float mSnapFinishThreshold = 0.01f;
  float mSnapVecThreshold = 145;
  float mItemDefaultWithPaddingSize = 20;

  static RecyclingListViewInitParam CopyDefaultInitParam() { return {}; }
};

struct HRXSnapData {
  SnapStatus mSnapStatus = SnapStatus::NoTargetSet;
  std::int32_t mSnapTargetIndex = 0;
  float mTargetSnapVal = 0;
  float mCurSnapVal = 0;
  bool mIsForceSnapTo = false;
  bool mIsTempTarget = false;
  std::int32_t mTempTargetIndex = -1;
  float mMoveMaxAbsVec = -1;

  void Clear() {
    mSnapStatus = SnapStatus::NoTargetSet;
    mTempTargetIndex = -1;
    mMoveMaxAbsVec = -1;
    mIsForceSnapTo = false;
  }
};

class HRXRecyclingListView : public platform::Behaviour,
                             public platform::BeginDragHandler,
                             public platform::DragHandler,
                             public platform::EndDragHandler {
  HRX_OBJECT(HRXRecyclingListView, platform::Behaviour, "HRX::UI::HRXRecyclingListView")

 public:
  static void Describe(platform::Type<HRXRecyclingListView>& type);

  using GetItemByIndex = std::function<HRXRecyclingListViewItem*(HRXRecyclingListView&, int index)>;
  using ItemAction = std::function<void(HRXRecyclingListView&, HRXRecyclingListViewItem*)>;

  // ---- set-up and state ----
  void InitListView(int itemTotalCount, GetItemByIndex onGetItemByIndex,
                    const RecyclingListViewInitParam* initParam = nullptr);
  void ResetListView(bool resetPos = true);
  void StopMovement();

  ListItemArrangeType ArrangeType() const { return mArrangeType; }
  void SetArrangeType(ListItemArrangeType type) { mArrangeType = type; }
  std::vector<ItemPrefabConfData>& ItemPrefabDataList() { return mItemPrefabDataList; }
  const std::vector<HRXRecyclingListViewItem*>& ItemList() const { return mItemList; }
  bool IsVertList() const { return mIsVertList; }
  int ItemTotalCount() const { return mItemTotalCount; }
  platform::UiRect* ContainerTrans() const { return mContainerTrans.Get(); }
  platform::ScrollRect* ScrollRect() const { return mScrollRect.Get(); }
  bool IsDraging() const { return mIsDraging; }
  bool SupportScrollBar() const { return mSupportScrollBar; }
  void SetSupportScrollBar(bool v) { mSupportScrollBar = v; }
  bool ListViewInited() const { return mListViewInited; }
  const std::any& Data() const { return mData; }
  void SetData(std::any data) { mData = std::move(data); }

  // ---- rows ----
  HRXRecyclingListViewItem* NewListViewItem(std::string_view itemPrefabName);
  HRXRecyclingListViewItem* GetNewItemByIndex(int index);
  void RecycleItemTmp(HRXRecyclingListViewItem* item);
  void RecycleAllItem(bool reverse = true);
  void ClearAllTmpRecycledItem(bool reverse = true);

  // ---- queries ----
  HRXRecyclingListViewItem* GetShownItemByItemIndex(int itemIndex) const;
  HRXRecyclingListViewItem* GetShownItemNearestItemIndex(int itemIndex) const;
  int ShownItemCount() const { return static_cast<int>(mItemList.size()); }
  HRXRecyclingListViewItem* GetShownItemByIndex(int index) const;
  HRXRecyclingListViewItem* GetShownItemByIndexWithoutCheck(int index) const {
    return mItemList[static_cast<std::size_t>(index)];
  }
  int GetIndexInShownItemList(const HRXRecyclingListViewItem* item) const;
  void DoActionForEachShownItem(const std::function<void(HRXRecyclingListViewItem&, const std::any&)>& action,
                                const std::any& param);
  float GetItemPos(int itemIndex);
  bool GetPlusItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos);
  platform::Vector3 GetItemCornerPosInViewPort(HRXRecyclingListViewItem& item,
                                               ItemCornerEnum corner = ItemCornerEnum::LeftBottom);
  float ViewPortSize() const { return mIsVertList ? ViewPortHeight() : ViewPortWidth(); }
  float ViewPortWidth() const;
  float ViewPortHeight() const;
  platform::UiRect* ViewPortRect() const { return mViewPortRectTransform.Get(); }
  float GetContentPanelSize();
  void UpdateContentSize();
  ItemPosMgr* PosMgr() { return mItemPosMgr.get(); }
  const std::vector<ItemPool*>& ItemPoolList() const { return mItemPoolList; }

  // ---- snapping ----
  bool ItemSnapEnable() const { return mItemSnapEnable; }
  void SetItemSnapEnable(bool v) { mItemSnapEnable = v; }
  float SnapMoveDefaultMaxAbsVec() const { return mSnapMoveDefaultMaxAbsVec; }
  void SetSnapMoveDefaultMaxAbsVec(float v) { mSnapMoveDefaultMaxAbsVec = v; }
  int CurSnapNearestItemIndex() const { return mCurSnapNearestItemIndex; }
  const HRXSnapData& CurSnapData() const { return mCurSnapData; }
  void SetSnapTargetItemIndex(int itemIndex, float moveMaxAbsVec = -1);
  void FinishSnapImmediately() { UpdateSnapMove(true, false); }
  void ForceSnapUpdateCheck();
  void ClearSnapData() { mCurSnapData.Clear(); }
  void UpdateSnapMove(bool immediate = false, bool forceSendEvent = false);
  void OnPointerDownInScrollBar(platform::SceneObject* object, platform::PointerEventData& data);
  void OnPointerUpInScrollBar(platform::SceneObject* object, platform::PointerEventData& data);

  // ---- operations ----
  void SetListItemCount(int itemCount, bool resetPos = true);
  void MovePanelToItemIndex(int itemIndex, float offset = 0);
  void RefreshAllShownItem();
  void RefreshAllShownItemWithFirstIndex(int firstItemIndex);
  void RefreshAllShownItemWithFirstIndexAndPos(int firstItemIndex, platform::Vector3 pos);
  void RefreshItemByItemIndex(int itemIndex);
  void OnItemSizeChanged(int itemIndex);
  void OnItemPrefabChanged(std::string_view prefabName);
  void ResetAllCache(int itemTotalCount, GetItemByIndex onGetItemByIndex);
  void ResetViewInit() { mListViewInited = false; }
  void Clear();
  void RecycleOtherItemTmp(HRXRecyclingListViewItem* item);

  // The fill-and-recycle run: steps until one changes nothing (bounded).
  void UpdateListView(float distanceForRecycle0, float distanceForRecycle1, float distanceForNew0,
                      float distanceForNew1);
  void UpdateAllShownItemsPos();

  // ---- drags ----
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;

  // ---- settings and callbacks ----
  float mDistanceForRecycle0 = 300;
  float mDistanceForNew0 = 200;
  float mDistanceForRecycle1 = 300;
  float mDistanceForNew1 = 200;
  std::function<void()> mOnBeginDragAction;
  std::function<void()> mOnDragingAction;
  std::function<void()> mOnEndDragAction;
  ItemAction mOnSnapItemFinished;
  ItemAction mOnSnapNearestChanged;
  platform::Vector2 mViewPortSnapPivot{0, 0};
  platform::Vector2 mItemSnapPivot{0, 0};
  float mSmoothDumpRate = 0.3f;
  float mSnapFinishThreshold = 0.1f;
  float mSnapVecThreshold = 145;
  bool IsRecycle = true;
  bool ShowAnim = false;
  platform::Handle<HRXRecyclingListView> parentRecyclingListView;

 protected:
  void OnFrame() override;

 private:
  struct Edges {
    float left, right, bottom, top;
  };

  bool UpdateForList();
  bool StartEmptyList();
  void SetItemSize(int itemIndex, float itemSize, float padding);
  void MeasureItem(HRXRecyclingListViewItem& item);
  void CheckIfNeedUpdataItemPos();
  // Distance along the flow to an anchored coordinate, and back.
  float AxisCoordinate(float distance) const;
  float AxisDistance(float coordinate) const;
  float ContentAxisPosition() const;
  void SetContentAxisPosition(float value);
  float ScrolledDistance() const;
  void PlaceItem(HRXRecyclingListViewItem& item, float axisCoordinate);
  float AxisOf(const platform::UiRect& rect) const;
  Edges EdgesInViewPort(HRXRecyclingListViewItem& item);
  Edges ViewPortEdges() const;
  void AdjustPivot(platform::UiRect& rect);
  void AdjustAnchor(platform::UiRect& rect);
  void AdjustContainerPivot(platform::UiRect& rect);
  void InitItemPool();
  void TakeScrollView();
  void SetScrollbarListener();
  const ItemPrefabConfData* GetItemPrefabConfData(std::string_view name) const;
  ItemPool* PoolOf(std::string_view name);
  void CacheDragPointerEventData(const platform::PointerEventData& data);
  void StoreCount(int itemTotalCount);
  void AdjustPanelPos();

  // snapping
  void UpdateCurSnapData();
  void UpdateAllShownItemSnapData();
  bool CanSnap();
  float ViewPortSnapPoint() const;
  float ItemSnapPoint(float edge, float size) const;
  float FirstItemSnapEdge();
  float ClampContentPosition(float p) const;

  std::unordered_map<std::string, std::unique_ptr<ItemPool>> mItemPoolDict;
  std::vector<ItemPool*> mItemPoolList;
  std::vector<ItemPrefabConfData> mItemPrefabDataList;
  ListItemArrangeType mArrangeType = ListItemArrangeType::TopToBottom;
  std::vector<HRXRecyclingListViewItem*> mItemList;
  platform::Handle<platform::UiRect> mContainerTrans;
  platform::Handle<platform::ScrollRect> mScrollRect;
  platform::Handle<platform::UiRect> mScrollRectTransform;
  platform::Handle<platform::UiRect> mViewPortRectTransform;
  float mItemDefaultWithPaddingSize = 20;
  int mItemTotalCount = 0;
  bool mIsVertList = false;
  GetItemByIndex mOnGetItemByIndex;
  std::array<platform::Vector3, 4> mViewPortRectLocalCorners{};
  int mCurReadyMinItemIndex = 0;
  int mCurReadyMaxItemIndex = 0;
  bool mNeedCheckNextMinItem = true;
  bool mNeedCheckNextMaxItem = true;
  std::unique_ptr<ItemPosMgr> mItemPosMgr;
  bool mSupportScrollBar = true;
  bool mIsDraging = false;
  std::optional<platform::PointerEventData> mPointerEventData;
  int mLastItemIndex = 0;
  float mLastItemPadding = 0;
  float mSmoothDumpVel = 0;
  float mSnapMoveDefaultMaxAbsVec = 3400;
  bool mItemSnapEnable = false;
  platform::Vector3 mLastFrameContainerPos{0, 0, 0};
  int mCurSnapNearestItemIndex = -1;
  platform::Vector2 mAdjustedVec{0, 0};
  bool mNeedAdjustVec = false;
  int mLeftSnapUpdateExtraCount = 1;
  platform::Handle<EventTriggerListener> mScrollBarClickEventListener;
  HRXSnapData mCurSnapData;
  platform::Vector3 mLastSnapCheckPos{0, 0, 0};
  bool mListViewInited = false;
  int mListUpdateCheckFrameCount = 0;
  std::any mData;
};

}  // namespace HRX::UI
