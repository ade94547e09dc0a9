/*
 * Drives the plug-in layers from their list file to a loaded map. The JSON list registers
 * descriptions by class name, CreatePluginLayer looks the class up in the loaded modules, and a
 * map whose data names layers creates and loads them along with itself. The tests follow that path
 * and its failures: unreadable lists, unknown classes, classes of another kind and damaged marker
 * files. They end with the level of detail, saving and loading through the configured file names,
 * and unloading. Modules and the list must be loaded before a layer can be made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "map/core/plugin/map_plugin.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map_runtime_fixture.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/modules/modules.h"

namespace {

namespace fs = std::filesystem;
using namespace HRX::Map;

constexpr const char* kListPath = "maps/plugins.bytes";
// The comment line, the empty line and the blanks around the second marker are there for the
// reader to skip or trim; two markers remain.
constexpr const char* kMarkers = "# x z label\n100 50 Harbour\n\n  420.5 300 Old Mill  \n";

// The two fixture modules are loaded; the map module's configuration comes from the sample content.
class MapPluginTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    // Subscribed before the modules load, so messages from loading them are collected too.
    listener_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) { lines_.push_back(e.message); });
    // The module names used here are file names; the lists refer to the modules by assembly names
    // such as HRX.Logic.
    for (const char* name : {"plugin_fixture_main", "plugin_fixture_extra"}) {
      auto bytes = platform::ReadFileBytes(fs::path(HRX_PLUGIN_MODULE_DIR) / (std::string(name) + ".so"));
      ASSERT_TRUE(bytes) << name;
      platform::Modules::Load(name, *bytes);
    }
  }
  // Maps go first, while the resources and modules their layers came from are still in place. The
  // listener captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override {
    MapManager::UnloadAllMaps();
    platform::Console::Unsubscribe(listener_);
    hrx::test::MapRuntimeTest::TearDown();
  }

  void LoadList(std::string_view json) {
    resources.Put(kListPath, json);
    // Emptied after the file is in place, so a test sees just the unloads that this load caused.
    resources.unloads.clear();
    MapPlugin::LoadPluginList(std::string(kListPath));
  }
  // The whole message has to match, not a part of it.
  bool Logged(const std::string& line) const { return std::ranges::find(lines_, line) != lines_.end(); }
  std::size_t Registered() const { return MapPlugin::mPluginLayerInfos().size(); }

  // A small map named "small" whose data file names the plug-in layers.
  Map* LoadSmallMap(std::vector<std::string> pluginLayers) {
    InitCameras();
    auto data = hrx::test::SmallMap(900, 540);
    data->pluginList.pluginLayerNames = std::move(pluginLayers);
    PutMap("small", *data);
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    return MapManager::LoadMap("small");
  }

  std::vector<std::string> lines_;

 private:
  std::uint64_t listener_ = 0;
};

// The entries cover a full description, one without a namespace and with a title that is no
// string, a class that exists but is no layer, and a class that no module has. Registering
// succeeds for all four, because classes are looked up only when a layer is made.
constexpr const char* kMarkerList = R"({"layers": [
    {"namespace": "Game", "name": "MarkerLayer", "proxy name": "MarkerProxy", "title": "Markers",
     "tooltip": "Labelled places", "editor save file name": "markers.txt",
     "runtime save file name": "markers.bytes"},
    {"name": "PlainMarkers", "runtime save file name": "markers.bytes", "title": 5},
    {"namespace": "Game", "name": "Widget"},
    {"namespace": "Game", "name": "Missing", "proxy name": "NoProxy"}]})";

TEST_F(MapPluginTest, TheListReadsEveryKeyWithItsDefaults) {
  LoadList(kMarkerList);
  ASSERT_EQ(Registered(), 4u);
  const auto marker = MapPlugin::GetPluginLayerInfo("MarkerLayer");
  ASSERT_NE(marker, nullptr);
  // The stored order is the order of the file, and the lookup returns the same shared object.
  EXPECT_EQ(marker, MapPlugin::mPluginLayerInfos()[0]);
  // The entry has no assembly key, so this is the default.
  EXPECT_EQ(marker->assemblyName, "HRX.Logic");  // the main logic module
  EXPECT_EQ(marker->namespaceName, "Game");
  EXPECT_EQ(marker->proxyLayerClassName, "MarkerProxy");
  EXPECT_EQ(marker->layerTitle, "Markers");
  EXPECT_EQ(marker->layerTooltip, "Labelled places");
  EXPECT_EQ(marker->editorSaveFileName, "markers.txt");
  EXPECT_EQ(marker->runtimeSaveFileName, "markers.bytes");
  // The type name is namespace, dot, class, then a comma and the assembly. Without a namespace the
  // dot goes too, as the plain entry below shows.
  EXPECT_EQ(MapPlugin::GetTypeName(*marker, "MarkerLayer"), "Game.MarkerLayer, HRX.Logic");

  const auto plain = MapPlugin::GetPluginLayerInfo("PlainMarkers");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->namespaceName, "");
  EXPECT_EQ(plain->proxyLayerClassName, "");
  EXPECT_EQ(plain->layerTitle, std::nullopt);  // present but not a string
  EXPECT_EQ(MapPlugin::GetTypeName(*plain, "PlainMarkers"), "PlainMarkers, HRX.Logic");
  // Names are matched with their case.
  EXPECT_EQ(MapPlugin::GetPluginLayerInfo("markerlayer"), nullptr);
  // The text is given back to the resources exactly once after reading.
  EXPECT_EQ(resources.unloads, std::vector<std::string>{kListPath});

  // Every load starts over.
  LoadList(R"({"layers": [{"name": "PlainMarkers"}]})");
  EXPECT_EQ(Registered(), 1u);
}

// Layers are keyed by class name alone, so a different namespace and assembly do not make the
// second entry a new one.
TEST_F(MapPluginTest, ASecondClassOfTheSameNameIsRefusedAndTheFirstIsUsed) {
  LoadList(R"({"layers": [
      {"assembly": "Fixture.Plugins", "namespace": "Extra", "name": "MarkerLayer"},
      {"namespace": "Game", "name": "MarkerLayer"}]})");
  EXPECT_EQ(Registered(), 1u);
  EXPECT_TRUE(Logged("MarkerLayer has already been registered!"));
  const auto info = MapPlugin::GetPluginLayerInfo("MarkerLayer");
  EXPECT_EQ(MapPlugin::GetTypeName(*info, "MarkerLayer"), "Extra.MarkerLayer, Fixture.Plugins");
  // Made from the other module's class: the main module has no Extra.MarkerLayer.
  const auto layer = MapPlugin::CreatePluginLayer("MarkerLayer");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->pluginLayerInfo(), info);
}

TEST_F(MapPluginTest, ListsThatCannotBeReadLeaveItEmpty) {
  struct Case {
    const char* what;
    std::optional<std::string> text;  // nothing: no such file
    bool raises;
  };
  // A file that is absent or lacks a usable layers array counts as an empty list. Text that does
  // not parse, a root that is no object and an entry that is no object raise an error.
  const Case cases[] = {
      {"missing file", std::nullopt, false},
      {"not JSON", "{\"layers\": [", true},
      {"root not an object", "[{\"name\": \"A\"}]", true},
      {"no layers", "{\"other\": []}", false},
      {"layers not an array", "{\"layers\": {\"name\": \"A\"}}", false},
      {"a layer that is no object", "{\"layers\": [{\"name\": \"A\"}, 7]}", true},
  };
  for (const Case& c : cases) {
    // One registered entry at the start of each case makes the zero further down prove that the
    // old list was cleared, even when the load throws.
    LoadList(R"({"layers": [{"name": "Before"}]})");
    ASSERT_EQ(Registered(), 1u);
    resources.files.erase(kListPath);
    if (c.text) resources.Put(kListPath, *c.text);
    resources.unloads.clear();
    lines_.clear();
    // The quiet cases must also log nothing, which is why the collected lines are emptied just
    // before.
    if (c.raises) {
      EXPECT_THROW(MapPlugin::LoadPluginList(std::string(kListPath)), platform::FormatError) << c.what;
    } else {
      EXPECT_NO_THROW(MapPlugin::LoadPluginList(std::string(kListPath))) << c.what;
      EXPECT_TRUE(lines_.empty()) << c.what;
    }
    // In the last case the entry before the bad one is dropped as well: a list is taken whole or
    // not at all.
    EXPECT_EQ(Registered(), 0u) << c.what;
    // The unload is requested even when the file is missing or the reading throws.
    EXPECT_EQ(resources.unloads, std::vector<std::string>{kListPath}) << c.what;
  }
  // An empty or absent path clears the list without asking for a file.
  for (const std::optional<std::string>& path : {std::optional<std::string>(""), std::optional<std::string>()}) {
    LoadList(R"({"layers": [{"name": "Before"}]})");
    resources.loads.clear();
    MapPlugin::LoadPluginList(path);
    EXPECT_EQ(Registered(), 0u);
    EXPECT_TRUE(resources.loads.empty());
  }
}

TEST_F(MapPluginTest, TheModuleConfigurationLoadsTheList) {
  resources.Put(kListPath, kMarkerList);
  // The keys shared by both configurations, so that they differ only in whether a plug-in list is
  // named.
  const std::string required = R"("map_dir": "maps", "config_dir": "maps/config/", "intuitive_zoom_file": "z",
      "navigation_mode": "land", "global_obstacle_mode": "land", "ground_baking_shader": "s",
      "obstacle_material": "m", "brush_folder": "b")";
  resources.Put("maps/with.bytes", "{" + required + R"(, "plugin_list": "maps/plugins.bytes"})");
  resources.Put("maps/without.bytes", "{" + required + "}");
  MapModule::Init(MapConfig::CreateFromFile("maps/with.bytes", &resources, nullptr));
  EXPECT_EQ(Registered(), 4u);
  // The editor's initialisation leaves the list alone; a configuration without a list empties it.
  MapModule::InitEditor(MapConfig::CreateFromFile("maps/without.bytes", &resources, nullptr));
  EXPECT_EQ(Registered(), 4u);
  MapModule::Init(MapConfig::CreateFromFile("maps/without.bytes", &resources, nullptr));
  EXPECT_EQ(Registered(), 0u);
}

TEST_F(MapPluginTest, LayersAreMadeFromTheLoadedModulesByName) {
  LoadList(kMarkerList);
  // One name with a namespace and one without, so both forms of the type name are resolved to a
  // class.
  for (const char* name : {"MarkerLayer", "PlainMarkers"}) {
    const auto layer = MapPlugin::CreatePluginLayer(name);
    ASSERT_NE(layer, nullptr) << name;
    EXPECT_EQ(layer->pluginLayerInfo(), MapPlugin::GetPluginLayerInfo(name));
    // A new layer, not loaded yet.
    EXPECT_EQ(layer->lodCount(), 1);
    EXPECT_EQ(layer->GetCurrentLOD(), 0);
    EXPECT_EQ(layer->gridType(), GridType::Rectangle);
    EXPECT_EQ(layer->layerOffset(), platform::Vector3(0, 0, 0));
    // Id 0 is included because an unbuilt layer itself has id 0 and still must not claim to
    // contain it.
    for (std::int32_t id : {0, 1, -1, 12345}) EXPECT_FALSE(layer->Contains(id));
    EXPECT_EQ(layer->GetLayerData(), nullptr);
    EXPECT_EQ(layer->GetLayerView(), nullptr);
    EXPECT_FALSE(layer->Resize(10, 10, true));
    EXPECT_EQ(layer->gameObject(), nullptr);
    EXPECT_FALSE(layer->active());
    EXPECT_EQ(layer->id(), 0);
  }
  // Cleared so that the check for silence covers the next two calls only.
  lines_.clear();
  // Not registered, or registered with no class of that name: nothing, quietly.
  EXPECT_EQ(MapPlugin::CreatePluginLayer("Unknown"), nullptr);
  EXPECT_EQ(MapPlugin::CreatePluginLayer("Missing"), nullptr);
  EXPECT_TRUE(lines_.empty());
  // A class of another kind is never made.
  EXPECT_EQ(MapPlugin::CreatePluginLayer("Widget"), nullptr);
  EXPECT_TRUE(Logged("Game.Widget, HRX.Logic is not a plug-in layer class (its kind is Game.Widget)"));

  // The proxy is returned as a class description and no object is made. It is null when the entry
  // names no proxy, when no module has that class, or when the layer is not registered.
  const platform::ModuleClassDescription* proxy = MapPlugin::GetPluginProxyLayerType("MarkerLayer");
  ASSERT_NE(proxy, nullptr);
  EXPECT_STREQ(proxy->name, "Game.MarkerProxy");
  EXPECT_EQ(MapPlugin::GetPluginProxyLayerType("PlainMarkers"), nullptr);  // no proxy named
  EXPECT_EQ(MapPlugin::GetPluginProxyLayerType("Missing"), nullptr);
  EXPECT_EQ(MapPlugin::GetPluginProxyLayerType("Unknown"), nullptr);
}

TEST_F(MapPluginTest, NamedLayersLoadWithTheMapAndGoWithIt) {
  LoadList(kMarkerList);
  resources.Put("maps/small/markers.bytes", kMarkers);
  // The usable layer stands between an unregistered name and one without a class, so neither of
  // them may stop the load or the layers after it.
  Map* map = LoadSmallMap({"Unknown", "MarkerLayer", "Missing"});
  ASSERT_NE(map, nullptr);

  MapLayerBase* layer = map->GetMapLayer("MarkerLayer");
  ASSERT_NE(layer, nullptr);
  // The layer is reachable by name and by id, and both ways lead to the same object.
  EXPECT_EQ(map->GetMapLayerByID(layer->id()), layer);
  EXPECT_LT(layer->id(), 0);  // a run-time id
  platform::SceneObject* root = layer->gameObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "MarkerLayer");
  EXPECT_EQ(root->Transform().Parent(), &map->view()->root()->Transform());
  EXPECT_TRUE(layer->active());
  layer->set_active(false);
  EXPECT_FALSE(layer->active());
  layer->set_active(true);

  ASSERT_EQ(root->Transform().ChildCount(), 2u);
  EXPECT_EQ(root->Transform().GetChild(0).Owner().Name(), "Harbour");
  // The two numbers of a marker line become x and z, with height 0, under the layer's root object.
  EXPECT_EQ(root->Transform().GetChild(0).LocalPosition(), platform::Vector3(100, 0, 50));
  // The label keeps its inner blank and loses those at the end of the line.
  EXPECT_EQ(root->Transform().GetChild(1).Owner().Name(), "Old Mill");
  EXPECT_EQ(root->Transform().GetChild(1).LocalPosition(), platform::Vector3(420.5f, 0, 300));
  // 900 x 540 metres in 180-metre tiles.
  EXPECT_EQ(layer->GetTotalWidth(), 900);
  EXPECT_EQ(layer->GetTotalHeight(), 540);
  EXPECT_EQ(layer->lodCount(), 2);
  EXPECT_NE(std::ranges::find(resources.unloads, "maps/small/markers.bytes"), resources.unloads.end());

  // A layer that was never built (id 0) takes no other layer with it when it unloads.
  const int count = map->GetMapLayerCount();
  const auto unbuilt = MapPlugin::CreatePluginLayer("MarkerLayer");
  unbuilt->Unload();
  EXPECT_EQ(map->GetMapLayerCount(), count);

  // The handle turns false once the object is destroyed, whereas the raw pointer could not be
  // tested after the unload.
  const platform::Handle<platform::SceneObject> rootHandle(root);
  MapManager::UnloadMap("small");
  EXPECT_FALSE(rootHandle);
}

TEST_F(MapPluginTest, TheSampleWorldLoadsTheSampleMarkers) {
  InitCameras();
  PutSampleWorld();
  resources.Put("maps/plugins.bytes", hrx::test::ReadSample("plugins.json"));
  resources.Put("maps/sample_world/markers.bytes", hrx::test::ReadSample("sample_world/markers.txt"));
  // Init reads the plug-in list named by the configuration, so the list has to be in the resources
  // before it, and the map can only be loaded after it.
  MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &resources, nullptr));
  Map* map = MapManager::LoadMap();
  ASSERT_NE(map, nullptr);
  MapLayerBase* markers = map->GetMapLayer("MarkerLayer");
  ASSERT_NE(markers, nullptr);
  ASSERT_EQ(markers->gameObject()->Transform().ChildCount(), 5u);
  EXPECT_EQ(markers->gameObject()->Transform().GetChild(1).Owner().Name(), "Junction");
  EXPECT_EQ(markers->GetTotalWidth(), 3600);
}

// First a map that names no layer although the list offers some, then one whose layer throws while
// loading.
TEST_F(MapPluginTest, AMapWithoutPluginLayersOrWithAFailingOneKeepsNoneOfThem) {
  LoadList(kMarkerList);
  Map* plain = LoadSmallMap({});
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetMapLayer("MarkerLayer"), nullptr);
  MapManager::UnloadAllMaps();

  // A damaged marker file fails the layer's load: the map does not stay half-loaded.
  resources.Put("maps/small/markers.bytes", "100 fifty Harbour\n");
  // The second field has to be a number. The error passes through the map's loading to the caller,
  // and the map is then neither registered nor current.
  EXPECT_THROW(LoadSmallMap({"MarkerLayer"}), platform::FormatError);
  EXPECT_EQ(MapManager::FindMap("small"), nullptr);
  EXPECT_EQ(Map::currentMap(), nullptr);
}

TEST_F(MapPluginTest, TheLevelOfDetailFollowsTheZoomAndHidesTheMarkers) {
  LoadList(kMarkerList);
  resources.Put("maps/small/markers.bytes", kMarkers);
  Map* map = LoadSmallMap({"MarkerLayer"});
  ASSERT_NE(map, nullptr);
  MapLayerBase* layer = map->GetMapLayer("MarkerLayer");
  ASSERT_NE(layer, nullptr);
  platform::SceneObject& harbour = layer->gameObject()->Transform().GetChild(0).Owner();

  // One viewport update: the zoom given, whether the call must report a change, and the level
  // expected afterwards.
  struct Step {
    float zoom;
    bool changed;
    int lod;
  };
  // The far level begins at zoom 2 and hides the markers.
  const Step steps[] = {{0.5f, false, 0}, {2.5f, true, 1}, {3, false, 1}, {1.9f, true, 0}, {0, false, 0}};
  for (const Step& step : steps) {
    EXPECT_EQ(layer->UpdateViewport({0, 0, 100, 100}, step.zoom), step.changed) << step.zoom;
    EXPECT_EQ(layer->GetCurrentLOD(), step.lod) << step.zoom;
    EXPECT_EQ(harbour.ActiveSelf(), step.lod == 0) << step.zoom;
  }

  // Without a level table nothing changes.
  auto* plugin = static_cast<MapPluginLayerBase*>(layer);
  // The level is 0 at this point. Zoom 5 would have switched to the far level with the table in
  // place.
  plugin->set_lodConfig(nullptr);
  EXPECT_EQ(plugin->lodCount(), 0);
  EXPECT_FALSE(layer->UpdateViewport({0, 0, 100, 100}, 5));
  EXPECT_EQ(layer->GetCurrentLOD(), 0);
}

TEST_F(MapPluginTest, GameAndEditorDataAreSavedAndLoadedFromTheirFiles) {
  LoadList(kMarkerList);
  resources.Put("maps/small/markers.bytes", kMarkers);
  Map* map = LoadSmallMap({"MarkerLayer"});
  ASSERT_NE(map, nullptr);
  auto* layer = static_cast<MapPluginLayerBase*>(map->GetMapLayer("MarkerLayer"));
  ASSERT_NE(layer, nullptr);

  const fs::path runtime = DataFolder() / "runtime";
  const fs::path editor = DataFolder() / "editor";
  fs::create_directories(runtime);
  fs::create_directories(editor);
  layer->SaveGameData(runtime.string());
  // The file is written anew from the markers: the heading is there, the empty line and the
  // surrounding blanks are gone, and 420.5 keeps its fraction.
  EXPECT_EQ(platform::ReadFileText(runtime / "markers.bytes"), "# x z label\n100 50 Harbour\n420.5 300 Old Mill\n");

  // The editor's file round-trips into a fresh layer; a folder without it loads nothing.
  const auto fresh = MapPlugin::CreatePluginLayer("MarkerLayer");
  ASSERT_NE(fresh, nullptr);
  // An absent file is reported by the return value and is no error, unlike a damaged one further
  // down.
  EXPECT_FALSE(fresh->LoadEditorData(editor.string()));
  layer->SaveEditorData(editor.string());
  ASSERT_TRUE(fresh->LoadEditorData(editor.string()));
  fresh->SaveGameData(editor.string());
  // The new layer got its markers from the editor file alone, so equal game files show that
  // nothing was lost on the way.
  EXPECT_EQ(platform::ReadFileText(editor / "markers.bytes"), platform::ReadFileText(runtime / "markers.bytes"));

  // Unloaded by the game through its map: the map held the last reference.
  const platform::Handle<platform::SceneObject> root(layer->gameObject());
  // The map owned this layer, so the pointer dangles after the call; the checks below use the map
  // and the handle taken before.
  layer->Unload();
  EXPECT_EQ(map->GetMapLayer("MarkerLayer"), nullptr);
  EXPECT_FALSE(root);

  ASSERT_TRUE(platform::WriteFileAtomic(editor / "markers.txt", std::string_view("1 2 ok\n3\n")));
  try {
    fresh->LoadEditorData(editor.string());
    ADD_FAILURE() << "a line without z and label was read";
  } catch (const platform::FormatError& e) {
    // Lines are counted from one: the first is complete and the second has only x.
    EXPECT_STREQ(e.what(), "marker line 2 is not \"x z label\"");
  }

  // Save file names from the list never lead out of the folder they are joined to.
  LoadList(R"({"layers": [{"namespace": "Game", "name": "MarkerLayer", "runtime save file name": "../escape.bytes",
                           "editor save file name": ".."}]})");
  // Made after the new list was loaded, because a layer keeps the description it was created with.
  const auto escaping = MapPlugin::CreatePluginLayer("MarkerLayer");
  ASSERT_NE(escaping, nullptr);
  // Joined to the runtime folder, this name would lead to escape.bytes in the data folder above
  // it, so that is where the next check looks.
  EXPECT_THROW(escaping->SaveGameData(runtime.string()), platform::FormatError);
  EXPECT_FALSE(fs::exists(DataFolder() / "escape.bytes"));
  EXPECT_THROW(escaping->SaveEditorData(editor.string()), platform::FormatError);
  // Loading refuses the name with an exception instead of returning false as for an absent file.
  EXPECT_THROW(escaping->LoadEditorData(editor.string()), platform::FormatError);
}

}  // namespace
