// A skill timeline, a configuration asset: act sets to start at times after the timeline's start, each with string
// arguments. The timeline act plays one. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "battle/act/data/act_set_data.h"
#include "battle/act/properties_parameter.h"
#include "platform/assets/asset.h"
#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace HRX::Act {

struct SkillTimelineItem {
  HRX_DESCRIBED(SkillTimelineItem, "HRX::Act::SkillTimelineItem")

 public:
  static void Describe(platform::Type<SkillTimelineItem>& type);

  // Each pair's name to its value, a later pair of one name replacing an earlier one.
  ActArgs GetExternalArgs() const;
  // 1 when the left time is greater, -1 when smaller, 0 when equal.
  static int Compare(const SkillTimelineItem& left, const SkillTimelineItem& right);
  SkillTimelineItem Copy() const { return *this; }

  platform::Handle<ActSetData> actSetData;  // the set to start; none by default
  float time = 0;                           // seconds after the timeline's start
  bool enable = true;                       // a disabled item is passed over
  bool active = false;                      // kept for the editor
  bool externalArgsActive = false;          // kept for the editor
  std::vector<ExternalArgPair> externalArgs;
};

class SkillTimeline : public platform::Asset {
  HRX_OBJECT(SkillTimeline, platform::Asset, "HRX::Act::SkillTimeline")

 public:
  static void Describe(platform::Type<SkillTimeline>& type);

  SkillTimeline() = default;

  std::size_t Count() const { return actSets.size(); }
  // Raises IndexError outside the items.
  const SkillTimelineItem& operator[](std::size_t index) const;
  // Sorts the items by time.
  void Sort();

  std::string skillName;
  std::string id;
  std::vector<SkillTimelineItem> actSets;
};

}  // namespace HRX::Act
