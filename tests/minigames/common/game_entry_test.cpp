// The shared entry lifecycle on a small entry built the way the games build theirs: states, the two messages and
// their values, the guard, the action table, and loads that answer at once, a frame later or after the Open they
// belong to has ended.
#include "minigames/common/game_entry.h"

#include <gtest/gtest.h>

#include <deque>

#include "log_capture.h"
#include "minigames/common/level_enter.h"
#include "minigames/common/singleton.h"
#include "minigames/host/level_manager.h"
#include "platform/assets/template.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::MiniGameCommon::GameEntry;
using mq::MiniGameCommon::Singleton;

// Loads one root template, then PLAYING; Reset tears down and opens again, PLAYING at once; Fail is guarded, the
// win is not.
class SlideEntry : public GameEntry {
  HRX_OBJECT(SlideEntry, GameEntry, "test::SlideEntry")
  friend class mq::MiniGameCommon::Singleton<SlideEntry>;

 public:
  // DescribeInstance gives the type its "Instance" property, through which
  // LevelManager::GetProperty reaches the entry when it knows nothing but the class name.
  static void Describe(platform::Type<SlideEntry>& type) { mq::MiniGameCommon::DescribeInstance(type); }

  platform::Handle<platform::SceneObject> gameObj;
  int builds = 0;

  void Open(int level, mq::Loader newLoader, mq::Messager newMessager) override {
    // This comes before Request, which loads through the loader just handed over. With a loader
    // that answers at once, the callback below has already run when Request returns, so nothing
    // after it may set the state back.
    BeginOpen(level, std::move(newLoader), std::move(newMessager));
    Request("raruzadevi/slide/prefab/gameroot.prefab", [this](platform::Object* loaded) {
      // An Open may follow another with no Close between, as the table's "Open" action does. The
      // earlier root goes here, otherwise two roots would stand side by side.
      if (gameObj) platform::SceneObject::DestroyImmediate(gameObj.Get());
      if (auto* prefab = dynamic_cast<platform::Template*>(loaded)) {
        gameObj = &prefab->Instantiate();
        platform::SceneObject::MarkPersistent(*gameObj);
      }
      // Counts the answers that reached this callback, whether or not the object was a template,
      // so a test can tell a dropped load from one that was built.
      ++builds;
      state = GAME_STATE::PLAYING;
    });
  }
  void Reset() override {
    // The old root goes before the new load is asked for, so none stands while a late loader is
    // pending.
    Exit();
    mq::MiniGameCommon::LogCall("Reset");
    // Open takes the loader and the message function by value, so passing the entry's own members
    // copies them before BeginOpen overwrites those same members.
    Open(levelId, loader, messager);
    // With a loader that has not answered, Open leaves the state at LOADING. This line makes it
    // PLAYING anyway, and the callback sets the same value again when the load arrives.
    state = GAME_STATE::PLAYING;
  }
  void Fail() override {
    // The check stands before LogCall, so a repeated Fail neither logs nor sends a second message.
    if (state == GAME_STATE::FINISH) return;
    mq::MiniGameCommon::LogCall("Fail");
    FinishWith(false, true);
  }
  void Finish() {
    mq::MiniGameCommon::LogCall("Finish");
    // There is no check of the state here: two calls in a row send two messages, even after a Fail
    // has already ended the round.
    FinishWith(true, false);
  }
  void Close() override {
    mq::MiniGameCommon::LogCall("Close");
    // The message goes out before Exit, so whoever receives "Close" still finds the root in the
    // scene.
    CloseWith();
    Exit();
  }
  mq::MiniGameCommon::ActionTable Table() {
    // The extra action is appended after the seven shared ones. It captures this entry, so the
    // table must not be used after the entry is gone.
    return MakeActionTable("Finish", [this] { Finish(); });
  }

 private:
  SlideEntry() = default;
  void Exit() {
    // The handle is not cleared, since it tests false once its object is destroyed. A second Exit,
    // or the check in the load callback, then does nothing.
    if (gameObj) platform::SceneObject::DestroyImmediate(gameObj.Get());
  }
};
HRX_REGISTER(SlideEntry);

struct Message {
  std::string name;
  // Keeps a null argument pointer apart from an empty list, which would both leave args empty.
  // "Close" is sent with null.
  bool hasArgs = false;
  std::vector<platform::Value> args;
};

class GameEntryTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    auto& prefab = platform::AssetStore::Make<platform::Template>("gameroot.prefab");
    platform::TemplateNode root;
    root.name = "GameRoot";
    prefab.SetNodes({root});
    prefab_ = &prefab;
  }

  mq::Loader AtOnce() {
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      asked.push_back(path);
      done(prefab_.Get());
    };
  }
  // Answers when the test calls AnswerLoads, after a frame.
  mq::Loader Later() {
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      asked.push_back(path);
      pending.push_back(std::move(done));
    };
  }
  void AnswerLoads() {
    StepFrame();
    // The queue is moved out before any answer runs, so a load requested from inside a callback
    // waits for the next AnswerLoads instead of changing the deque being walked.
    auto answers = std::move(pending);
    pending.clear();
    for (auto& done : answers) done(prefab_.Get());
  }
  mq::Messager Record() {
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      // The values are copied, so the record does not depend on how long the sender's vector
      // lives.
      messages.push_back({name, args != nullptr, args ? *args : std::vector<platform::Value>{}});
    };
  }
  static int Roots() {
    int count = 0;
    for (auto* object : platform::Scene::Roots())
      count += !object->IsDestroyed() && object->Name().starts_with("GameRoot");
    return count;
  }

  SlideEntry& entry = Singleton<SlideEntry>::Instance();
  std::vector<std::string> asked;
  std::deque<std::function<void(platform::Object*)>> pending;
  std::vector<Message> messages;
  platform::Handle<platform::Template> prefab_;
};

TEST_F(GameEntryTest, TheHostFindsTheEntryByClassName) {
  auto* found = mq::LevelManager::GetProperty<platform::Object>("SlideEntry", "Instance");
  EXPECT_EQ(found, &entry);
  EXPECT_EQ(&Singleton<SlideEntry>::Instance(), &entry);
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  EXPECT_FALSE(entry.IsCarEnable());
}

TEST_F(GameEntryTest, AnOpenCompletesInsideItOrWhenItsLoadArrives) {
  entry.Open(1, AtOnce(), Record());
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  EXPECT_EQ(Roots(), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"raruzadevi/slide/prefab/gameroot.prefab"}));
  entry.Close();

  entry.Open(2, Later(), Record());
  // A whole frame passes with the load unanswered, which shows that LOADING lasts until the
  // loader's callback runs and not just until the next frame.
  StepFrame();
  EXPECT_EQ(entry.State(), GAME_STATE::LOADING);
  EXPECT_EQ(Roots(), 0);
  AnswerLoads();
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  EXPECT_EQ(entry.levelId, 2);
  EXPECT_EQ(Roots(), 1);
}

TEST_F(GameEntryTest, ALoadArrivingAfterCloseBuildsNothing) {
  hrx::test::LogCapture log;
  entry.Open(1, Later(), Record());
  entry.Close();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].name, "Close");
  EXPECT_FALSE(messages[0].hasArgs);
  // The loader's callback does run here, but the one given to Request does not: builds stays 0,
  // the state stays NONE and a log line reports the late arrival.
  AnswerLoads();
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  EXPECT_EQ(entry.builds, 0);
  EXPECT_EQ(Roots(), 0);
  EXPECT_TRUE(log.Has("arrived after its Open had ended"));
  // The same object opens again afterwards.
  entry.Open(1, AtOnce(), Record());
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  EXPECT_EQ(Roots(), 1);
}

TEST_F(GameEntryTest, ResetMidLoadBuildsOnceFromTheNewOpen) {
  entry.Open(3, Later(), Record());
  entry.Reset();
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);  // at once, before the reload completes
  // One request comes from Open and one from the Open inside Reset. Both are answered below, yet
  // builds ends at 1 because the first belongs to an Open that has been replaced.
  EXPECT_EQ(pending.size(), 2u);
  AnswerLoads();
  EXPECT_EQ(entry.builds, 1);
  EXPECT_EQ(Roots(), 1);
  EXPECT_EQ(entry.levelId, 3);
}

TEST_F(GameEntryTest, FailMidRoundIsGuardedAndTheWinIsNot) {
  hrx::test::LogCapture log;
  entry.Open(1, AtOnce(), Record());
  entry.Fail();
  entry.Fail();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].name, "Finish");
  ASSERT_EQ(messages[0].args.size(), 2u);
  EXPECT_TRUE(messages[0].args[0].Is<bool>());
  EXPECT_FALSE(messages[0].args[0].As<bool>());
  EXPECT_EQ(messages[0].args[1].As<std::int64_t>(), 51);
  EXPECT_EQ(entry.State(), GAME_STATE::FINISH);
  // The state is already FINISH, and still both calls send: one message from Fail plus two from
  // here makes three, so messages[2] is the last win.
  entry.Finish();
  entry.Finish();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[2].args[0].As<bool>());
  EXPECT_EQ(messages[2].args[1].As<std::int64_t>(), 51);
  EXPECT_EQ(log.Count("Fail", platform::LogType::kInfo), 1);
  EXPECT_EQ(log.Count("Finish", platform::LogType::kInfo), 2);
}

TEST_F(GameEntryTest, CloseMidRoundDestroysTheRootAndSaysClose) {
  entry.Open(1, AtOnce(), Record());
  entry.Pause();
  EXPECT_EQ(entry.State(), GAME_STATE::PAUSE);
  entry.Close();
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  EXPECT_EQ(Roots(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].name, "Close");
  // No transition checks where it starts from.
  entry.Pause();
  // Close left the state at NONE, and Pause still moves it to PAUSE.
  EXPECT_EQ(entry.State(), GAME_STATE::PAUSE);
  entry.Resume();
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  entry.Suspend();
  EXPECT_EQ(entry.State(), GAME_STATE::SUSPEND);
}

TEST_F(GameEntryTest, TheActionTableKeepsItsOrderAndReachesTheEntry) {
  entry.Open(4, AtOnce(), Record());
  auto table = entry.Table();
  std::vector<std::string> names;
  for (const auto& [name, action] : table) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Open", "State", "Reset", "Pause", "Fail", "Suspend", "Close", "Finish"}));
  hrx::test::LogCapture log;
  (*table.Find("State"))();
  EXPECT_TRUE(log.Has("PLAYING"));
  (*table.Find("Pause"))();
  EXPECT_EQ(entry.State(), GAME_STATE::PAUSE);
  (*table.Find("Finish"))();
  EXPECT_TRUE(messages.back().args[0].As<bool>());
  (*table.Find("Open"))();
  // The table's "Open" takes no argument and repeats the last level with the loader and message
  // function already held. That is the second build, after the one at the top of the test.
  EXPECT_EQ(entry.levelId, 4);
  EXPECT_EQ(entry.builds, 2);
}

// The debug strip: a table of eight actions over three buttons reuses them and copies the item five times.
TEST_F(GameEntryTest, TheDebugStripLabelsOneButtonPerAction) {
  // Label is the button's first child, so the checks below read the text through GetChild(0).
  const auto makeButton = [](const std::string& name, platform::Transform* parent) -> platform::SceneObject& {
    auto& button = platform::SceneObject::CreateUi(name, parent);
    button.AddComponent<platform::Button>();
    platform::SceneObject::CreateUi("Label", &button.Transform()).AddComponent<platform::Text>();
    return button;
  };
  auto& panel = platform::SceneObject::CreateUi("Panel");
  auto& btns = platform::SceneObject::CreateUi("Btns", &panel.Transform());
  for (int i = 0; i < 3; ++i) makeButton("B" + std::to_string(i), &btns.Transform());
  auto& pool = platform::SceneObject::CreateUi("Pool", &panel.Transform());
  auto& item = makeButton("Item", &pool.Transform());
  auto& levelName = platform::SceneObject::CreateUi("levelName", &panel.Transform());
  auto& levelText = levelName.AddComponent<platform::Text>();
  auto& items = panel.AddComponent<mq::MiniGameBase::ScrollRectItem>();
  // The two lists run in parallel: names[i] is the name of refObjects[i], so both need the same
  // length and order.
  items.names = {"Btns", "Item", "levelName"};
  items.refObjects = {&btns, &item, &levelName};
  auto& strip = panel.AddComponent<mq::MiniGameCommon::LevelEnter>();

  std::vector<std::string> ran;
  mq::MiniGameCommon::ActionTable table;
  const std::vector<std::string> names{"Open", "State", "Reset", "Pause", "Fail", "Suspend", "Close", "Finish"};
  // The name is captured by copy because the loop variable ends with each turn, while ran is
  // shared by reference and collects the order of the calls.
  for (const auto& name : names) table.Set(name, [&ran, name] { ran.push_back(name); });
  // A listener already on a reused button. Had Init kept it, "old" would appear in ran and the
  // final comparison would fail.
  btns.Transform().GetChild(0).Owner().GetComponent<platform::Button>()->onClick.Add([&ran] { ran.push_back("old"); });
  strip.Init(12, table);

  EXPECT_EQ(levelText.text, "12");
  ASSERT_EQ(btns.Transform().ChildCount(), 3u);
  ASSERT_EQ(pool.Transform().ChildCount(), 6u);  // the item and five copies
  std::vector<platform::SceneObject*> buttons;
  for (std::size_t i = 0; i < 3; ++i) buttons.push_back(&btns.Transform().GetChild(i).Owner());
  // The first three actions sit on the reused buttons and the other five on copies under Pool.
  // Child 0 there is the item itself, which carries no action, so the walk starts at 1.
  for (std::size_t i = 1; i < 6; ++i) buttons.push_back(&pool.Transform().GetChild(i).Owner());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(buttons[i]->Transform().GetChild(0).Owner().GetComponent<platform::Text>()->text, names[i]);
    buttons[i]->GetComponent<platform::Button>()->onClick.Invoke();
  }
  EXPECT_EQ(ran, names);  // the old listener was removed
}

}  // namespace
