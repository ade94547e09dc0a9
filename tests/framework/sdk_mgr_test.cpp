// The SDK module registry and the login proxies: module order, the main-thread queue, focus and pause, and the
// answers of the login entry point.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/sdk/sdk_login.h"
#include "framework/sdk/sdk_mgr.h"
#include "platform/android/android.h"
#include "platform/core/console.h"
#include "platform/scene/application.h"
#include "support/client_test.h"

namespace HRX {
namespace {

using Log = std::vector<std::string>;

// Each hook appends one line to a log shared by all modules of a test, so a single vector shows
// the order across modules as well as within one. The log is held by reference and must outlive
// every hook call.
class Module : public SDKBase {
 public:
  // The order number also makes the identifier, so order 3 logs as "m3" and the expected lines
  // show the sorting directly.
  Module(int order, Log& log) : log_(log) {
    _Order = order;
    _IdentifyID = "m" + std::to_string(order);
  }
  void SDKInit() override { log_.push_back("init " + IdentifyID()); }
  void SDKUpdate() override { log_.push_back("tick " + IdentifyID()); }
  void SDKRelease() override { log_.push_back("release " + IdentifyID()); }
  void SDKAppFocusChange(bool focus) override { log_.push_back("focus " + IdentifyID() + (focus ? "+" : "-")); }
  void SDKAppPauseChange(bool pause) override { log_.push_back("pause " + IdentifyID() + (pause ? "+" : "-")); }

 private:
  Log& log_;
};

using SDKMgrTest = hrx::test::ClientTest;

TEST_F(SDKMgrTest, ModulesInitialiseAndTickByOrderAndReleaseInReverse) {
  Log log;
  SDKMgr::Release();  // nothing registered: nothing happens
  // The highest order is registered first, so calls in registration order would give m3, m1, m2
  // and fail the checks below.
  auto third = std::make_shared<Module>(3, log);
  EXPECT_TRUE(SDKMgr::RegisterSDK(third));
  EXPECT_TRUE(SDKMgr::RegisterSDK(std::make_shared<Module>(1, log)));
  EXPECT_TRUE(SDKMgr::RegisterSDK(std::make_shared<Module>(2, log)));
  // The same object a second time is refused and leaves the count at three.
  EXPECT_FALSE(SDKMgr::RegisterSDK(third));
  EXPECT_EQ(SDKMgr::Count(), 3u);
  // Registering alone runs no hook; SDKInit waits for SDKMgr::Init.
  EXPECT_TRUE(log.empty());

  SDKMgr::Init();
  SDKMgr::Init();  // one root object only
  ASSERT_NE(SDKMgr::SDKGameObject(), nullptr);
  EXPECT_EQ(SDKMgr::SDKGameObject()->Name(), "SDKRoot");
  EXPECT_TRUE(SDKMgr::SDKGameObject()->IsPersistent());
  // Init does not remember which modules it has initialised: two calls over three modules give six
  // lines, each pass in ascending order.
  EXPECT_EQ(log, (Log{"init m1", "init m2", "init m3", "init m1", "init m2", "init m3"}));

  log.clear();
  // The tick arrives through the root object, so Init has to come before this step.
  StepFrame();  // the root's behaviour ticks
  platform::Application::SetFocused(false);
  platform::Application::SetPaused(true);
  SDKMgr::Release();
  // Tick, focus and pause run in ascending order, while release runs from m3 down to m1, so a
  // module is released before those that were initialised ahead of it.
  EXPECT_EQ(log, (Log{"tick m1", "tick m2", "tick m3", "focus m1-", "focus m2-", "focus m3-", "pause m1+", "pause m2+",
                      "pause m3+", "release m3", "release m2", "release m1"}));
  // Release leaves the modules registered, which is why the first removal still finds this one and
  // only the second fails.
  EXPECT_TRUE(SDKMgr::UnRegisterSDK(third));
  EXPECT_FALSE(SDKMgr::UnRegisterSDK(third));
}

TEST_F(SDKMgrTest, PlatformSetUpFindsTheActivityOrSaysItHasNone) {
  Log lines;
  // Subscribing comes before RegisterSDK because the registration line is part of the expected
  // output.
  const auto subscription = platform::Console::Subscribe(
      [&lines](const platform::ConsoleEntry& entry) { lines.push_back(entry.message); });
  Log log;
  SDKMgr::RegisterSDK(std::make_shared<Module>(1, log));
  SDKMgr::Init();  // no activity has started yet
  EXPECT_EQ(SDKMgr::EnginePlayer(), nullptr);
  EXPECT_EQ(SDKMgr::EngineContext(), nullptr);
  EXPECT_EQ(log, Log{"init m1"});  // modules are initialised all the same

  // Starting the activity gives the second Init a context to find; the first one failed only in
  // its platform part.
  platform::android::Activity& activity = platform::android::PlayerClass::StartActivity("com.example.game");
  SDKMgr::Init();
  platform::Console::Unsubscribe(subscription);
  EXPECT_EQ(SDKMgr::EngineContext(), &activity);
  EXPECT_EQ(SDKMgr::EnginePlayer(), platform::android::PlayerClass::Find(platform::android::PlayerClass::kName));
  // One line comes from the registration, two from the Init without a context and two from the
  // Init that succeeds.
  EXPECT_EQ(lines, (Log{"RegisterSDK... [m1]", "SDKMgr InitAndroid...", "SDKMgr InitContext Faild! context == null!",
                        "SDKMgr InitAndroid...", "SDKMgr InitAndroid...Success!"}));
}

TEST_F(SDKMgrTest, QueuedActionsRunAfterTheTicksAndAnErrorLeavesTheRestQueued) {
  Log log;
  SDKMgr::RegisterSDK(std::make_shared<Module>(1, log));
  SDKMgr::Init();
  log.clear();
  // The join comes before anything else is queued, so the worker's action is certain to stand
  // first in the queue.
  std::thread([&log] {
    // The payload travels as std::any, and any_cast needs the exact type. A bare literal would be
    // stored as const char* and the cast to std::string would throw.
    SDKMgr::RunOnMainThread(
        {[&log](std::any& data) { log.push_back(std::any_cast<std::string>(data)); }, std::string("from a worker")});
  }).join();
  SDKMgr::RunOnMainThread({});  // no action: skipped
  SDKMgr::RunOnMainThread({[&log](std::any&) {
                             log.push_back("first");
                             // This action is added while the queue is being drained, and the same
                             // Update still runs it, after the actions already waiting.
                             SDKMgr::RunOnMainThread({[&log](std::any&) { log.push_back("queued by an action"); }, {}});
                           },
                           {}});
  SDKMgr::Update();
  EXPECT_EQ(log, (Log{"tick m1", "from a worker", "first", "queued by an action"}));

  log.clear();
  SDKMgr::RunOnMainThread({[](std::any&) { throw std::runtime_error("broken action"); }, {}});
  SDKMgr::RunOnMainThread({[&log](std::any&) { log.push_back("waits"); }, {}});
  // The exception passes through Update to its caller. The failing action is gone from the queue
  // by then, otherwise the next Update would throw again.
  EXPECT_THROW(SDKMgr::Update(), std::runtime_error);
  EXPECT_EQ(log, Log{"tick m1"});
  SDKMgr::Update();
  // The second "tick m1" belongs to the second Update, which ticks the modules before it takes up
  // the action left behind.
  EXPECT_EQ(log, (Log{"tick m1", "tick m1", "waits"}));
}

// The counter goes up with each construction, whether through Instance or directly, so it shows
// when a new object was really made.
struct Counted : Singleton<Counted> {
  static inline int made = 0;
  Counted() { ++made; }
};

TEST_F(SDKMgrTest, SingletonMakesItsInstanceLazilyAndAgainAfterCleaning) {
  // An instance left from earlier use would make the first Instance call construct nothing, so it
  // is dropped before the counter is reset.
  Counted::CleanInstance();
  Counted::made = 0;
  Counted* first = Counted::Instance().get();
  EXPECT_EQ(Counted::Instance().get(), first);
  EXPECT_EQ(Counted::made, 1);
  // A directly built object counts as made but does not take the place of the registry's instance.
  Counted direct;
  EXPECT_EQ(Counted::Instance().get(), first);
  Counted::CleanInstance();
  Counted::Instance();
  // Three constructions: the first Instance, the direct object, and the Instance after cleaning.
  EXPECT_EQ(Counted::made, 3);
  Counted::CleanInstance();
}

// Counts living objects, up in the constructor and down in the destructor, so a test can tell
// dropping a reference from destroying the object.
struct Held : Singleton<Held> {
  static inline int alive = 0;
  Held() { ++alive; }
  ~Held() { --alive; }
  int value = 0;
};

TEST_F(SDKMgrTest, CleaningTheSingletonLeavesTheInstanceToThoseWhoHoldIt) {
  std::shared_ptr<Held> kept = Held::Instance();
  kept->value = 7;
  Held::CleanInstance();
  EXPECT_EQ(Held::alive, 1);
  EXPECT_EQ(kept->value, 7);  // still the same, whole object
  std::shared_ptr<Held> fresh = Held::Instance();
  // The old object is still held here, so the new one cannot have been given the same address and
  // the comparison is reliable.
  EXPECT_NE(fresh, kept);
  EXPECT_EQ(fresh->value, 0);
  EXPECT_EQ(Held::alive, 2);
  kept.reset();
  // The old object had no owner but this pointer after the cleaning, so the count falls from 2 to
  // 1.
  EXPECT_EQ(Held::alive, 1);
  fresh.reset();
  EXPECT_EQ(Held::alive, 1);  // the registry keeps its own
  Held::CleanInstance();
  EXPECT_EQ(Held::alive, 0);
}

struct Answer {
  Login::ResultCode code;
  std::string msg;
};

// Records what reaches it. Login is the one request it answers; Logout and RefreshAccessToken
// leave the callback uncalled, which the answer counts below depend on.
class RecordingProxy : public Login::Proxy {
 public:
  void Init(const LoginCallBack& cb, const std::string& a0, const std::string& a1, bool debug) override {
    calls.push_back("init " + a0 + " " + a1);
  }
  void Login(const LoginCallBack& cb, bool force, const std::string& pers) override {
    calls.push_back(std::string("login ") + (force ? "force " : "") + pers);
    // The token goes into the state shared by the proxies, where SDKLogin::Token reads it.
    Proxy::State().mToken = "token";
    SDKLogin::Ok(cb, "proxy ok");
  }
  void Logout(const LoginCallBack& cb) override { calls.push_back("logout"); }
  void RefreshAccessToken(const LoginCallBack& cb, bool force) override { calls.push_back("refresh"); }
  std::vector<std::string> calls;
};

class SDKLoginTest : public hrx::test::ClientTest {
 protected:
  LoginCallBack Recorder() {
    // The callback captures the fixture, so it must not be called after the test has ended. The
    // std::any payload is dropped.
    return [this](Login::ResultCode code, const std::string& msg, const std::any&) { answers.push_back({code, msg}); };
  }
  std::vector<Answer> answers;
};

TEST_F(SDKLoginTest, RequestsBeforeBootstrapEndWithOneError) {
  auto proxy = std::make_shared<RecordingProxy>();
  // A proxy is in place and the editor flag is set, yet the request still fails: the missing
  // Bootstrap outweighs both.
  Login::Proxy::State().Proxies[Login::Platform::Facebook] = proxy;
  SDKLogin::SetInEditor(true);
  SDKLogin::Login(Login::Platform::Facebook, Recorder(), false, "");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, Login::ResultCode::Error);
  EXPECT_EQ(answers[0].msg, "SDKLogin Not Support!");
  EXPECT_TRUE(proxy->calls.empty());
}

TEST_F(SDKLoginTest, TheEditorAnswersEveryRequestItself) {
  SDKLogin::Bootstrap();
  EXPECT_EQ(SDKMgr::Count(), 1u);
  SDKLogin::SetInEditor(true);
  const auto cb = Recorder();
  // No proxy is set for this platform, so the four OK answers can only come from the editor path.
  SDKLogin::Init(Login::Platform::QQ, cb, "", "", false);
  SDKLogin::Login(Login::Platform::QQ, cb, false, "");
  SDKLogin::Logout(Login::Platform::QQ, cb);
  SDKLogin::RefreshAccessToken(Login::Platform::QQ, cb, false);
  const char* expected[] = {"Init Arrays Ok in Editor!", "Login Arrays Ok in Editor!", "Logout Arrays Ok in Editor!",
                            "RefreshAccessToken Success!"};
  ASSERT_EQ(answers.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(answers[i].code, Login::ResultCode::OK);
    EXPECT_EQ(answers[i].msg, expected[i]);
  }
}

TEST_F(SDKLoginTest, OnADeviceRequestsGoToTheProxyOfTheirPlatform) {
  SDKLogin::Bootstrap();
  EXPECT_FALSE(SDKLogin::AppLinkUrl().has_value());
  EXPECT_EQ(SDKLogin::Token(), "");
  auto anonymous = std::make_shared<RecordingProxy>();
  Login::Proxy::State().Proxies[Login::Platform::Anonymous] = anonymous;
  const auto cb = Recorder();

  SDKLogin::Init(Login::Platform::Anonymous, cb, "a", "b", false);
  ASSERT_EQ(answers.size(), 1u);
  // Init for the anonymous platform is answered by SDKLogin itself, and the proxy's Init is not
  // called.
  EXPECT_EQ(answers[0].msg, "Init Anonymous Ok!");
  EXPECT_TRUE(anonymous->calls.empty());

  SDKLogin::Login(Login::Platform::Anonymous, cb, true, "email");
  SDKLogin::Logout(Login::Platform::Anonymous, cb);
  SDKLogin::RefreshAccessToken(Login::Platform::Anonymous, cb, false);
  EXPECT_EQ(anonymous->calls, (std::vector<std::string>{"login force email", "logout", "refresh"}));
  // One answer from Init and one from Login; the proxy recorded the other two requests without
  // answering.
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(SDKLogin::Token(), "token");

  SDKLogin::Login(Login::Platform::QQ, cb, false, "");  // no proxy: no answer
  EXPECT_EQ(answers.size(), 2u);
}

// Answers first, then notes the call: its members are used after the callback returns.
class AnswersFirstProxy : public RecordingProxy {
 public:
  void Login(const LoginCallBack& cb, bool force, const std::string& pers) override {
    SDKLogin::Ok(cb, "at once");
    // By now the callback may have removed the map's reference to this proxy. The write is valid
    // only because the caller keeps its own reference until Login returns.
    calls.push_back("answered");
  }
};

TEST_F(SDKLoginTest, AProxyReplacedByTheCallbackOfItsOwnAnswerFinishesItsCall) {
  SDKLogin::Bootstrap();
  // A weak pointer watches the proxy without keeping it alive. Once the block below ends, the map
  // holds the only strong reference.
  std::weak_ptr<RecordingProxy> first;
  {
    auto proxy = std::make_shared<AnswersFirstProxy>();
    first = proxy;
    Login::Proxy::State().Proxies[Login::Platform::Facebook] = proxy;
  }
  auto second = std::make_shared<RecordingProxy>();
  // The answer comes at once, inside the proxy's Login; the callback puts another proxy in its place.
  SDKLogin::Login(Login::Platform::Facebook, [&](Login::ResultCode, const std::string& msg, const std::any&) {
    answers.push_back({Login::ResultCode::OK, msg});
    Login::Proxy::State().Proxies[Login::Platform::Facebook] = second;
  }, false, "");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(first.expired());  // gone once its call returned
  // The proxy is looked up anew for each request, so this one reaches the replacement.
  SDKLogin::Logout(Login::Platform::Facebook, Recorder());
  EXPECT_EQ(second->calls, std::vector<std::string>{"logout"});
}

}  // namespace
}  // namespace HRX
