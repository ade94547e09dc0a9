/*
 * Counts burst rings and, past a threshold, fills a gauge that switches to fire mode when full.
 * Bursts add to the gauge while the fixed step drains it, and draining to zero ends either mode
 * and restarts the count.
 */
#include "minigames/arcade/ridodevod/fire_ball.h"

#include <algorithm>

#include "minigames/arcade/ridodevod/level_enter.h"
#include "platform/scene/frame_loop.h"

namespace mq::RidoDevod {
namespace {

constexpr int kGuideLevel = 1;
constexpr int kGuideStep = 2;
constexpr float kGuideFill = 0.2f;

}  // namespace

HRX_REGISTER(FireBallProc);

void FireBallProc::Describe(platform::Type<FireBallProc>& type) {
  type.Field("m_killsToStart", &FireBallProc::m_killsToStart)
      .Field("m_fillSpeed", &FireBallProc::m_fillSpeed)
      .Field("m_unfillSpeed", &FireBallProc::m_unfillSpeed)
      .Field("m_fireSpeed", &FireBallProc::m_fireSpeed);
}

void FireBallProc::onKillBrick() {
  ++m_numKills;
  // With the defaults the sixth burst starts the filling and adds twice, here and below, giving
  // 0.1; the seventh adds 0.05. In fire mode m_accFire is false, so bursts no longer refill the
  // gauge.
  if (m_numKills > m_killsToStart && !m_accFire && !m_fire) {
    m_accFire = true;
    m_fireFill += m_fillSpeed;
  }
  if (!m_accFire) return;
  m_fireFill += m_fillSpeed;
  RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  if (entry != nullptr && entry->levelId == kGuideLevel && entry->guideIndex == kGuideStep &&
      m_fireFill >= kGuideFill) {
    entry->SetGuide();
  }
  if (m_fireFill >= 1) {
    m_accFire = false;
    m_fire = true;
  }
  m_fireFill = std::clamp(m_fireFill, 0.0f, 1.0f);
}

void FireBallProc::Reset() {
  m_numKills = 0;
  m_fireFill = 0;
  m_accFire = false;
  m_fire = false;
}

void FireBallProc::OnFixedStep() {
  if (const RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins(); entry != nullptr && entry->pauseFlag) return;
  if (m_fireFill > 0) {
    m_fireFill -= platform::Time::Delta() * (m_fire ? m_fireSpeed : m_unfillSpeed);
    if (m_fireFill <= 0) {
      m_numKills = 0;
      m_accFire = false;
      m_fire = false;
    }
  }
  m_fireFill = std::clamp(m_fireFill, 0.0f, 1.0f);
}

}  // namespace mq::RidoDevod
