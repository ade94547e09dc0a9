// The rows of a recycling list and the pools they come from. Every row is a scene object made from one of the list's
// templates, carrying an HRXRecyclingListViewItem. Each template has an ItemPool: it hands out ready rows, stamping
// each with the template's padding and a fresh id, and takes rows back. A row taken back during an update pass is
// parked, still active and in place, so that the same pass can hand it out again without switching it off and on;
// the list asks the pools to deactivate what is still parked at the end of the pass. A row is shown, parked, pooled
// (inactive) or detached (active and untracked, after ClearOtherItems). Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace HRX::UI {

class HRXRecyclingListView;

// One template of a list, as the screen's data sets it.
struct ItemPrefabConfData {
  platform::Handle<platform::SceneObject> mItemPrefab;  // its name names the template and its pool
  float mPadding = 0;                                   // gap after each row of this template, along the list
  std::int32_t mInitCreateCount = 0;                    // rows made ahead at set-up
  float mStartPosOffset = 0;                            // the rows' place across the list
};

class HRXRecyclingListViewItem : public platform::Behaviour {
  HRX_OBJECT(HRXRecyclingListViewItem, platform::Behaviour, "HRX::UI::HRXRecyclingListViewItem")

 public:
  static void Describe(platform::Type<HRXRecyclingListViewItem>& type);

  std::any UserObjectData() const { return mUserObjectData; }
  void SetUserObjectData(std::any value) { mUserObjectData = std::move(value); }
  std::int32_t UserIntData1() const { return mUserIntData1; }
  void SetUserIntData1(std::int32_t v) { mUserIntData1 = v; }
  std::int32_t UserIntData2() const { return mUserIntData2; }
  void SetUserIntData2(std::int32_t v) { mUserIntData2 = v; }
  const std::string& UserStringData1() const { return mUserStringData1; }
  void SetUserStringData1(std::string v) { mUserStringData1 = std::move(v); }
  const std::string& UserStringData2() const { return mUserStringData2; }
  void SetUserStringData2(std::string v) { mUserStringData2 = std::move(v); }
  float DistanceWithViewPortSnapCenter() const { return mDistanceWithViewPortSnapCenter; }
  void SetDistanceWithViewPortSnapCenter(float v) { mDistanceWithViewPortSnapCenter = v; }
  float StartPosOffset() const { return mStartPosOffset; }
  void SetStartPosOffset(float v) { mStartPosOffset = v; }
  std::int32_t ItemCreatedCheckFrameCount() const { return mItemCreatedCheckFrameCount; }
  void SetItemCreatedCheckFrameCount(std::int32_t v) { mItemCreatedCheckFrameCount = v; }
  float Padding() const { return mPadding; }
  void SetPadding(float v) { mPadding = v; }
  const std::string& ItemPrefabName() const { return mItemPrefabName; }
  void SetItemPrefabName(std::string v) { mItemPrefabName = std::move(v); }
  std::int32_t ItemIndex() const { return mItemIndex; }
  void SetItemIndex(std::int32_t v) { mItemIndex = v; }
  std::int32_t ItemId() const { return mItemId; }
  void SetItemId(std::int32_t v) { mItemId = v; }
  bool IsInitHandlerCalled() const { return mIsInitHandlerCalled; }
  void SetIsInitHandlerCalled(bool v) { mIsInitHandlerCalled = v; }
  HRXRecyclingListView* ParentListView() const;
  void SetParentListView(HRXRecyclingListView* view);

  platform::UiRect& CachedRectTransform();
  // Along the parent list's axis (height for a vertical list, else width).
  float ItemSize();
  float ItemSizeWithPadding() { return ItemSize() + mPadding; }
  // Edges in the content's coordinates by the parent's arrangement; 0 on the other axis.
  float TopY();
  float BottomY();
  float LeftX();
  float RightX();
  // Lays the row's content-driven size out now, so that ItemSize reflects it at once.
  void forceRefeshSize();

 private:
  std::int32_t mItemIndex = -1;
  std::int32_t mItemId = -1;
  platform::Handle<platform::Behaviour> mParentListView;
  bool mIsInitHandlerCalled = false;
  std::string mItemPrefabName;
  platform::Handle<platform::UiRect> mCachedRectTransform;
  float mPadding = 0;
  float mDistanceWithViewPortSnapCenter = 0;
  std::int32_t mItemCreatedCheckFrameCount = 0;
  float mStartPosOffset = 0;
  std::any mUserObjectData;
  std::int32_t mUserIntData1 = 0;
  std::int32_t mUserIntData2 = 0;
  std::string mUserStringData1;
  std::string mUserStringData2;
};

class ItemPool {
 public:
  ItemPool() = default;

  void Init(platform::SceneObject& prefabObj, float padding, float startPosOffset, int createCount,
            platform::UiRect& parent);
  HRXRecyclingListViewItem* GetItem();
  // Parks the row: it stays active where it is until the pass ends. A row parked already is parked once, so that it
  // is never handed out twice.
  void RecycleItem(HRXRecyclingListViewItem& item);
  void ClearTmpRecycledItem(bool reverse);
  void DestroyAllItem();
  // Re-activates the parked rows and stops tracking them.
  void ClearOtherItems();

  const std::string& PrefabName() const { return mPrefabName; }
  std::size_t ParkedCount() const { return mTmpPooledItemList.size(); }
  std::size_t PooledCount() const { return mPooledItemList.size(); }
  // The id handed out last, shared by every pool of the run.
  static std::int32_t CurItemIdCount();

 private:
  HRXRecyclingListViewItem* CreateItem();
  void RecycleItemReal(HRXRecyclingListViewItem& item);

  platform::Handle<platform::SceneObject> mPrefabObj;
  std::string mPrefabName;
  int mInitCreateCount = 1;
  float mPadding = 0;
  float mStartPosOffset = 0;
  std::vector<platform::Handle<HRXRecyclingListViewItem>> mTmpPooledItemList;
  std::vector<platform::Handle<HRXRecyclingListViewItem>> mPooledItemList;
  platform::Handle<platform::UiRect> mItemParent;
};

}  // namespace HRX::UI

// A template record travels as a map of its four fields; a copy of a list names the copy's own template objects.
namespace platform {
template <>
struct ValueTraits<HRX::UI::ItemPrefabConfData> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const HRX::UI::ItemPrefabConfData& d) {
    ValueMap map;
    map.entries.emplace_back("mItemPrefab", ValueTraits<Handle<SceneObject>>::To(d.mItemPrefab));
    map.entries.emplace_back("mPadding", ValueTraits<float>::To(d.mPadding));
    map.entries.emplace_back("mInitCreateCount", ValueTraits<std::int32_t>::To(d.mInitCreateCount));
    map.entries.emplace_back("mStartPosOffset", ValueTraits<float>::To(d.mStartPosOffset));
    return map;
  }
  static HRX::UI::ItemPrefabConfData From(const Value& v) {
    HRX::UI::ItemPrefabConfData d;
    for (const auto& [key, value] : v.As<ValueMap>().entries) {
      if (key == "mItemPrefab") {
        d.mItemPrefab = ValueTraits<Handle<SceneObject>>::From(value);
      } else if (key == "mPadding") {
        d.mPadding = ValueTraits<float>::From(value);
      } else if (key == "mInitCreateCount") {
        d.mInitCreateCount = ValueTraits<std::int32_t>::From(value);
      } else if (key == "mStartPosOffset") {
        d.mStartPosOffset = ValueTraits<float>::From(value);
      } else {
        throw FormatError("a list template record has no field " + key);
      }
    }
    return d;
  }
  static void Remap(HRX::UI::ItemPrefabConfData& d, const RefRemap& remap) {
    ValueTraits<Handle<SceneObject>>::Remap(d.mItemPrefab, remap);
  }
};
}  // namespace platform
