// One table over the client's listener lists: every list is walked while its listeners add and remove listeners, and
// a listener removed by an earlier one may have lost its owner, so calling it would touch freed memory (which the
// sanitizers of the test build report). Each list must skip what was removed, let what was added wait for the next
// walk, and call each of the others once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/boot_report/process_deep_link_mgr.h"
#include "framework/sdk/sdk_macro_settings.h"
#include "kernel/red_point_manager.h"
#include "net/channel/net_msg_mgr.h"
#include "platform/core/event.h"

namespace {

using Call = std::function<void()>;

// A listener list of the client, seen through the same four operations.
struct Subject {
  std::string name;
  std::function<int(Call)> add;     // returns a token for remove
  std::function<void(int)> remove;  // by token
  std::function<void()> fire;       // one walk over the list
  std::function<void()> clear;      // leaves the list empty
};

// Platform event handlers, the reference every list follows.
Subject EventSubject() {
  auto event = std::make_shared<platform::Event<>>();
  auto handles = std::make_shared<std::vector<platform::Delegate<void()>>>();
  return {"platform event",
          [event, handles](Call call) {
            handles->push_back(platform::Delegate<void()>(std::move(call)));
            event->Add(handles->back());
            return static_cast<int>(handles->size() - 1);
          },
          [event, handles](int token) { event->Remove((*handles)[token]); },
          [event] { event->Invoke(); },
          [event, handles] {
            for (const auto& h : *handles) event->Remove(h);
            handles->clear();
          }};
}

Subject DeepLinkSubject() {
  auto handles = std::make_shared<std::vector<HRX::ProcessDeepLinkMgr::Listener>>();
  return {"deep link listeners",
          [handles](Call call) {
            handles->push_back(HRX::ProcessDeepLinkMgr::Listener([call](const std::string&) { call(); }));
            HRX::ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Add(handles->back());
            return static_cast<int>(handles->size() - 1);
          },
          [handles](int token) { HRX::ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Remove((*handles)[token]); },
          [] { HRX::ProcessDeepLinkMgr::OnDeepLinkActivated(std::string("hrx://open")); },
          [handles] {
            for (const auto& h : *handles) HRX::ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Remove(h);
            handles->clear();
          }};
}

Subject SdkSettingsSubject() {
  auto handles = std::make_shared<std::vector<HRX::SDKSettings::OnSettingsChangeCallback>>();
  return {"SDK settings change callbacks",
          [handles](Call call) {
            handles->push_back(HRX::SDKSettings::OnSettingsChangeCallback(std::move(call)));
            HRX::SDKSettings::RegisterChangeEventCallback(handles->back());
            return static_cast<int>(handles->size() - 1);
          },
          [handles](int token) { HRX::SDKSettings::UnregisterChangeEventCallback((*handles)[token]); },
          [] { HRX::SDKSettings::SettingsChanged(); },
          [handles] {
            HRX::SDKSettings::ClearAllEventCallback();
            handles->clear();
          }};
}

Subject NetMessageSubject() {
  auto count = std::make_shared<int>(0);
  return {"net message listeners",
          [count](Call call) {
            const int token = (*count)++;
            HRX::NetMsgMgr::AddListener("listener" + std::to_string(token), [call](const HRX::NetMsgData&) {
              call();
              return false;
            });
            return token;
          },
          [](int token) { HRX::NetMsgMgr::RemoveListener("listener" + std::to_string(token)); },
          [] { HRX::NetMsgMgr::InvokeRecvHook(HRX::NetMsgData{}); },
          [count] {
            for (int i = 0; i < *count; ++i) HRX::NetMsgMgr::RemoveListener("listener" + std::to_string(i));
            *count = 0;
          }};
}

// Badge listeners are raw pointers: a removed one may be deleted by the listener that removed it.
Subject RedPointSubject() {
  struct Listener;
  struct State {
    GameEngine::RedPointManager manager;
    std::vector<std::unique_ptr<Listener>> listeners;
    Listener* running = nullptr;
    std::vector<std::unique_ptr<Listener>> leaving;  // a listener let go during its own call, freed after it
    void LetGo(std::unique_ptr<Listener>& l) {
      if (l.get() == running) leaving.push_back(std::move(l));
      l.reset();
    }
  };
  struct Listener final : GameEngine::RedPointListener {
    Listener(State* s, Call c) : state(s), call(std::move(c)) {}
    void updateBySecond() override {
      state->running = this;
      call();
      state->running = nullptr;
    }
    State* state;
    Call call;
  };
  auto state = std::make_shared<State>();
  return {"badge listeners",
          [state](Call call) {
            state->listeners.push_back(std::make_unique<Listener>(state.get(), std::move(call)));
            state->manager.addListener(state->listeners.back().get());
            return static_cast<int>(state->listeners.size() - 1);
          },
          [state](int token) {
            state->manager.removeListener(state->listeners[token].get());
            state->LetGo(state->listeners[token]);  // the owner lets the removed listener go at once
          },
          [state] {
            state->manager.update(1.0f);
            state->leaving.clear();
          },
          [state] {
            for (auto& l : state->listeners) {
              if (l) state->manager.removeListener(l.get());
              state->LetGo(l);
            }
            state->listeners.clear();
          }};
}

class ReentrancyTest : public ::testing::TestWithParam<Subject (*)()> {
 protected:
  void SetUp() override { subject = GetParam()(); }
  void TearDown() override { subject.clear(); }
  Subject subject;
};

TEST_P(ReentrancyTest, ListenerRemovedByAnEarlierOneIsNotCalled) {
  std::vector<std::string> calls;
  int second = -1;
  auto owner = std::make_shared<std::string>("second");
  std::weak_ptr<std::string> seen = owner;
  subject.add([&] {
    calls.push_back("first");
    subject.remove(second);
    owner.reset();  // what the removed listener belonged to is gone
  });
  second = subject.add([&calls, seen] {
    auto alive = seen.lock();
    calls.push_back(alive ? *alive : std::string("second after its owner went"));
  });
  subject.fire();
  EXPECT_EQ(calls, std::vector<std::string>{"first"}) << subject.name;
}

TEST_P(ReentrancyTest, ListenerRemovingItselfLeavesTheOthersCalledOnce) {
  std::vector<std::string> calls;
  int first = -1;
  first = subject.add([&] {
    calls.push_back("first");
    subject.remove(first);
  });
  subject.add([&] { calls.push_back("second"); });
  subject.fire();
  subject.fire();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"})) << subject.name;
}

TEST_P(ReentrancyTest, ListenerAddedDuringAWalkWaitsForTheNext) {
  std::vector<std::string> calls;
  bool added = false;
  subject.add([&] {
    calls.push_back("first");
    if (!added) {
      added = true;
      subject.add([&] { calls.push_back("added"); });
    }
  });
  subject.fire();
  EXPECT_EQ(calls, std::vector<std::string>{"first"}) << subject.name;
  subject.fire();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"})) << subject.name;
}

TEST_P(ReentrancyTest, ListenerEmptyingTheListEndsTheWalk) {
  std::vector<std::string> calls;
  subject.add([&] {
    calls.push_back("first");
    subject.clear();
  });
  subject.add([&] { calls.push_back("second"); });
  subject.add([&] { calls.push_back("third"); });
  subject.fire();
  EXPECT_EQ(calls, std::vector<std::string>{"first"}) << subject.name;
}

std::string ListName(const ::testing::TestParamInfo<Subject (*)()>& info) {
  static const char* const kNames[] = {"PlatformEvent", "DeepLink", "SdkSettings", "NetMessage", "RedPoint"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Lists, ReentrancyTest,
                         ::testing::Values(&EventSubject, &DeepLinkSubject, &SdkSettingsSubject, &NetMessageSubject,
                                           &RedPointSubject),
                         ListName);

}  // namespace
