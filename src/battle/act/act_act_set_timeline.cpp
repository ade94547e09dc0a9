/*
 * Walks a time-sorted copy of a timeline's items with one index and one clock, both reset by
 * Start. Update handles at most the current item, then advances the clock. A missing or empty
 * timeline finishes the act at its start.
 */
#include "battle/act/act_act_set_timeline.h"

#include <algorithm>
#include <memory>

#include "battle/act/act_mgr.h"
#include "battle/act/properties_parameter.h"
#include "framework/resources/resource_mgr.h"
#include "framework/utils/strings.h"

namespace HRX::Act {

HRX_ACT_KIND(ActActSetTimeline);

ActActSetTimeline::ActActSetTimeline(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  assetName = para.GetProperty<std::string>("asset_name", "");
  if (!assetName.empty()) timeline = ResourceMgr::LoadResource<SkillTimeline>(assetName, false, false);
}

bool ActActSetTimeline::Start() {
  const SkillTimeline* data = timeline.Get();
  if (!data || data->Count() == 0) return true;
  items_ = data->actSets;
  // Stable, so items that compare equal keep their order in the asset.
  std::stable_sort(items_.begin(), items_.end(), [](const SkillTimelineItem& a, const SkillTimelineItem& b) {
    return SkillTimelineItem::Compare(a, b) < 0;
  });
  elapsed = 0;
  index = 0;
  return false;
}

bool ActActSetTimeline::Update(const TimeDeltaInfo& info) {
  if (index >= items_.size()) return true;
  const SkillTimelineItem& item = items_[index];
  // Compared before this update's delta is added, so an item at time 0 starts in the first update.
  // Two items at 0 start in successive updates.
  if (elapsed >= item.time) {
    // An item without set data counts as a disabled one: it starts nothing and the timeline goes on.
    if (item.enable && item.actSetData) {
      ActMgr::StartActSet(item.actSetData->Name, Texts::GetUniqueName(kCookiePrefix),
                          std::make_shared<ActArgs>(item.GetExternalArgs()));
    }
    ++index;
    if (index >= items_.size()) return true;
  }
  elapsed += info.DeltaTime();
  return false;
}

}  // namespace HRX::Act
