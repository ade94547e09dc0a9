/*
 * Switches scene parts off below a quality tier and passes a chosen tier on to GameQuality.
 * QualityActive checks on its first frame and again on each QualityChanged until it is destroyed.
 */
#include "framework/quality/quality_components.h"

namespace HRX {

HRX_REGISTER(QualityActive);
HRX_REGISTER(QualitySetting);

void QualityActive::Describe(platform::Type<QualityActive>& type) {
  type.Field("m_RenderQuality", &QualityActive::m_RenderQuality).Field("m_Behaviours", &QualityActive::m_Behaviours);
}

void QualityActive::OnFirstFrame() {
  GameQuality::QualityChanged().Add(platform::Bind(this, &QualityActive::Deal));
  Deal();
}

// The event can outlive this component, and a binding left in it would call a destroyed object.
void QualityActive::OnDestroy() { GameQuality::QualityChanged().Remove(platform::Bind(this, &QualityActive::Deal)); }

void QualityActive::Deal() {
  if (GameQuality::Quality() >= static_cast<int>(m_RenderQuality)) return;
  if (m_Behaviours.empty()) {
    Owner().SetActive(false);
    return;
  }
  for (const auto& behaviour : m_Behaviours) {
    // A behaviour that has since been destroyed gives null and is skipped.
    if (platform::Behaviour* b = behaviour.Get()) b->SetEnabled(false);
  }
}

void QualitySetting::Describe(platform::Type<QualitySetting>& type) {
  type.Field("m_RenderQuality", &QualitySetting::m_RenderQuality).Field("m_Quality", &QualitySetting::m_Quality);
}

void QualitySetting::OnCreate() { SetQuality(GameQuality::Quality()); }

void QualitySetting::SetQuality(int quality) {
  // OnCreate passes the current tier, so GameQuality::SetQuality then has nothing to do; this
  // first call just brings the two fields into line.
  if (quality == m_Quality) return;
  m_RenderQuality = static_cast<GameQuality::RenderQuality>(quality);
  m_Quality = quality;
  GameQuality::SetQuality(quality);
}

}  // namespace HRX
