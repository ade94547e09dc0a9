// The CSV localization, the frame-rate meter on a stepped clock and the sound manager on pooled sources.
#include <gtest/gtest.h>

#include "platform/android/device.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/modules/assemblies.h"
#include "platform/modules/modules.h"
#include "platform/scene/application.h"
#include "platform/ui/text.h"
#include "toolkit_fixture.h"

namespace {

namespace Arcade = RaruzaDevi::Zevo;
namespace Lib = RaruzaDevi::lib_Tavrin;
using platform::android::SystemLanguage;

// The column names stand on the second line, after a title line. Against their four cells, "bad"
// has five and the last line is empty; "tut1" comes twice with different texts, so a test can see
// which one is kept.
constexpr const char* kTable =
    "texts of the sample\n"
    "id,CHS,CHT,EN\n"
    "tut1,A,B,C\n"
    "bad,1,2,3,4\n"
    "score,{0}/{1},{0}/{1},{0} of {1}\n"
    "tut1,X,Y,Z\n"
    "\n";

class ToolkitServicesTest : public hrx::test::ToolkitTest {
 protected:
  // Makes the manager with its table already in place, so the tests call it before they activate
  // the scene object and open the gate. The two variants hold the asset differently, one behind a
  // reference wrapper and one as a plain pointer; `if constexpr` compiles only the branch that
  // fits `Mgr`.
  template <class Mgr, class Root>
  Mgr& Localizer(hrx::test::GameScene<Root>& scene, const std::string& csv) {
    auto& mgr = AddUnder<Mgr>(*scene.object, "Localize");
    auto& asset = platform::AssetStore::Make<platform::TextAsset>("lang.csv");
    asset.bytes.assign(csv.begin(), csv.end());
    if constexpr (std::is_same_v<Mgr, Arcade::ZelLocalizeMgr>) {
      mgr.LanguageCsv._realRefer = &asset;
    } else {
      mgr.LanguageCsv = &asset;
    }
    return mgr;
  }
  // The host game's logic, whose sound-effect volume the arcade sounds play at.
  static void LoadHostLogic() {
    // The module is read as bytes and loaded under its own name. A failing ASSERT here leaves only
    // this helper, not the test that called it, so the test runs on without the host logic.
    const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
    ASSERT_TRUE(bytes.has_value());
    platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);
  }
  // Sets the host's sound-effect volume as its settings screen does.
  static void HostSetsSoundVolume(float value) {
    // Works by name through reflection, since the type lives in the loaded module: the static
    // property "I" gives an object id, which is resolved to the settings object before its method
    // is invoked. LoadHostLogic has to run first, or the type is not found.
    const auto* base = platform::Assemblies::FindType("Logic.LSettingBase");
    ASSERT_NE(base, nullptr);
    auto* setting = platform::Object::Resolve(base->FindStaticProperty("I")->get().As<platform::ObjectId>());
    const platform::Value args[] = {platform::Value(2), platform::Value(value)};
    setting->GetType().FindMethod("SetSettingValue")->invoke(setting, args);
  }
};

TEST_F(ToolkitServicesTest, TheLanguageTableLoadsOnceTheGateOpensAndRowsOfTheWrongWidthAreSkipped) {
  hrx::test::LogCapture log;
  platform::android::Device::SetLanguage(SystemLanguage::French);
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  auto& mgr = Localizer<Arcade::ZelLocalizeMgr>(scene, kTable);
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  EXPECT_FALSE(mgr.isAsyncInited()) << "waits for the gate";
  // Opening the gate runs the load within this call: the next line already finds the manager
  // inited, with no frame stepped between.
  Arcade::ZelG::ZelGame::SetInited();
  ASSERT_TRUE(mgr.isAsyncInited());
  EXPECT_EQ(scene.root->Language, "CHS") << "a French device falls back to CHS in the arcade variant";
  ASSERT_TRUE(mgr.currentLanguageDic);
  EXPECT_EQ(mgr.currentLanguageDic->At("tut1"), "A") << "the first text of a repeated key stays";
  EXPECT_FALSE(mgr.currentLanguageDic->Contains("bad"));
  // Every column is kept in `languageDic`, not just the current one, so the English text can be
  // read while CHS is current.
  EXPECT_EQ(mgr.languageDic.At("EN")->At("score"), "{0} of {1}");
  EXPECT_TRUE(log.Has("CHS language exist key :tut1"));
  EXPECT_EQ(mgr.GetTranslate("nothing"), "Error");
  // The table's own text for this key is "A", yet GetTranslate answers with a mapped key: a known
  // key goes on to the framework, while an unknown one ends as "Error".
  EXPECT_EQ(mgr.GetTranslate("tut1"), "MiniGame74_Text_5") << "the framework gives the mapped key back without a text";
}

// A listener of the loaded table may close the game, the manager included: the load ends there.
TEST_F(ToolkitServicesTest, ALanguageListenerMayDestroyTheManager) {
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  auto& mgr = Localizer<Arcade::ZelLocalizeMgr>(scene, kTable);
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  int heard = 0;
  // The handle tells whether the manager still exists without touching it. `mgr` itself dangles
  // once the listener has run, so nothing below the gate call may use it.
  const platform::Handle<Arcade::ZelLocalizeMgr> alive(&mgr);
  mgr.onLanguageCsvLoaded.Add([&heard, &mgr] {
    ++heard;
    platform::SceneObject::DestroyImmediate(&mgr.Owner());
  });
  Arcade::ZelG::ZelGame::SetInited();
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(alive);
}

TEST_F(ToolkitServicesTest, CarriageReturnsAndCaretsAreCleanedAndAFrenchDeviceFindsNoEnglishColumn) {
  platform::android::Device::SetLanguage(SystemLanguage::French);
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  // Windows line ends would otherwise leave a carriage return on the last column's name, and the
  // look-up of "EN" would miss. A caret stands for a comma inside a cell, where a real comma would
  // split it: "a^b" becomes "a,b".
  auto& mgr = Localizer<Lib::ZelLocalizeMgr>(scene, "x\r\nid,CHS,CHT,EN\r\ntut1,a^b,B,C\r\n");
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  Lib::ZelG::ZelGame::SetInited();
  // Column names are matched with their case: the language becomes "en", the table has "EN", so no
  // table becomes current although all the columns were loaded.
  EXPECT_EQ(scene.root->Language, "en");
  EXPECT_FALSE(mgr.currentLanguageDic) << "\"en\" is no column of this table";
  EXPECT_EQ(mgr.languageDic.At("EN")->At("tut1"), "C");
  EXPECT_EQ(mgr.languageDic.At("CHS")->At("tut1"), "a,b");
  // Formatting reads only the current table. "tut1" has a text in each column, but without a
  // current table the answer is still "Error".
  EXPECT_EQ(mgr.GetTranslateFormat("tut1", {}), "Error");
}

TEST_F(ToolkitServicesTest, ALanguageSwitchNotifiesEveryLocalizerAndFormatsFromTheCurrentTable) {
  hrx::test::LogCapture log;
  platform::android::Device::SetLanguage(SystemLanguage::ChineseSimplified);
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& mgr = Localizer<Lib::ZelLocalizeMgr>(scene, "x\nid,zh,EN\nscore,{0}/{1},{0} of {1}\nCharactersP,c,C\n");
  auto& labelObject = platform::SceneObject::Create("Label", &scene.object->Transform());
  auto& label = labelObject.AddComponent<platform::Text>();
  auto& localizer = labelObject.AddComponent<Lib::ZelLocalizer>();
  localizer.key = "CharactersP";
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  Lib::ZelG::ZelGame::SetInited();
  EXPECT_EQ(scene.root->Language, "zh");
  EXPECT_EQ(mgr.GetTranslateFormat("score", {"3", "5"}), "3/5");
  EXPECT_EQ(label.text, "MiniGame_Name_08_Text1") << "the localizer shows the framework's answer for the mapped key";
  // Both languages give the same mapped answer, so the label is spoiled first; only a real re-read
  // after the switch can bring the expected text back.
  label.text = "changed";
  mgr.ChangeLanguage("EN");
  EXPECT_EQ(scene.root->Language, "EN");
  EXPECT_EQ(label.text, "MiniGame_Name_08_Text1") << "re-read after the switch";
  EXPECT_EQ(mgr.GetTranslateFormat("score", {"3", "5"}), "3 of 5");
  // A language without a column is refused and the current one stays.
  mgr.ChangeLanguage("FR");
  EXPECT_EQ(scene.root->Language, "EN");
  mgr.RewriteFromLua("missing", "x");
  EXPECT_TRUE(log.Has("no such key to rewrite : missing"));
  // A script-driven load: the first column becomes current as a copy.
  mgr.InitFromLua();
  // After the script-driven load "zh" is current again, and the rewrite touches only the copy:
  // "{1}:{0}" with 3 and 5 gives "5:3", while the loaded "zh" column keeps "{0}/{1}".
  mgr.RewriteFromLua("score", "{1}:{0}");
  EXPECT_EQ(mgr.GetTranslateFormat("score", {"3", "5"}), "5:3");
  EXPECT_EQ(mgr.languageDic.At("zh")->At("score"), "{0}/{1}");
}

TEST_F(ToolkitServicesTest, TheFrameRateMeterSamplesEachSecondPublishesEverySixthAndStoresItsAverageAtQuit) {
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  auto& bus = AddUnder<Arcade::ZelG::DelegateMgr>(*scene.object, "Bus");
  auto& fps = AddUnder<Arcade::ZelG::FpsMgr>(*scene.object, "Fps");
  fps.tarFps = 29;
  const int rateBefore = platform::FrameLoop::TargetFrameRate();
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  Arcade::ZelG::ZelGame::AddMgr(bus);
  std::vector<int> published;
  auto& listener = platform::SceneObject::Create("Listener").AddComponent<Arcade::ZelG::ZelBehaviour>();
  bus.Sub<std::int32_t>(listener, [&](const std::int32_t& v) { published.push_back(v); });
  StepFrame(0.02);
  EXPECT_EQ(platform::FrameLoop::TargetFrameRate(), rateBefore) << "29 leaves the frame rate alone";
  // Frames of 0.02 s: about 50 a second.
  auto untilSamples = [&](std::size_t n) {
    // The frame limit keeps a meter that never samples from hanging the test: after 48000 frames,
    // 960 seconds on the stepped clock, the loop gives up and the expectations after it fail.
    for (int i = 0; i < 60 * 800 && fps.fpsList.size() < n; ++i) StepFrame(0.02);
  };
  untilSamples(5);
  EXPECT_EQ(fps.fps, 50);
  EXPECT_TRUE(published.empty());
  untilSamples(6);
  EXPECT_EQ(published, std::vector<int>{50}) << "the sixth sample publishes the mean of the newest five";
  // Thirty samples are still too few for an average and give -1; the thirty-first makes it
  // available.
  untilSamples(30);
  EXPECT_EQ(fps.averageFpsSinceStart(), -1);
  untilSamples(31);
  EXPECT_EQ(fps.averageFpsSinceStart(), 50);
  // The newest five sum to 298, and 298 / 5 = 59.6 is cut to 59. Asking for six of six fails
  // because there must be more samples than asked for, which is also why the first publication
  // waits for the sixth.
  fps.fpsList = {40, 58, 59, 60, 60, 61};
  EXPECT_EQ(fps.lastFps(5), 59);
  EXPECT_EQ(fps.lastFps(6), 40) << "the default when not enough samples";
  // Thirty-one is the smallest count that has an average, so quitting has something to store. The
  // fallback of -7 in the read below cannot be mistaken for a stored 45.
  fps.fpsList.assign(31, 45);
  platform::Application::Quit();
  EXPECT_EQ(platform::Preferences::GetInt("zelgame_Fps", -7), 45);
  EXPECT_TRUE(fps.fpsList.empty());
}

TEST_F(ToolkitServicesTest, TheListKeepsAtMost601Samples) {
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& fps = AddUnder<Lib::ZelG::FpsMgr>(*scene.object, "Fps");
  scene.object->SetActive(true);
  std::vector<int> heard;
  // This variant reports through a plain callback on the meter, so the test needs no message bus.
  fps.onLastFps = [&](int v) { heard.push_back(v); };
  StepFrame();
  EXPECT_EQ(fps.fps, 0) << "the Lua-library meter waits for its user";
  // Sampling runs in a routine that the user of this variant starts; until then stepping frames
  // leaves `fps` at 0.
  platform::Routines::Start(&fps, fps.UpdateCounter());
  // 7700 frames of 0.1 s are 770 seconds. Even at eleven frames a sample that makes 700, well past
  // the limit of 601, so old samples must have been dropped.
  StepFrames(11 * 700, 0.1);
  EXPECT_EQ(fps.fpsList.size(), 601u);
  EXPECT_EQ(fps.fpsList.back(), 10);
  EXPECT_FALSE(heard.empty());
  platform::Application::Quit();
  EXPECT_FALSE(platform::Preferences::HasKey("zelgame_Fps"));
}

TEST_F(ToolkitServicesTest, SoundsPlayOnPooledSourcesOnceTheGateIsOpen) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  AddUnder<Arcade::ZelG::ZelPoolMgr>(*scene.object, "Pools");
  auto& sfx = AddUnder<Arcade::UI::ZevoSfxMgr>(*scene.object, "Sfx");
  auto& voice = platform::SceneObject::Create("Voice", &scene.object->Transform());
  sfx.prefab = &voice.AddComponent<platform::AudioSource>();
  // 4410 samples at 44100 a second last 0.1 s, shorter than the half second asked for below, so it
  // is the requested time and not the clip's length that decides when a shot goes back.
  auto& clip = platform::AudioClip::Create("pop", 4410, 1, 44100);
  sfx.dict.Set("pop", &clip);
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  EXPECT_EQ(sfx.PlaySfx("pop"), nullptr) << "not before the gate";
  Arcade::ZelG::ZelGame::SetInited();
  // PlaySfx hands out a looping source that stays in use until BackSfx returns it;
  // PlaySfxForAWhile returns its source by itself.
  auto* loop = sfx.PlaySfx("pop");
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->loop);
  EXPECT_EQ(loop->Owner().Name(), "as:pop");
  EXPECT_EQ(sfx.PlaySfx(""), nullptr);
  EXPECT_EQ(sfx.PlaySfx("boom"), nullptr);
  EXPECT_TRUE(log.Has("Sound not found: boom"));
  LoadHostLogic();
  HostSetsSoundVolume(0.35f);
  std::vector<platform::AudioSource*> shots;
  for (int i = 0; i < 6; ++i) {
    // The volume changes just before the sixth shot, so the first and the last shot show that it
    // is read at each play and that sources already playing are left as they were.
    if (i == 5) HostSetsSoundVolume(0.6f);
    shots.push_back(sfx.PlaySfxForAWhile("pop", 0.5f));
  }
  for (auto* s : shots) ASSERT_NE(s, nullptr);
  auto& pool = *scene.root->GetMgr<Arcade::ZelG::ZelPoolMgr>()->prefabLookup.At("PolySoundVfx");
  EXPECT_EQ(pool.Count(), 7u) << "five warmed, the looping one and six shots";
  EXPECT_FALSE(shots[0]->loop);
  EXPECT_FLOAT_EQ(shots[0]->volume, 0.35f) << "at the host's sound volume";
  EXPECT_FLOAT_EQ(shots[5]->volume, 0.6f) << "read again at each play";
  EXPECT_FLOAT_EQ(loop->volume, 1.0f) << "a looping sound keeps the source's own volume";
  // Thirty frames of 0.02 s make 0.6 s, just past the shots' 0.5 s, so only the looping source is
  // still in use.
  StepFrames(30, 0.02);
  EXPECT_EQ(pool.CountUsedItems(), 1u) << "the shots went back after their half second";
  sfx.BackSfx(loop);
  EXPECT_EQ(pool.CountUsedItems(), 0u);
  platform::SceneObject::Destroy(&shots[1]->Owner());
  sfx.BackSfx(shots[1]);  // destroyed in this frame: nothing
}

TEST_F(ToolkitServicesTest, LuaLibrarySoundsKeepTheSourcesVolumeAndWithoutATemplateGiveNone) {
  hrx::test::LogCapture log;
  LoadHostLogic();
  // The host's volume differs from the template's 0.5 set below, so the shot's volume shows which
  // of the two was used.
  HostSetsSoundVolume(0.35f);
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  AddUnder<Lib::ZelG::ZelPoolMgr>(*scene.object, "Pools");
  auto& sfx = AddUnder<Lib::UI::ZelSfxMgr>(*scene.object, "Sfx");
  auto& bare = AddUnder<Lib::UI::ZelSfxMgr>(*scene.object, "Bare");  // no template
  auto& voice = platform::SceneObject::Create("Voice", &scene.object->Transform());
  sfx.prefab = &voice.AddComponent<platform::AudioSource>();
  sfx.prefab->volume = 0.5f;
  auto& clip = platform::AudioClip::Create("pop", 4410, 1, 44100);
  sfx.dict.Set("pop", &clip);
  // The clip is known to this manager too, so its null answer comes from the missing pool and not
  // from an unknown sound name.
  bare.dict.Set("pop", &clip);
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  EXPECT_TRUE(bare.isInited) << "inited at once without a template";
  EXPECT_FALSE(sfx.isInited);
  EXPECT_EQ(bare.PlaySfx("pop"), nullptr);
  EXPECT_TRUE(log.Has("no pool : PolySoundVfx")) << "the pool is only made once the gate opens";
  Lib::ZelG::ZelGame::SetInited();
  ASSERT_TRUE(sfx.isInited);
  auto* shot = sfx.PlaySfxForAWhile("pop", 0.5f);
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(shot->volume, 0.5f) << "the source's own volume, not the host's";
  EXPECT_EQ(shot->Owner().Name(), "as:pop");
}

}  // namespace
