/*
 * Turns a timeline item's argument pairs into a lookup table, and orders and hands out the items
 * of a timeline. Sort changes the positions of items, so an index or reference taken before it may
 * mean another item afterwards.
 */
#include "battle/act/data/skill_timeline.h"

#include <algorithm>

#include "platform/core/error.h"

namespace HRX::Act {

HRX_REGISTER(SkillTimeline);

void SkillTimelineItem::Describe(platform::Type<SkillTimelineItem>& type) {
  type.Field("actSetData", &SkillTimelineItem::actSetData)
      .Field("time", &SkillTimelineItem::time)
      .Field("enable", &SkillTimelineItem::enable)
      .Field("active", &SkillTimelineItem::active)
      .Field("externalArgsActive", &SkillTimelineItem::externalArgsActive)
      .Field("externalArgs", &SkillTimelineItem::externalArgs);
}

// Builds a new table on every call, so a caller may change the result without touching the item.
ActArgs SkillTimelineItem::GetExternalArgs() const {
  ActArgs args;
  for (const ExternalArgPair& pair : externalArgs) args.insert_or_assign(pair.name, pair.value);
  return args;
}

int SkillTimelineItem::Compare(const SkillTimelineItem& left, const SkillTimelineItem& right) {
  if (left.time > right.time) return 1;
  if (left.time < right.time) return -1;
  return 0;
}

void SkillTimeline::Describe(platform::Type<SkillTimeline>& type) {
  type.Field("skillName", &SkillTimeline::skillName)
      .Field("id", &SkillTimeline::id)
      .Field("actSets", &SkillTimeline::actSets);
}

const SkillTimelineItem& SkillTimeline::operator[](std::size_t index) const {
  if (index >= actSets.size()) throw platform::IndexError("skill timeline item " + std::to_string(index));
  return actSets[index];
}

void SkillTimeline::Sort() {
  // A stable sort keeps items of equal time in their authored order: A at 1, B at 0 and C at 1
  // become B, A, C. The test must stay "< 0", because the sort needs equal items to compare as not
  // less.
  std::stable_sort(actSets.begin(), actSets.end(), [](const SkillTimelineItem& a, const SkillTimelineItem& b) {
    return SkillTimelineItem::Compare(a, b) < 0;
  });
}

}  // namespace HRX::Act
