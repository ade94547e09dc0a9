// The frame of a battle card in the card's own units: where the frame sits and how big it is, the points from which
// the unit casts its effects and at which it is hit, and how the frame is fitted to a bounding box. A config that
// starts on an object without a card adds one.
#pragma once

#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace War::Battle {

class CardConfig : public platform::Behaviour {
  HRX_OBJECT(CardConfig, platform::Behaviour, "War::Battle::CardConfig")

 public:
  enum class Alignment : std::int32_t {
    Auto = 0,
    UpperFit = 1,
    MiddleFit = 2,
    LowerFit = 3,
    FitLeft = 4,
    FitCenter = 5,
    FitRight = 6,
    HeadFit = 7,
    FitHead = 8,
  };

  static void Describe(platform::Type<CardConfig>& type);

  platform::Vector2 anchor{0, 0};  // the card's point that sits on the unit's centre (head alignments)
  platform::Vector2 center{0, 0};  // the frame's centre
  platform::Vector2 size{5.82f, 8.9f};
  platform::Vector2 shifaPoint{0, 0};   // where the unit casts its effects from
  platform::Vector2 shoujiPoint{0, 0};  // where the unit is hit
  Alignment aligment = Alignment::Auto;

 private:
  void OnFirstFrame() override;
};

}  // namespace War::Battle
