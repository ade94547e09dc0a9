// The Lua-side game managers: typed CSV into Lua tables, cameras and canvases published at start, haptics gated by
// the frame rate, and pooled particle effects handed back after their time, on a stepped clock.
#include <gtest/gtest.h>

#include "minigames/toolkit/lua/game_managers.h"
#include "platform/android/haptics.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "toolkit_fixture.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;
using Lib::ConfigMgr;
using platform::Value;
using platform::android::Haptics;

// The first line is a remark, the second names the columns and the third gives their types;
// records follow. "too,few,fields" has three cells against five columns and drops out, so the ids
// 1, 2 and 3 become records 1, 2 and 3. "Int" and "fast" are wrong on purpose: one is an unknown
// type, the other no float.
constexpr const char* kConfig =
    "enemies of the sample\n"
    "id,speed,alive,tags,Level\n"
    "int,float,bool,string[],Int\n"
    "1,2.5,True,a|b,7\n"
    "too,few,fields\n"
    "\n"
    "2,-0.25,false,,8\n"
    "3,fast,true,c,9\n";

class GameManagersTest : public hrx::test::ToolkitTest {};

TEST_F(GameManagersTest, ATypedTableFillsLuaTablesByColumnAndItsLineEndsDoNotMatter) {
  std::string crlf;
  // Turns each line feed into a carriage return and line feed, so both passes of the loop must
  // give the same table and the same errors.
  for (char c : std::string(kConfig)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {std::string(kConfig), crlf}) {
    hrx::test::LogCapture log;
    const Lib::ConfigTable table = ConfigMgr::ConvertCSVtoDataTable(text);
    EXPECT_EQ(table.header, (std::vector<std::string>{"id", "speed", "alive", "tags", "Level"}));
    ASSERT_EQ(table.RecordCount(), 3u) << "the short row and the blank lines drop out";

    platform::LuaState lua;
    const platform::LuaTable first = lua.NewTable();
    // Records count from 1, as Lua arrays do; 0 is refused further down.
    ConfigMgr::SetLuaValue(table, 1, first);
    EXPECT_EQ(first.Get("id"), Value(std::int64_t{1}));
    EXPECT_EQ(first.Get("speed"), Value(2.5));
    EXPECT_EQ(first.Get("alive"), Value(true));
    EXPECT_EQ(first.Get("tags"), Value("a|b")) << "array columns keep their text";
    EXPECT_TRUE(first.Get("Level").IsEmpty()) << "\"Int\" is not a type";
    EXPECT_EQ(log.Count("not supported type : Int", platform::LogType::kError), 1);

    const platform::LuaTable second = lua.NewTable();
    ConfigMgr::SetLuaValue(table, 2, second);
    EXPECT_EQ(second.Get("alive"), Value(false)) << "bools read in any case";
    EXPECT_EQ(second.Get("tags"), Value(""));

    const platform::LuaTable third = lua.NewTable();
    // Columns are written from left to right and nothing is rolled back: id 3 is stored, then
    // "fast" stops the call. A caller that catches the error holds a partly filled table.
    EXPECT_THROW(ConfigMgr::SetLuaValue(table, 3, third), platform::FormatError);
    EXPECT_EQ(third.Get("id"), Value(std::int64_t{3})) << "the columns before the bad cell stay written";
    EXPECT_TRUE(third.Get("speed").IsEmpty());

    // The two bad indexes differ: 4 lies past the three records and throws, while 0 is only
    // logged.
    EXPECT_THROW(ConfigMgr::SetLuaValue(table, 4, third), platform::IndexError);
    ConfigMgr::SetLuaValue(table, 0, third);
    EXPECT_TRUE(log.Has("index cannot be 0"));
    ConfigMgr::SetLuaValue(table, 3, platform::LuaTable());  // types checked, nothing written, no parse
    // One error each from record 1, record 2 and the call with the empty table. The failed write
    // of record 3 adds none, because it stopped at speed, before the Level column was reached.
    EXPECT_EQ(log.Count("not supported type : Int", platform::LogType::kError), 3);
  }
}

TEST_F(GameManagersTest, ScriptsReadTheirConfigurationThroughTheManager) {
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& config = AddUnder<ConfigMgr>(*scene.object, "Config");
  scene.object->SetActive(true);
  platform::LuaState lua;
  // The script receives the component by its id and calls the manager's methods on it.
  lua.Global().Set("config", Value(config.Id()));
  lua.Global().Set("csv", Value(kConfig));
  // The loop ends at 2 although the table has three records, since writing the third would raise
  // an error on "fast".
  const auto result = lua.DoString(R"(
    local tbl = config:ConvertCSVtoDataTable(csv)
    local rows = {}
    for i = 1, 2 do
      local r = {}
      config:SetLuaValue(tbl, i, r)
      rows[i] = r
    end
    return config:RecordCount(tbl), rows[1].speed * 2, rows[2].id, rows[2].alive
  )");
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[0], Value(std::int64_t{3}));
  EXPECT_EQ(result[1], Value(5.0));
  EXPECT_EQ(result[2], Value(std::int64_t{2}));
  EXPECT_EQ(result[3], Value(false));
  // A plain Lua table is not what ConvertCSVtoDataTable returned, so the call fails as a script
  // error.
  EXPECT_THROW(lua.DoString("config:SetLuaValue({}, 1, {})"), platform::LuaError);
}

TEST_F(GameManagersTest, HapticsPassOnlyWhileTheFrameRateIsHighEnough) {
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& vibration = AddUnder<Lib::VibrationMgr>(*scene.object, "Vibration");
  scene.object->SetActive(true);
  scene.root->SetAsInstance();

  vibration.PlayEmphasis(0.5f, 0.25f);  // no frame-rate meter: nothing holds it back
  ASSERT_EQ(Haptics::Journal().size(), 1u);
  EXPECT_EQ(Haptics::Journal().back(), (Haptics::Call{Haptics::Kind::kEmphasis, 0, 0.5f, 0.25f, 0}));

  // Added only now, after a call made without a meter, so the manager has to look again and cannot
  // settle on having found none.
  auto& fps = AddUnder<Lib::ZelG::FpsMgr>(*scene.object, "Fps");
  struct Case {
    int fps;
    bool isOn;
    bool plays;
  };
  // The pair 34 and 35 pins the limit: 35 already passes. A meter that shows 0 blocks, unlike a
  // missing meter, and isOn set to false blocks even at 60.
  const Case cases[] = {{0, true, false}, {34, true, false}, {35, true, true}, {60, false, false}, {60, true, true}};
  for (const Case& c : cases) {
    // Cleared for each case, so the count covers just the two calls below, the preset and the
    // constant; both must obey the same gate.
    Haptics::ClearJournal();
    fps.fps = c.fps;
    vibration.isOn = c.isOn;
    vibration.PlayPreset(Lib::HapticType::None);
    vibration.PlayConstant(0.8f, 0.4f, 1.5f);
    const std::size_t expected = c.plays ? 2u : 0u;
    ASSERT_EQ(Haptics::Journal().size(), expected) << "fps " << c.fps << (c.isOn ? "" : ", off");
    // A blocked case leaves the journal empty, so there are no entries 0 and 1 to compare.
    if (!c.plays) continue;
    EXPECT_EQ(Haptics::Journal()[0], (Haptics::Call{Haptics::Kind::kPreset, -1, 0, 0, 0})) << "None passes on as -1";
    EXPECT_EQ(Haptics::Journal()[1], (Haptics::Call{Haptics::Kind::kConstant, 0, 0.8f, 0.4f, 1.5f}));
  }
  EXPECT_EQ(vibration._fpsMgr.Get(), &fps) << "the meter is kept once found";
}

TEST_F(GameManagersTest, CamerasAndCanvasesArePublishedAtStartAndWhenTheGateOpens) {
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  scene.root->SetAsInstance();
  auto& mainObject = platform::SceneObject::Create("Main");
  mainObject.Transform().SetPosition({1, 8, -12});
  auto& main = mainObject.AddComponent<platform::Camera>();
  auto& ui = platform::SceneObject::Create("UiCam").AddComponent<platform::Camera>();
  auto& cameras = AddUnder<Lib::CameraMgr>(*scene.object, "Cameras");
  cameras.mainCam = &main;
  cameras.uiCam = &ui;
  auto& uiMgr = AddUnder<Lib::UIMgr>(*scene.object, "UI");
  auto& world = platform::SceneObject::CreateUi("World").AddComponent<platform::Canvas>();
  auto& screen = platform::SceneObject::CreateUi("Screen").AddComponent<platform::Canvas>();
  uiMgr.worldCanvas = &world;
  uiMgr.screenCanvas = &screen;
  // The cameras and canvases are assigned before this, because activation publishes them: the
  // checks below follow without a stepped frame.
  scene.object->SetActive(true);

  EXPECT_EQ(scene.root->mainCam(), &main);
  EXPECT_EQ(scene.root->uiCam(), &ui);
  EXPECT_EQ(cameras.initPos, (platform::Vector3{1, 8, -12}));
  // The target begins at the main camera's own position, so there is no distance to cover at the
  // start.
  EXPECT_EQ(cameras.targetPos, cameras.initPos);
  StepFrame();
  EXPECT_FALSE(world.worldCamera) << "the canvases wait for the gate";
  // Opening the gate hands the camera over within the call, with no frame between. Both canvases
  // get the main camera, not the UI one, whatever the name screen suggests.
  Lib::ZelG::ZelGame::SetInited();
  EXPECT_EQ(world.worldCamera.Get(), &main);
  EXPECT_EQ(screen.worldCamera.Get(), &main);
  EXPECT_NE(Lib::ZelG::ZelGame::GetMgrByName("CameraMgr"), nullptr) << "the camera manager is registered on the way";
}

TEST_F(GameManagersTest, AnEffectPlaysFromItsPoolAndGoesBackAfterItsTime) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& pools = AddUnder<Lib::ZelG::ZelPoolMgr>(*scene.object, "Pools");
  auto& vfx = AddUnder<Lib::ZelVfxMgr>(*scene.object, "Vfx");
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  auto& templ = platform::SceneObject::Create("Sparks");
  auto& sparks = templ.AddComponent<platform::ParticleSystem>();
  // Emission has to come from PlayVfxForAWhile, not from the instance waking up.
  sparks.playOnAwake = false;
  // A looping effect does not end by itself, so when emission stops later it is the manager that
  // stopped it.
  sparks.loop = true;
  templ.SetActive(false);
  // Warmed with a single instance, which is why the second play can be expected to return the same
  // pointer.
  pools.warmPool("Sparks", &sparks, 1);
  auto& pool = *pools.prefabLookup.At("Sparks");

  // An unknown name gives null and a log entry, so callers have to check the result before using
  // it.
  EXPECT_EQ(vfx.PlayVfxForAWhile("Smoke", 1, {0, 0, 0}), nullptr);
  EXPECT_TRUE(log.Has("no pool : Smoke"));

  platform::ParticleSystem* effect =
      vfx.PlayVfxForAWhile("Sparks", 0.5f, {2, 0, 1}, std::nullopt, platform::Vector3(3));
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->IsEmitting());
  EXPECT_EQ(effect->Transform().Parent(), &vfx.Transform());
  EXPECT_EQ(effect->Transform().Position(), (platform::Vector3{2, 0, 1}));
  EXPECT_EQ(effect->Transform().LocalScale(), platform::Vector3(3));
  EXPECT_EQ(pool.CountUsedItems(), 1u);
  StepFrames(20, 0.02);  // 0.4 s
  EXPECT_EQ(pool.CountUsedItems(), 1u);
  EXPECT_TRUE(effect->IsEmitting());
  // Twenty steps of 0.02 s made 0.4 s, short of the 0.5 s asked for; six more make 0.52 s, just
  // past it.
  StepFrames(6, 0.02);
  EXPECT_EQ(pool.CountUsedItems(), 0u) << "back in its pool after half a second of game time";
  EXPECT_FALSE(effect->IsEmitting()) << "and no longer emitting there";

  platform::ParticleSystem* again = vfx.PlayVfxForAWhile("Sparks", 0, {0, 0, 0});
  EXPECT_EQ(again, effect) << "the pooled instance plays again";
  // Even with a duration of 0 the effect is in use and emitting when the call returns; it goes
  // back with the next frame, not within the call.
  EXPECT_TRUE(again->IsEmitting());
  EXPECT_EQ(pool.CountUsedItems(), 1u);
  StepFrame();
  EXPECT_EQ(pool.CountUsedItems(), 0u) << "a duration of 0 hands it back the next frame";

  // The duration is 1 s and the steps below cover 1.2 s, so a routine still running would have
  // handed the effect back. The count of 1 shows that destroying the manager leaves the instance
  // marked as used.
  vfx.PlayVfxForAWhile("Sparks", 1, {0, 0, 0});
  platform::SceneObject::Destroy(&vfx.Owner());
  StepFrames(60, 0.02);
  EXPECT_EQ(pool.CountUsedItems(), 1u) << "the effect's routine ended with the manager";
}

}  // namespace
