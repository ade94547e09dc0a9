// The arcade entry's template generator and the host load function.
#include <gtest/gtest.h>

#include "platform/assets/asset.h"
#include "toolkit_fixture.h"

namespace {

namespace Arcade = RaruzaDevi::Zevo;

// The tests drive the toolkit through real scene objects: components are wired while their object
// is inactive, activation or a stepped frame sets them going, and captured logs or handler calls
// show what happened. The shape repeats because activation may start a component at once, so
// whatever it reads must be in place before.
class EntryLoaderTest : public hrx::test::ToolkitTest {};

TEST_F(EntryLoaderTest, TheGeneratorPlacesItsTemplatesAndStartsTheEntryAfterItsLoads) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  scene.object->SetActive(true);
  auto& templ = platform::SceneObject::Create("Level");
  templ.SetActive(false);
  auto& holder = platform::SceneObject::Create("Entry");
  // Inactive while it is being set up, so neither the entry nor the generator can start on an
  // empty list.
  holder.SetActive(false);
  holder.AddComponent<Arcade::ZelGameEntry>();
  auto& generator = holder.AddComponent<Arcade::ZelGameEntryGenFromPrefab>();
  zel::ZelReferObject level{.name = "Level1", .guid = "g1"};
  level._realRefer = &templ;
  generator.list = {level, level};
  // Called by hand, as nothing else in the test triggers it; it reduces the two equal references
  // to one.
  generator.OnValidate();
  ASSERT_EQ(generator.list.size(), 1u) << "a template listed twice keeps its first place";
  holder.SetActive(true);
  // In the first step the single template is instantiated, one of one, hence the progress of 1.00,
  // but the entry must still be waiting.
  StepFrame();
  auto* made = holder.Transform().Find("Level1");
  ASSERT_NE(made, nullptr) << "instantiated under the entry, named after the reference";
  EXPECT_TRUE(log.Has("ZelGameEntryGenFromPrefab :Loading Progeress : 1.00"));
  EXPECT_FALSE(log.Has("Add mgr start!"));
  StepFrame();
  EXPECT_TRUE(log.Has("Add mgr start!")) << "the entry starts in the generator's second step";
  EXPECT_EQ(generator.loadingList(), nullptr);
  // Starting the entry and being inited are apart: the root is checked only after one more step.
  StepFrame();
  EXPECT_TRUE(Arcade::ZelG::ZelGame::IsInited());
}

TEST_F(EntryLoaderTest, TheLoaderForwardsToTheHostAndTypesWhatComesBack) {
  hrx::test::LogCapture log;
  auto& loader = platform::SceneObject::Create("Loader").AddComponent<Arcade::ZelLoadMgr>();
  std::string missing;
  // A null text would be stored as "null", so the string stays empty only if the handler is never
  // called, which the last line of the test relies on.
  loader.LoadText("a.txt", "a", [&](const std::string* text) { missing = text ? *text : "null"; });
  EXPECT_TRUE(log.Has("no load function")) << "no host function: nothing happens";
  auto& text = platform::AssetStore::Make<platform::TextAsset>("a.txt");
  // The accented letter is not ASCII, so the comparison also shows that the text's bytes come
  // through unchanged.
  const std::string body = "héllo";
  text.bytes.assign(body.begin(), body.end());
  auto& templ = platform::SceneObject::Create("T");
  std::vector<std::string> asked;
  // This host answers inside the call, so each result can be checked right after its load. Any
  // path but a.txt yields the template, which lets the texture request below receive an object of
  // the wrong type.
  loader.Create([&](const std::string& path, const std::string& refer, std::function<void(platform::Object*)> done) {
    asked.push_back(path + "|" + refer);
    done(path == "a.txt" ? static_cast<platform::Object*>(&text) : &templ);
  });
  std::string read;
  loader.LoadText("a.txt", "a", [&](const std::string* t) { read = *t; });
  EXPECT_EQ(read, body);
  platform::SceneObject* instance = nullptr;
  loader.LoadPrefab("t.prefab", "t", [&](platform::SceneObject* go) { instance = go; });
  ASSERT_NE(instance, nullptr);
  // The handler gets a new object, so changing it leaves the host's template alone.
  EXPECT_NE(instance, &templ);
  // Counts calls, not textures: an object of the wrong type must not reach the handler even as
  // null.
  int textures = 0;
  loader.LoadTexture2D("t.prefab", "t", [&](platform::Texture*) { ++textures; });
  EXPECT_EQ(textures, 0) << "a template is no texture";
  loader.LoadPrefab("t.prefab", "t");  // without a handler it still instantiates
  // One text, two prefabs and one texture; the first LoadText came before the host function was
  // set and is not among them.
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_TRUE(missing.empty());
}

}  // namespace

#include "minigames/toolkit/lualib/helpers.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;

TEST_F(EntryLoaderTest, ThePathAssetComesFromTheRootAndItsDefaultsDifferByVariant) {
  hrx::test::LogCapture log;
  // With no root awake there is no path asset yet; the lookup answers null and logs it instead of
  // raising an error.
  EXPECT_EQ(Arcade::ZelGamePath::Instance(), nullptr);
  EXPECT_TRUE(log.Has("null Assets\\RaruzaDevi\\Zevo"));
  auto& path = platform::AssetStore::Make<Lib::ZelGamePath>("sample.path");
  path.gameName = "Sample";
  EXPECT_EQ(path.savePath, "Sample_save");
  EXPECT_EQ(platform::AssetStore::Make<Arcade::ZelGamePath>("zevo.path").savePath, "Brookvale_save");
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  // Must come before the activation below, since waking is what publishes the asset.
  scene.root->ZelGamePath = &path;
  scene.object->SetActive(true);  // the root publishes its path when it wakes
  EXPECT_EQ(Lib::ZelGamePath::Instance(), &path);
  EXPECT_EQ(Lib::ZelGamePath::GameNameStatic(), "Sample");
  EXPECT_EQ(scene.root->gameName(), "Sample");
}

// Counts the calls of the synchronisation relay.
class SyncProbe : public platform::Behaviour, public Lib::Helper::ISync {
  HRX_OBJECT(SyncProbe, platform::Behaviour, "test::SyncProbe")
 public:
  void SyncFrom() override { calls.push_back("from"); }
  void SyncTo() override { calls.push_back("to"); }
  // Keeps the order of the calls as well as their number, which the relay test needs.
  std::vector<std::string> calls;
};
HRX_REGISTER(SyncProbe);

TEST_F(EntryLoaderTest, TheSyncRelayCallsOnlySyncToByDefaultOnceAFrame) {
  auto& object = platform::SceneObject::Create("Synced");
  auto& probe = object.AddComponent<SyncProbe>();
  auto& relay = object.AddComponent<Lib::Helper::SyncParameterBehaviour>();
  relay.sync = &probe;
  StepFrames(2);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"to", "to"}));
  relay.autoUpdate = true;
  StepFrame();
  EXPECT_EQ(probe.calls.back(), "to");
  // The third frame appends "from" and then "to", giving to, to, from, to: reading comes before
  // writing within a frame.
  EXPECT_EQ(probe.calls[2], "from");
}

}  // namespace
