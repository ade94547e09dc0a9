// The input registry over the platform's touch records: dispatch order, claiming, single touches and replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/input/input_mgr.h"
#include "platform/input/input.h"
#include "support/client_test.h"

namespace HRX {
namespace {

class InputMgrTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Input::Enable();
    InputMgr::Init();
  }

  // Runs a frame, so the platform reads the scripted touches, then the registry's poll.
  void Frame() {
    StepFrame();
    InputMgr::Update();
  }

  void Multi(const std::string& id, bool claims) {
    InputMgr::RegisterMultiPointTouch(id, [this, id, claims](const std::vector<platform::Touch>& touches) {
      calls.push_back(id + ":" + std::to_string(touches.size()));
      return claims;
    });
  }
  void Single(const std::string& id) {
    InputMgr::RegisterSinglePointTouch(id, [this, id](const platform::Touch& touch) {
      calls.push_back(id + ":" + std::to_string(touch.fingerId));
      return true;
    });
  }

  std::vector<std::string> calls;
};

TEST_F(InputMgrTest, MultiPointHandlersRunInOrderUntilOneClaimsSingleOnesStillSeeABeginningTouch) {
  Multi("a", false);
  Multi("b", true);
  Multi("c", false);
  Single("s1");
  Single("s2");

  Frame();  // no touch: the multi-point handlers still run, with an empty list
  EXPECT_EQ(calls, (std::vector<std::string>{"a:0", "b:0"}));

  calls.clear();
  platform::TouchScript::Down(3, {10, 10});
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "s1:3", "s2:3"}));

  calls.clear();
  platform::TouchScript::Move(3, {20, 10});
  Frame();  // one moving touch: no single-point call
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1"}));

  calls.clear();
  platform::TouchScript::Down(4, {50, 50});
  Frame();  // two touches, one beginning: multi-point only
  EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
  EXPECT_EQ(InputMgr::TouchCount(), 0);
}

TEST_F(InputMgrTest, ARegisteredIdIsReplacedInPlaceAndRemovalForgetsIt) {
  Multi("a", false);
  Multi("b", false);
  InputMgr::RegisterMultiPointTouch("a", [this](const std::vector<platform::Touch>&) {
    calls.push_back("a2");
    return false;
  });
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b:0"}));

  calls.clear();
  InputMgr::UnRegisterMultiPointTouch("a");
  InputMgr::UnRegisterMultiPointTouch("absent");
  InputMgr::SetTouchCount(5);
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"b:0"}));
  EXPECT_EQ(InputMgr::TouchCount(), 0);

  calls.clear();
  InputMgr::Init();
  Frame();
  EXPECT_TRUE(calls.empty());
}

// A touch source that a handler of the same frame switches off and destroys.
struct TouchSource {
  std::vector<std::string>* calls;
  std::string name;
};

TEST_F(InputMgrTest, AHandlerRemovedAndDestroyedByAnEarlierOneIsNotCalledThatFrame) {
  auto source = std::make_unique<TouchSource>(TouchSource{&calls, "source"});
  InputMgr::RegisterMultiPointTouch("first", [this, &source](const std::vector<platform::Touch>&) {
    calls.push_back("first");
    InputMgr::UnRegisterMultiPointTouch("source");
    source.reset();
    // It replaces itself while running: the running one lives until it returns.
    InputMgr::RegisterMultiPointTouch("first", [this](const std::vector<platform::Touch>&) {
      calls.push_back("first again");
      return false;
    });
    calls.push_back("first done");
    return false;
  });
  TouchSource* raw = source.get();
  InputMgr::RegisterMultiPointTouch("source", [raw](const std::vector<platform::Touch>&) {
    raw->calls->push_back(raw->name);
    return false;
  });
  Multi("last", false);
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first done", "last:0"}));
  calls.clear();
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first again", "last:0"}));
}

TEST_F(InputMgrTest, AHandlerErrorEndsTheUpdateAndTheBackKeyRaisesReturnClick) {
  Multi("a", false);
  InputMgr::RegisterMultiPointTouch(
      "broken", [](const std::vector<platform::Touch>&) -> bool { throw std::runtime_error("broken handler"); });
  Multi("after", false);
  StepFrame();
  EXPECT_THROW(InputMgr::Update(), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"a:0"});

  InputMgr::Init();
  int returns = 0;
  InputMgr::OnReturnClick().Add([&returns] { ++returns; });
  Frame();
  EXPECT_EQ(returns, 0);
  platform::TouchScript::Back();
  Frame();
  EXPECT_EQ(returns, 1);
}

}  // namespace
}  // namespace HRX
