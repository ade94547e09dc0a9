// The ring-tower entry driven as the host drives it, with a loader that answers from the test: the states it passes,
// the controls it hands over, what it tells the host, and the loads that bring nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/ridodevod_enter.h"
#include "platform/assets/asset.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

// The loader and messager capture this fixture and write into its vectors, so requests and
// messages can be compared in the order they were made.
class EntryTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // A header line, then one row: id 1, shape ring8 and the mask 1,0. The quotes keep the mask's
    // comma from splitting the field, and the row ends without a line feed, so the last line must
    // be read without one.
    levelFile_.bytes = {'h', '\n', '1', ',', 'r', 'i', 'n', 'g', '8', ',', '"', '1', ',', '0', '"'};
  }
  void TearDown() override {
    // The template belongs to the fixture, not to the entry, so Close does not remove it. It stays
    // null in a test that never had it built.
    if (template_) platform::SceneObject::DestroyImmediate(template_);
    ClientTest::TearDown();
  }

  // Answers the game template and level 1's file at once; anything else with null.
  Loader MakeLoader() {
    // The callback runs before the loader returns, so Open and Reset have gone through all their
    // loads by the time they come back, and the tests can check the state without stepping a
    // frame.
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      requests_.push_back(path);
      if (path == RidoDevodEnter::kGamePath) {
        if (!withTemplate_) return done(nullptr);
        // Built on the first request and then reused, so a Reset copies the same template as Open
        // did.
        if (!template_) {
          template_ = &platform::SceneObject::Create("games");
          template_->SetActive(false);
          template_->AddComponent<RidoDevodLevelEnter>();
        }
        return done(template_);
      }
      done(path == "raruzadevi/ridodevod/tablecsv/level1.csv" ? &levelFile_ : nullptr);
    };
  }
  // Flattens a message to one string: "Finish" with false and 51 becomes "Finish false 51", while
  // null arguments leave the bare name.
  Messager MakeMessager() {
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      messages_.push_back(name);
      if (args == nullptr) return;
      for (const auto& value : *args) messages_.back() += " " + Text(value);
    };
  }

  // A value of any other type becomes "?", so an unexpected argument type shows up as a failed
  // comparison.
  static std::string Text(const platform::Value& value) {
    if (value.Is<bool>()) return value.As<bool>() ? "true" : "false";
    if (value.Is<std::int64_t>()) return std::to_string(value.As<std::int64_t>());
    return "?";
  }

  bool withTemplate_ = true;
  platform::SceneObject* template_ = nullptr;
  platform::TextAsset levelFile_;
  std::vector<std::string> requests_;
  std::vector<std::string> messages_;
};

TEST_F(EntryTest, OpenLoadsTheTemplateAndTheLevelAndHandsTheControlsOver) {
  RidoDevodEnter& entry = RidoDevodEnter::Instance();
  EXPECT_EQ(&entry, &RidoDevodEnter::Instance());
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  EXPECT_FALSE(entry.IsCarEnable());
  entry.Open(1, MakeLoader(), MakeMessager());
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  ASSERT_TRUE(entry.gameObj);
  // The game plays on a copy; the template has to stay untouched for later resets.
  EXPECT_NE(entry.gameObj.Get(), template_);
  auto* level = entry.gameObj->GetComponent<RidoDevodLevelEnter>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetShape(), "ring8");
  EXPECT_EQ(level->GetBrickList().size(), 1u);
  for (const char* key : {"Open", "State", "Reset", "Pause", "Fail", "Suspend", "Finish", "Close"}) {
    EXPECT_NE(entry.btnLables.Find(key), nullptr) << key;
  }
  // The entry has a Resume method, but the level is not handed a control for it.
  EXPECT_EQ(entry.btnLables.Find("Resume"), nullptr);
  // The template is asked for before the level file.
  EXPECT_EQ(requests_[0], RidoDevodEnter::kGamePath);
  EXPECT_EQ(requests_[1], "raruzadevi/ridodevod/tablecsv/level1.csv");

  // A loss through the level's controls reaches the host as "Finish" with [false, 51].
  level->GameFail();
  EXPECT_EQ(entry.State(), GAME_STATE::FINISH);
  EXPECT_EQ(messages_, (std::vector<std::string>{"Finish false 51"}));

  // Reset builds a fresh copy; the old one is gone at once.
  const platform::Handle<platform::SceneObject> first = entry.gameObj;
  // No frame is stepped before the handle is checked, so a destruction put off to the end of the
  // frame would fail here.
  entry.Reset();
  EXPECT_FALSE(first);
  EXPECT_TRUE(entry.gameObj);
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);

  entry.Close();
  EXPECT_FALSE(entry.gameObj);
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  EXPECT_EQ(messages_.back(), "Close");
}

TEST_F(EntryTest, NothingLoadedLeavesTheGameLoadingAndAResetBeforeALevelChangesNothing) {
  RidoDevodEnter& entry = RidoDevodEnter::Instance();
  entry.Reset();
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  withTemplate_ = false;
  entry.Open(1, MakeLoader(), MakeMessager());
  EXPECT_EQ(entry.State(), GAME_STATE::LOADING);
  EXPECT_FALSE(entry.gameObj);
  // With no template the level file is not requested, so the count stays at 1, and the Reset below
  // must not start another load either.
  EXPECT_EQ(requests_.size(), 1u);
  entry.Reset();
  EXPECT_EQ(entry.State(), GAME_STATE::LOADING);
  EXPECT_EQ(requests_.size(), 1u);
}

TEST_F(EntryTest, AMissingLevelFilePlaysAnEmptyStackAndTheHostsCallsSetTheirStates) {
  RidoDevodEnter& entry = RidoDevodEnter::Instance();
  // The loader knows only level 1's file, so level 7 gets its template but a null level file.
  entry.Open(7, MakeLoader(), MakeMessager());
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  EXPECT_TRUE(entry.gameObj->GetComponent<RidoDevodLevelEnter>()->GetBrickList().empty());
  struct Call {
    void (RidoDevodEnter::*op)();
    GAME_STATE state;
  };
  // The order matters: each call leads to a state different from the one before it, so a call that
  // did nothing would be noticed.
  for (const Call& c :
       {Call{&RidoDevodEnter::Pause, GAME_STATE::PAUSE}, Call{&RidoDevodEnter::Resume, GAME_STATE::PLAYING},
        Call{&RidoDevodEnter::Suspend, GAME_STATE::SUSPEND}, Call{&RidoDevodEnter::Finish, GAME_STATE::FINISH}}) {
    (entry.*c.op)();
    EXPECT_EQ(entry.State(), c.state);
  }
  // Pause, Resume and Suspend send the host nothing. Finish called on the entry reports true,
  // where a loss reports false.
  EXPECT_EQ(messages_, (std::vector<std::string>{"Finish true 51"}));
  entry.Close();
}

}  // namespace
}  // namespace mq::RidoDevod
