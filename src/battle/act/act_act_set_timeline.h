// The act that plays a skill timeline: it starts the timeline's act sets at their times, at most one per update,
// each under a new cookie, and finishes once every item has had its turn. The sets it started run on by themselves.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "battle/act/act.h"
#include "battle/act/data/skill_timeline.h"
#include "platform/scene/object.h"

namespace HRX::Act {

class ActActSetTimeline : public Act {
 public:
  static constexpr const char* kCookiePrefix = "ActSet_";

  ActActSetTimeline(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;

  // The timeline asset is found by "asset_name" as an asset path through the resource manager.
  std::string assetName;
  platform::Handle<SkillTimeline> timeline;
  std::size_t index = 0;
  float elapsed = 0;

 private:
  // The timeline's items in time order, taken at the start, so a change of the asset meanwhile does not move them.
  std::vector<SkillTimelineItem> items_;
};

}  // namespace HRX::Act
