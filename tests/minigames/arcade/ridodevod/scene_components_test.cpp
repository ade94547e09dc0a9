// The ring-tower scene's small components: the tall-screen field of view, real-time particles and the spin.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/arcade/ridodevod/scene_components.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

// The base fixture supplies the client these components run in. Both tests build their scene
// objects inside the test body, so there is nothing to prepare here.
class SceneComponentsTest : public hrx::test::ClientTest {};

TEST_F(SceneComponentsTest, TallScreensWidenTheCameraAndTheKnownPhonesAreNamed) {
  struct Case {
    int width, height;
    float fieldOfView;
  };
  // The long side over the short side decides, not the orientation: 2340 / 1080 is about 2.17 and
  // gives 69 both upright and lying down, while 1920 / 1080 is about 1.78 and keeps 60.
  for (const Case& c : {Case{1080, 2340, 69}, Case{1080, 1920, 60}, Case{2340, 1080, 69}}) {
    platform::Screen::SetSize(c.width, c.height);
    auto& camera = platform::SceneObject::Create("Camera").AddComponent<platform::Camera>();
    camera.fieldOfView = 60;
    // The camera needs its 60 before the scaler joins it. No frame is stepped before the check, so
    // the scaler does its work as it is added.
    camera.Owner().AddComponent<CameraScaler>();
    EXPECT_EQ(camera.fieldOfView, c.fieldOfView) << c.width << "x" << c.height;
  }
  platform::Screen::SetSize(2436, 1125);
  EXPECT_TRUE(CameraScaler::isIPhoneX());
  EXPECT_TRUE(CameraScaler::isIPhoneXSeries());
  EXPECT_FALSE(CameraScaler::isIPhoneXR());
}

TEST_F(SceneComponentsTest, RealTimeParticlesReachTheChildSystemsAndTheSpinIsAnAbsoluteAngle) {
  auto& effect = platform::SceneObject::Create("Splash");
  auto& child = platform::SceneObject::Create("Sparks", &effect.Transform()).AddComponent<platform::ParticleSystem>();
  auto& system = effect.AddComponent<platform::ParticleSystem>();
  // Added last, when both particle systems are already in place for it to find.
  effect.AddComponent<RealParticleSystem>();
  EXPECT_TRUE(system.useUnscaledTime);
  EXPECT_TRUE(child.useUnscaledTime);

  auto& spin = platform::SceneObject::Create("Pole").AddComponent<RotateSpin>();
  spin.m_speed = 1;
  StepFrames(3, 0.25);
  // The angle follows the clock since start and not the pole's own age, so the 0.75 s stepped here
  // would be the wrong value to expect.
  const double expected = platform::Time::SinceStart();
  const platform::Vector3 forward = spin.Owner().Transform().Forward();
  // atan2 answers between -pi and pi, so the clock is folded the same way: 4 s would be compared
  // as 4 - 6.283 = -2.283 radians.
  EXPECT_NEAR(std::atan2(forward.x, forward.z), std::remainder(expected, 2 * M_PI), 1e-4);
}

}  // namespace
}  // namespace mq::RidoDevod
