// Scene components that follow the quality tier. QualityActive switches its behaviours, or its whole object, off
// below a tier (nothing is switched back on when the tier rises); QualitySetting hands a tier chosen on a settings
// screen to GameQuality.
#pragma once

#include <vector>

#include "framework/quality/game_quality.h"
#include "platform/scene/scene_object.h"

namespace HRX {

class QualityActive : public platform::Behaviour {
  HRX_OBJECT(QualityActive, platform::Behaviour, "HRX::QualityActive")

 public:
  static void Describe(platform::Type<QualityActive>& type);

  // The lowest tier at which the targets stay on.
  GameQuality::RenderQuality m_RenderQuality = GameQuality::RenderQuality::LowestQuality;
  // The behaviours to switch off; with none, the object itself is deactivated.
  std::vector<platform::Handle<platform::Behaviour>> m_Behaviours;

  void Deal();

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
};

class QualitySetting : public platform::Behaviour {
  HRX_OBJECT(QualitySetting, platform::Behaviour, "HRX::QualitySetting")

 public:
  static void Describe(platform::Type<QualitySetting>& type);

  GameQuality::RenderQuality m_RenderQuality = GameQuality::RenderQuality::HighQuality;
  int m_Quality = -1;  // the tier last passed on

  void SetQuality(int quality);

 private:
  void OnCreate() override;
};

}  // namespace HRX
