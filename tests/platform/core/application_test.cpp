/*
 * Checks that application moments reach both the handlers added to Quitting() and the behaviours
 * in the scene, once for each real change. AppListener writes what it hears into a list shared by
 * several objects, so the test can compare the order across objects as well as the calls
 * themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/application.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using ApplicationTest = hrx::test::ClientTest;

TEST_F(ApplicationTest, QuittingFiresOnceARun) {
  int fired = 0;
  platform::Application::Quitting().Add([&] { ++fired; });
  EXPECT_FALSE(platform::Application::IsQuitting());
  platform::Application::Quit();
  platform::Application::Quit();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(platform::Application::IsQuitting());
}

TEST_F(ApplicationTest, AFailingHandlerIsLoggedNotRaised) {
  platform::Application::Quitting().Add([] { throw std::runtime_error("broken"); });
  // Quit() has to catch what a handler throws, or the exception would reach its caller.
  EXPECT_NO_THROW(platform::Application::Quit());
}

// Hears the application moments; the second one of an object switches itself off at the first moment.
class AppListener : public platform::Behaviour {
  HRX_OBJECT(AppListener, platform::Behaviour, "AppListener")

 public:
  // Must be set before the first moment arrives, since Hear() writes through it without a check.
  std::vector<std::string>* heard = nullptr;
  bool switchOffOther = false;
  platform::Handle<AppListener> other;

  void OnApplicationFocus(bool focus) override { Hear(std::string("focus ") + (focus ? "on" : "off")); }
  void OnApplicationPause(bool paused) override { Hear(std::string("pause ") + (paused ? "on" : "off")); }
  void OnApplicationQuit() override { Hear("quit"); }

 private:
  void Hear(std::string what) {
    // The entry is made before the other is switched off, so this object's own call is always
    // recorded.
    heard->push_back(Owner().Name() + " " + what);
    if (switchOffOther && other) other->SetEnabled(false);
  }
};

TEST_F(ApplicationTest, TheMomentsReachEveryActiveBehaviourOnceForEachChange) {
  std::vector<std::string> heard;
  auto& first = platform::SceneObject::Create("A").AddComponent<AppListener>();
  auto& child = platform::SceneObject::Create("B", &first.Transform()).AddComponent<AppListener>();
  auto& asleep = platform::SceneObject::Create("C").AddComponent<AppListener>();
  first.heard = child.heard = asleep.heard = &heard;
  // Nothing from C may appear in the list, because its object is inactive.
  asleep.Owner().SetActive(false);
  StepFrames(1);

  platform::Application::SetFocused(false);
  platform::Application::SetFocused(false);  // no change, no moment
  platform::Application::SetPaused(true);
  platform::Application::SetPaused(false);
  // A behaviour switched off by an earlier call hears no more.
  first.switchOffOther = true;
  first.other = &child;
  // A is called first and disables B before B's turn, so the list ends with "A quit" alone. The
  // second Quit() adds nothing.
  platform::Application::Quit();
  platform::Application::Quit();
  const std::vector<std::string> expected = {"A focus off", "B focus off", "A pause on", "B pause on",
                                             "A pause off", "B pause off", "A quit"};
  EXPECT_EQ(heard, expected);
}

}  // namespace
