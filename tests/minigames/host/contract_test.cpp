// The contract and the test host: states and messages through Lua and through a compiled entry class, the level
// list, the delayed close, the storage callbacks and look-ups by name.
#include "minigames/host/level_manager.h"

#include <gtest/gtest.h>

#include <span>

#include "log_capture.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/host/launch_request.h"
#include "minigames/package_fixture.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace {

using mq::GAME_STATE;
using mq::LevelManager;

// A compiled entry class whose "Instance" sits on its base.
class EntryBase : public platform::Object {
  HRX_OBJECT(EntryBase, platform::Object, "test::EntryBase")

 public:
  static void Describe(platform::Type<EntryBase>& type);
  // A plain pointer that owns nothing. The test that sets it must clear it before its entry goes
  // out of scope.
  static EntryBase* instance;
};
EntryBase* EntryBase::instance = nullptr;
void EntryBase::Describe(platform::Type<EntryBase>& type) {
  // With no instance the property gives an empty value, which GetProperty turns into a null
  // pointer. With one it gives the object's id.
  type.StaticProperty("Instance", [] { return instance ? platform::Value(instance->Id()) : platform::Value(); });
}
HRX_REGISTER(EntryBase);

// An entry that declares no contract: its operations are methods of its type description, the loader and the
// message function callable values.
class NamedEntry : public platform::Object {
  HRX_OBJECT(NamedEntry, platform::Object, "test::NamedEntry")

 public:
  static void Describe(platform::Type<NamedEntry>& type);
  // Holds the state as a bare number. Read through ReflectedGame, 0 comes out as NONE and 2 as
  // PLAYING.
  std::int64_t state = 0;
  platform::Value loader;
  platform::Value messager;
  std::vector<platform::Value> loaded;
};
void NamedEntry::Describe(platform::Type<NamedEntry>& type) {
  using V = platform::Value;
  using Args = std::span<const V>;
  // The loader and the message function arrive as values holding a callable object, so each call
  // first takes that object out and then passes the arguments as a list.
  auto call = [](const V& function, std::vector<V> args) { function.As<platform::ValueObjectRef>()->Call(args); };
  type.Method("Open",
              [call](NamedEntry& e, Args args) {
                e.state = 1;
                // The arguments keep the order of the contract's Open: args[0] is the level,
                // unused here, args[1] the loader and args[2] the message function.
                e.loader = args[1];
                e.messager = args[2];
                // The completion is itself wrapped as a callable value. It holds the entry by
                // reference, so the loader has to answer while the entry lives. An answer without
                // arguments is recorded as an empty value.
                call(e.loader, {V(std::string("level.txt")), platform::ValueCallback::Make([&e](Args result) {
                                  e.loaded.push_back(result.empty() ? V() : result[0]);
                                  e.state = 2;
                                  return V();
                                })});
                return V();
              })
      .Method("State", [](NamedEntry& e, Args) { return V(e.state); })
      .Method("Fail",
              [call](NamedEntry& e, Args) {
                e.state = 4;
                // The two results travel inside one list as the second argument, and the receiver
                // sees a vector of two. Close passes an empty value there instead, which arrives
                // as a null pointer.
                call(e.messager, {V(std::string("Finish")), V(platform::ValueList{V(false), V(51)})});
                return V();
              })
      .Method("Close", [call](NamedEntry& e, Args) {
        e.state = 0;
        call(e.messager, {V(std::string("Close")), V()});
        return V();
      });
}
HRX_REGISTER(NamedEntry);

// The object side comes from EntryBase, which also supplies "Instance", and the operations come
// from the two interfaces. The host starts from the object and has to reach both interfaces from
// it.
class TapEntry : public EntryBase, public mq::IFGame, public mq::IFTinyNet {
  HRX_OBJECT(TapEntry, EntryBase, "test::TapEntry")

 public:
  void Open(int levelId, mq::Loader loader, mq::Messager messager) override {
    level = levelId;
    messager_ = messager;
    // Set before the loader is called. A loader that answers at once changes the state to PLAYING
    // inside that call, and a later assignment would put it back to LOADING.
    state = GAME_STATE::LOADING;
    loader("level.txt", [this](platform::Object* loaded) { state = loaded ? GAME_STATE::PLAYING : GAME_STATE::NONE; });
  }
  GAME_STATE State() override { return state; }
  bool IsCarEnable() override { return false; }
  void Reset() override {}
  void Pause() override { state = GAME_STATE::PAUSE; }
  void Resume() override { state = GAME_STATE::PLAYING; }
  void Suspend() override { state = GAME_STATE::SUSPEND; }
  void Fail() override {
    state = GAME_STATE::FINISH;
    // The message function gets a pointer to this local vector, so a receiver that wants the
    // values after the call must copy them.
    const std::vector<platform::Value> values{platform::Value(false), platform::Value(51)};
    messager_("Finish", &values);
  }
  void Close() override {
    state = GAME_STATE::NONE;
    ++closes;
    messager_("Close", nullptr);
  }
  void SetupNetAPI(Setter setter, Getter getter) override {
    netSetter = std::move(setter);
    netGetter = std::move(getter);
  }
  int level = 0;
  int closes = 0;
  GAME_STATE state = GAME_STATE::NONE;
  Setter netSetter;
  Getter netGetter;

 private:
  mq::Messager messager_;
};
HRX_REGISTER(TapEntry);

// A compiled game whose level code sends "Finish" from its frame and then goes on with its own fields, as the games'
// win paths do; closing the game destroys its root at once.
class WinningLevel : public platform::Behaviour {
 public:
  mq::Messager messager;
  std::vector<std::string>* log = nullptr;
  int frames = 0;

 private:
  void OnFrame() override {
    // Acts on the second frame alone; the first and all later frames return here.
    if (++frames != 2) return;
    const std::vector<platform::Value> values{platform::Value(true), platform::Value(51)};
    // This call may destroy the object the behaviour sits on before it returns. The next line
    // still reads frames and log, so the behaviour's memory has to last until OnFrame ends.
    messager("Finish", &values);
    log->push_back("after Finish, frame " + std::to_string(frames));
  }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};

class WinningGame : public mq::IFGame {
 public:
  explicit WinningGame(std::vector<std::string>& log) : log_(log) {}
  void Open(int, mq::Loader, mq::Messager messager) override {
    root_ = &platform::SceneObject::Create("WinningGame");
    auto& level = platform::SceneObject::Create("Level", &root_->Transform()).AddComponent<WinningLevel>();
    level.messager = std::move(messager);
    level.log = &log_;
    state_ = GAME_STATE::PLAYING;
  }
  GAME_STATE State() override { return state_; }
  bool IsCarEnable() override { return false; }
  void Reset() override {}
  void Pause() override {}
  void Resume() override {}
  void Suspend() override {}
  void Fail() override {}
  void Close() override {
    state_ = GAME_STATE::NONE;
    log_.push_back("Close");
    // The handle gives null once the root is gone, so a second Close skips the destruction, though
    // it still logs.
    if (platform::SceneObject* root = root_.Get()) platform::SceneObject::DestroyImmediate(root);
  }
  platform::Handle<platform::SceneObject> root_;

 private:
  // Held by reference, so the vector must outlive the game. The test declares it first, which
  // makes it the last of the two to be destroyed.
  std::vector<std::string>& log_;
  GAME_STATE state_ = GAME_STATE::NONE;
};

// A type whose full name is another's short name: the earlier library's type wins a look-up by that name.
struct Transform {
  HRX_DESCRIBED(Transform, "Transform")
};
HRX_REGISTER(Transform);

constexpr const char* kMain = R"(
function mq_RequireMiniGameEnter(name) mq_MiniGameCtrl = require(name) end
)";

// A Lua game that keeps what the host gives it and reports every step in `log`.
constexpr const char* kGame = R"(
log = {}
local G = { state = 0 }
function G:Open(levelId, loader, messager)
  self.state, self.levelId, self.messager = 1, levelId, messager
  log[#log + 1] = 'Open ' .. levelId
  loader('level.txt', function(asset) self.state = asset and 2 or 0 end)
end
function G:State() return self.state end
function G:IsCarEnable() return false end
function G:Reset() log[#log + 1] = 'Reset' self:Open(self.levelId, nil, self.messager) end
function G:Fail() self.state = 4 self.messager('Finish', { false, 51 }) end
function G:Win(values) self.state = 4 self.messager('Finish', values) end
function G:Close() self.state = 0 log[#log + 1] = 'Close' self.messager('Close', nil) end
return G
)";

// A Lua game whose script does not compile, and one that raises as soon as a level opens.
constexpr const char* kScriptThatDoesNotCompile = "local G = = {}\nreturn G\n";
constexpr const char* kGameThatCannotOpen = R"(
return { Open = function() error('the board is gone') end, State = function() return 0 end }
)";

class ContractTest : public hrx::test::PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    auto texts = Scripts({{"mq_common_game_ctrl", kMain},
                          {"luagame", kGame},
                          {"brokengame", kScriptThatDoesNotCompile},
                          {"boardless", kGameThatCannotOpen}});
    // The asset the games ask for by the path 'level.txt'. Without it the Lua game's completion
    // would get nothing and set its state to 0 instead of 2.
    texts["assets/level.txt"] = "the level";
    WritePackage(texts);
    StartLoader();
    canvas_ = &platform::CreateCanvas("Canvas").Owner();
  }

  platform::SceneObject& LevelButton(const std::string& name, platform::Transform& parent) {
    auto& button = platform::SceneObject::CreateUi(name, &parent);
    button.AddComponent<platform::Button>();
    // Face takes child index 0 and Label index 1, the position from which Label() reads the text.
    // Swapping the two lines would break it.
    platform::SceneObject::CreateUi("Face", &button.Transform());
    platform::SceneObject::CreateUi("Label", &button.Transform()).AddComponent<platform::Text>();
    return button;
  }

  // A host with `existing` buttons under its level root, the template among them, for the game `name` (luagame or
  // TapEntry when empty).
  LevelManager& MakeHost(int levelNum, int existing, bool lua, const std::string& name = "") {
    auto& root = platform::SceneObject::CreateUi("Grid", &canvas_->Transform());
    platform::SceneObject* first = nullptr;
    for (int i = 0; i < existing; ++i) {
      auto& made = LevelButton("Level" + std::to_string(i + 1), root.Transform());
      // The first button doubles as the template for copies. With existing at 0 there is no
      // template, and levelItem is set to null.
      if (!first) first = &made;
    }
    list_ = &platform::SceneObject::CreateUi("List", &canvas_->Transform());
    common_ = &platform::SceneObject::CreateUi("Common", &canvas_->Transform());
    // Starts hidden, so a test that finds it active knows the host switched the screens.
    common_->SetActive(false);
    auto& host = platform::SceneObject::Create("Host").AddComponent<LevelManager>();
    host.levelNum = levelNum;
    host.levelItem = first;
    host.levelRoot = &root.Transform();
    host.commUI = list_;
    host.commUI1 = list_;
    host.CommonBtn = common_;
    host.UseLuaOpen = lua;
    // A given name wins. An empty one falls back by kind: MakeHost(5, 3, true) runs "luagame" and
    // MakeHost(2, 2, false) runs "TapEntry".
    host.MiniGameEnterString = !name.empty() ? name : lua ? "luagame" : "TapEntry";
    auto& mark = platform::SceneObject::CreateUi("Failed", &list_->Transform());
    host.failMark = &mark.AddComponent<platform::Text>();
    mark.SetActive(false);
    root_ = &root;
    // The host's fields must all be filled in before this frame, since Init works from them.
    StepFrame();  // Init runs when the component starts
    return host;
  }

  platform::Button& LevelButton(std::size_t level) {
    // Levels count from 1 and children from 0, so level 2 is child 1. Level 0 is not a valid
    // argument.
    return *root_->Transform().GetChild(level - 1).Owner().GetComponent<platform::Button>();
  }
  // Fires the listeners directly without looking at interactable, so it also works on a button
  // that would take no tap.
  void Click(std::size_t level) { LevelButton(level).onClick(); }
  // How many of the first `count` level buttons take a tap.
  int Tappable(std::size_t count) {
    int tappable = 0;
    for (std::size_t level = 1; level <= count; ++level) tappable += LevelButton(level).interactable ? 1 : 0;
    return tappable;
  }
  static std::string Label(platform::Transform& button) {
    return button.GetChild(1).Owner().GetComponent<platform::Text>()->text;
  }
  static platform::Value Lua(const char* path) {
    // Needs a Lua state to exist already, which MakeHost brings about in the Lua tests.
    return mq::MiniGameBase::LuaStateManager::Instance()->Global().Get(path);
  }

  platform::SceneObject* canvas_ = nullptr;
  platform::SceneObject* root_ = nullptr;
  platform::SceneObject* list_ = nullptr;
  platform::SceneObject* common_ = nullptr;
};

TEST_F(ContractTest, TheListTakesTheButtonsThereAndCopiesTheTemplateForTheRest) {
  auto& host = MakeHost(5, 3, true);
  ASSERT_EQ(root_->Transform().ChildCount(), 5u);
  // Labels 1 to 3 are on the buttons that were there, 4 and 5 on copies of the template. The label
  // text comes from the host, as the helper leaves it unset.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Label(root_->Transform().GetChild(i)), std::to_string(i + 1));
  EXPECT_TRUE(mq::MiniGameBase::LoadMgr::Instance().loadFunc);
  EXPECT_NE(host.miniGameCtr, nullptr);
}

TEST_F(ContractTest, NoLevelsStillSetTheLoaderAndMakeTheLuaState) {
  hrx::test::LogCapture log;
  MakeHost(0, 1, true);
  EXPECT_EQ(root_->Transform().ChildCount(), 1u);
  EXPECT_TRUE(mq::MiniGameBase::LoadMgr::Instance().loadFunc);
  EXPECT_TRUE(mq::MiniGameBase::LuaStateManager::HasInstance());
  EXPECT_EQ(log.Count("targetFrameRate = ", platform::LogType::kError), 1);
}

TEST_F(ContractTest, ALuaGameOpensFinishesAndIsClosedThreeSecondsLater) {
  auto& host = MakeHost(3, 3, true);
  Click(2);
  EXPECT_FALSE(list_->ActiveSelf());
  EXPECT_TRUE(common_->ActiveSelf());
  EXPECT_EQ(host.miniGameCtr->State(), GAME_STATE::PLAYING) << "the loader gave the level's asset";
  hrx::test::LogCapture log;
  mq::MiniGameBase::LuaStateManager::Instance()->SafeDoString("mq_MiniGameCtrl:Win({ true, 51 })");
  EXPECT_EQ(host.miniGameCtr->State(), GAME_STATE::FINISH);
  EXPECT_TRUE(log.Has("Finish\tTrue\t51"));
  // 14 frames of 0.2 s make 2.8 s, short of the three seconds. The two frames further down reach
  // 3.2 s, clear of the exact limit, where rounding in the summed steps could decide either way.
  StepFrames(14, 0.2);  // 2.8 s
  EXPECT_EQ(host.miniGameCtr->State(), GAME_STATE::FINISH) << "not yet closed";
  StepFrames(2, 0.2);
  EXPECT_EQ(host.miniGameCtr->State(), GAME_STATE::NONE);
  EXPECT_TRUE(list_->ActiveSelf());
  EXPECT_FALSE(common_->ActiveSelf());
  const auto steps = platform::LuaTable::From(Lua("log")).ToList();
  EXPECT_EQ(steps, (platform::ValueList{platform::Value("Open 2"), platform::Value("Close")}));
}

TEST_F(ContractTest, AFinishWithoutItsTwoValuesIsRefusedAndEachFinishSchedulesAClose) {
  auto& host = MakeHost(1, 1, true);
  Click(1);
  hrx::test::LogCapture log;
  auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
  // The Lua game sets its own state to 4 before it sends, so it reads FINISH although the host
  // refuses the message. What the refusal prevents is the delayed close.
  lua->SafeDoString("mq_MiniGameCtrl:Win({ true })");
  EXPECT_EQ(log.Count("Finish 参数有误！！", platform::LogType::kError), 1);
  StepFrames(20, 0.2);
  EXPECT_EQ(host.miniGameCtr->State(), GAME_STATE::FINISH) << "no close for a refused finish";
  lua->SafeDoString("mq_MiniGameCtrl:Win({ true, 51 })");
  StepFrame(0.2);
  lua->SafeDoString("mq_MiniGameCtrl:Win({ false, 51 })");
  // The second finish came 0.2 s after the first, and four more seconds carry both past their
  // delay. Each close reaches the game, hence two "Close" entries in its log.
  StepFrames(20, 0.2);
  const auto steps = platform::LuaTable::From(Lua("log")).ToList();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), platform::Value("Close")), 2);
}

TEST_F(ContractTest, AMissingLuaFunctionNamesItself) {
  auto& host = MakeHost(1, 1, true);
  try {
    // The Lua table defines no Pause. The wrapper is created without complaint, and the gap shows
    // as an error when the operation is called.
    host.miniGameCtr->Pause();
    FAIL();
  } catch (const platform::LuaError& e) {
    EXPECT_EQ(e.Message(), "no such function Pause");
  }
  hrx::test::LogCapture log;
  // The level has to be opened first: the script's Open stores the messager that its Fail then
  // calls.
  Click(1);
  host.miniGameCtr->Fail();
  EXPECT_EQ(host.miniGameCtr->State(), GAME_STATE::FINISH);
  EXPECT_FALSE(host.miniGameCtr->IsCarEnable());
}

TEST_F(ContractTest, ACompiledEntryIsFoundThroughTheInstanceOnItsBase) {
  TapEntry entry;
  // Set before MakeHost, because the host looks the instance up while it initialises.
  EntryBase::instance = &entry;
  auto& host = MakeHost(2, 2, false);
  ASSERT_NE(host.miniGameCtr, nullptr);
  // The host handed its storage over.
  ASSERT_TRUE(entry.netSetter && entry.netGetter);
  std::string answer;
  // The setter answers during the call with "0", and the getter then gives back the text stored
  // under the same key.
  entry.netSetter("3", "best 12", [&](const std::string& result) { answer = result; });
  EXPECT_EQ(answer, "0");
  entry.netGetter("3", [&](const std::string& text) { answer = text; });
  EXPECT_EQ(answer, "best 12");
  Click(2);
  EXPECT_EQ(entry.level, 2);
  EXPECT_EQ(entry.State(), GAME_STATE::PLAYING);
  host.miniGameCtr->Pause();
  EXPECT_EQ(entry.State(), GAME_STATE::PAUSE);
  host.miniGameCtr->Resume();
  host.miniGameCtr->Fail();
  // Four seconds, past the close delay. A lost round is closed like a won one, and exactly once
  // for its single "Finish".
  StepFrames(20, 0.2);
  EXPECT_EQ(entry.closes, 1);
  EXPECT_EQ(entry.State(), GAME_STATE::NONE);
  // The entry is a local of this test. Other tests rely on the property being empty, among them
  // the one that expects "There is no mini-game TapEntry".
  EntryBase::instance = nullptr;
}

// Without a game to open, the list says why and its levels take no tap, so none leads to an empty screen; a direct
// click still only switches the screens. The host reports the line as the run's failure.
struct UnopenedGame {
  bool lua;
  // Empty selects MakeHost's default, so the first case asks for TapEntry, whose type is
  // registered but has no instance.
  const char* name;
  const char* line;  // its start
};

// GoogleTest finds this by argument-dependent lookup and prints the expected line for a failing
// case instead of the struct's raw bytes.
void PrintTo(const UnopenedGame& c, std::ostream* os) { *os << c.line; }

class UnopenedGameTest : public ContractTest, public ::testing::WithParamInterface<UnopenedGame> {};

TEST_P(UnopenedGameTest, MarksTheListAndItsLevelsTakeNoTap) {
  hrx::test::LogCapture log;
  auto& host = MakeHost(3, 3, GetParam().lua, GetParam().name);
  EXPECT_EQ(host.miniGameCtr, nullptr);
  EXPECT_TRUE(host.FailureShown().starts_with(GetParam().line)) << host.FailureShown();
  EXPECT_TRUE(host.failMark->Owner().ActiveSelf());
  EXPECT_EQ(Tappable(3), 0);
  // A fatal check, since the next line dereferences the result and must not run when it is empty.
  ASSERT_TRUE(mq::MiniGameLaunchFailure());
  EXPECT_EQ(*mq::MiniGameLaunchFailure(), host.FailureShown());
  EXPECT_EQ(log.Count(host.FailureShown(), platform::LogType::kError), 1);
  Click(1);
  EXPECT_FALSE(list_->ActiveSelf());
}

// The compile error is on the first line of its own script, hence "brokengame:1:". The missing
// module is reported from the require call in the main script. Cases are named by index, as their
// names may be empty and would not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Host, UnopenedGameTest,
    ::testing::Values(
        UnopenedGame{false, "", "There is no mini-game TapEntry"},
        UnopenedGame{true, "brokengame", "The script of brokengame cannot load: brokengame:1: "},
        UnopenedGame{true, "nosuchgame",
                     "The script of nosuchgame cannot load: mq_common_game_ctrl:2: module 'nosuchgame' not found"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(ContractTest, ALevelWhoseOpenRaisesBringsTheListBackWithItsLine) {
  auto& host = MakeHost(2, 2, true, "boardless");
  ASSERT_NE(host.miniGameCtr, nullptr);
  EXPECT_EQ(host.FailureShown(), "");
  EXPECT_FALSE(mq::MiniGameLaunchFailure());
  // The script's error does not leave the click. The host catches it, puts the list back and keeps
  // a line with the game, the level and the script's own message.
  Click(2);
  EXPECT_TRUE(list_->ActiveSelf());
  EXPECT_FALSE(common_->ActiveSelf());
  EXPECT_TRUE(host.FailureShown().starts_with("boardless level 2 cannot open: ")) << host.FailureShown();
  EXPECT_NE(host.FailureShown().find("the board is gone"), std::string::npos) << host.FailureShown();
  EXPECT_EQ(Tappable(2), 2) << "another level may open";
  ASSERT_TRUE(mq::MiniGameLaunchFailure());
  EXPECT_EQ(*mq::MiniGameLaunchFailure(), host.FailureShown());
}

TEST_F(ContractTest, LookUpsByNameTakeTheEarliestLibrarysType) {
  // The Transform struct registered above has exactly this full name, yet the platform's type is
  // found by its short name.
  EXPECT_EQ(platform::Assemblies::FindType("Transform"), &platform::TypeOf<platform::Transform>());
  EXPECT_EQ(platform::Assemblies::FindType("platform.Transform"), &platform::TypeOf<platform::Transform>());
  EXPECT_EQ(platform::Assemblies::FindType("nothing::Here"), nullptr);
  // The type is found and so is the property on its base, but its value is empty while instance is
  // null.
  EXPECT_EQ(LevelManager::GetProperty<platform::Object>("TapEntry", "Instance"), nullptr) << "no instance yet";
}

TEST_F(ContractTest, StorageCallbacksKeepTextsByGameType) {
  // A null callback is accepted and the text is still stored. The next call under the same key
  // replaces it, and a key never written reads as an empty text.
  LevelManager::NetSetter("7", "saved", nullptr);
  std::string answer = "unset";
  LevelManager::NetSetter("7", "saved again", [&](const std::string& result) { answer = result; });
  EXPECT_EQ(answer, "0");
  LevelManager::NetGetter("7", [&](const std::string& text) { answer = text; });
  EXPECT_EQ(answer, "saved again");
  LevelManager::NetGetter("unknown", [&](const std::string& text) { answer = text; });
  EXPECT_EQ(answer, "");
}

TEST_F(ContractTest, CallWithoutALuaStateLogsAndGivesNothing) {
  hrx::test::LogCapture log;
  // This test makes no host, so there is no Lua state. The call gives an empty result and one
  // error line rather than raising.
  EXPECT_FALSE(LevelManager::Call("anything").has_value());
  EXPECT_EQ(log.Count("LuaStateManager", platform::LogType::kError), 1);
}

// A host may close a game from the game's own "Finish" message: the game's objects go at once while the level code
// that sent it is still running, and that code finishes its frame on a destroyed object, not on freed memory.
TEST_F(ContractTest, AHostMayCloseAGameFromItsFinishMessage) {
  std::vector<std::string> log;
  WinningGame game(log);
  game.Open(1, nullptr, [&](const std::string& name, const std::vector<platform::Value>*) {
    log.push_back(name);
    // Runs inside the level's OnFrame, so Close destroys the root while that function is still on
    // the stack.
    if (name == "Finish") game.Close();
  });
  // A copy of the handle owns nothing, so it shows whether the root itself is gone.
  const platform::Handle<platform::SceneObject> root = game.root_;
  StepFrames(4);
  EXPECT_FALSE(root);
  EXPECT_EQ(game.State(), GAME_STATE::NONE);
  // "OnDestroy" stands before "after Finish": the destruction is complete when the message
  // function returns, and the level's frame then runs to its end.
  EXPECT_EQ(log, (std::vector<std::string>{"Finish", "Close", "OnDestroy", "after Finish, frame 2"}));
}

TEST_F(ContractTest, AnEntryWithoutTheContractIsCalledByNameUntilItIsGone) {
  auto entry = std::make_unique<NamedEntry>();
  // Offers does not ask for every operation: NamedEntry has no Pause and still qualifies, while
  // EntryBase, which has no methods, does not.
  ASSERT_TRUE(mq::ReflectedGame::Offers(entry->GetType()));
  EXPECT_FALSE(mq::ReflectedGame::Offers(platform::TypeOf<EntryBase>()));
  mq::ReflectedGame game(*entry);
  // Stands in for a loaded asset. Any object will do, as the entry receives it by id and the check
  // compares ids.
  NamedEntry answer;
  std::vector<std::string> asked;
  std::vector<std::string> told;
  game.Open(
      3,
      [&](const std::string& path, std::function<void(platform::Object*)> done) {
        asked.push_back(path);
        done(&answer);
      },
      [&](const std::string& name, const std::vector<platform::Value>* values) {
        told.push_back(name + (values ? " " + std::to_string(values->size()) : " null"));
      });
  EXPECT_EQ(asked, std::vector<std::string>{"level.txt"});
  ASSERT_EQ(entry->loaded.size(), 1u);
  EXPECT_EQ(entry->loaded[0].As<platform::ObjectId>(), answer.Id()) << "the completion hears the loaded object";
  EXPECT_EQ(game.State(), GAME_STATE::PLAYING);
  try {
    game.Pause();
    FAIL() << "an operation the entry lacks";
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "test::NamedEntry has no method Pause");
  }
  game.Fail();
  game.Close();
  EXPECT_EQ(told, (std::vector<std::string>{"Finish 2", "Close null"}));
  // The wrapper does not own the entry, so the test can destroy it first. From then on State gives
  // NONE and Close returns without a call, where a method missing on a living entry raises an
  // error.
  entry.reset();
  EXPECT_EQ(game.State(), GAME_STATE::NONE);
  EXPECT_NO_THROW(game.Close()) << "an entry gone since is not called";
}

}  // namespace
