/*
 * Keeps the markers in mMarkers and carries them between text, scene and disk. LoadGameData sends
 * the file's bytes through Parse into the list, Build turns the list into scene objects, and the
 * map then receives the layer. After that UpdateViewport only switches those objects on and off,
 * and a tap leaves through the shared MarkerClicked event. The save methods write the list back
 * with Serialize; LoadEditorData replaces the list without touching objects already built.
 */
#include "sample/logic/marker_layer.h"

#include <cmath>
#include <filesystem>

#include "map/core/map_resource_mgr.h"
#include "map/core/plugin/map_plugin.h"
#include "map/core/runtime/map.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace Game {

namespace {

// Takes blanks off both ends, including the '\r' that a file with Windows line ends leaves before
// each '\n'.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The next word of the text, which loses it and the blanks after it.
std::string_view NextWord(std::string_view& text) {
  // The text must start at a word, since a leading blank would give an empty one. Parse trims the
  // line first, and the trim below keeps this true for the next call.
  const auto end = text.find_first_of(" \t");
  const std::string_view word = text.substr(0, end);
  text = Trim(end == std::string_view::npos ? std::string_view() : text.substr(end));
  return word;
}

}  // namespace

std::vector<MarkerLayer::Marker> MarkerLayer::Parse(std::string_view text) {
  std::vector<Marker> markers;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and '#' lines count too, so the number in an error is the line's place in the file.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const auto x = platform::ParseFloat(NextWord(line));
    const auto z = platform::ParseFloat(NextWord(line));
    // Both numbers are gone from the line by now and the rest is the label, inner blanks kept: "10
    // 20 North gate" gives 10, 20 and "North gate", while "10 20" leaves nothing and raises.
    if (!x || !z || !std::isfinite(*x) || !std::isfinite(*z) || line.empty()) {
      throw platform::FormatError("marker line " + std::to_string(lineNumber) + " is not \"x z label\"");
    }
    markers.push_back({*x, *z, std::string(line)});
  }
  return markers;
}

std::string MarkerLayer::Serialize(const std::vector<Marker>& markers) {
  std::string text = "# x z label\n";
  for (const Marker& m : markers) {
    text += platform::FormatFloat(m.x) + " " + platform::FormatFloat(m.z) + " " + m.label + "\n";
  }
  return text;
}

// Empty when the layer has no plug-in info or the info names no file; callers take that as nothing
// to load or save.
std::string MarkerLayer::FileName(bool editor) const {
  if (!mPluginLayerInfo) return {};
  std::string name = (editor ? mPluginLayerInfo->editorSaveFileName : mPluginLayerInfo->runtimeSaveFileName).value_or("");
  // The name comes with the content: it may only name a file in the folder it is joined to.
  if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
    throw platform::FormatError("the marker layer's save file name \"" + name + "\" is not a plain file name");
  }
  return name;
}

void MarkerLayer::LoadGameData() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map) throw platform::MissingObject("the marker layer loads with a map");
  const std::string file = FileName(false);
  if (!file.empty()) {
    const std::string path = map->dataFolder() + "/" + file;
    const auto bytes = HRX::Map::MapModuleResourceMgr::LoadTextBytes(path);
    HRX::Map::MapModuleResourceMgr::UnloadText(path);
    // Parse finishes before the assignment, so a bad line raises with mMarkers as it was. Without
    // bytes the layer is still built and added.
    if (bytes) mMarkers = Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
  // Rounded up so that a last, partly covered tile counts: a map 1000 wide gives 1000 / 180 = 5.6,
  // hence 6 columns.
  mColumns = static_cast<std::int32_t>(std::ceil(map->mapWidth() / kTileSize));
  mRows = static_cast<std::int32_t>(std::ceil(map->mapHeight() / kTileSize));
  set_lodConfig(std::make_unique<HRX::Map::MapLayerLODConfig>(std::vector<HRX::Map::MapLayerLODConfig::LOD>{
      {"near", 0, 0, false, 100, false, HRX::Map::MapLayerLODConfigFlag::None, 0},
      {"far", kHideZoom, 0, true, 200, false, HRX::Map::MapLayerLODConfigFlag::None, 0}}));
  Build();
  map->AddMapLayer(shared_from_this());
}

void MarkerLayer::Build() {
  CreateGameObject(mPluginLayerInfo && mPluginLayerInfo->layerClassName ? *mPluginLayerInfo->layerClassName
                                                                        : std::string("MarkerLayer"));
  platform::Transform& root = mGameObject.Get()->Transform();
  for (const Marker& marker : mMarkers) {
    platform::SceneObject& object = platform::SceneObject::Create(marker.label, &root);
    object.Transform().SetLocalPosition({marker.x, 0, marker.z});
    // Without a template the marker still gets its place, collider and listener, so it can be
    // tapped though it has no model.
    if (platform::SceneObject* body = HRX::Map::MapModuleResourceMgr::LoadGameObject(std::string(kTemplatePath))) {
      body->Transform().SetParent(&object.Transform(), false);
    }
    auto& box = object.AddComponent<platform::BoxCollider>();
    box.center = kTapBoxCentre;
    box.size = kTapBoxSize;
    // The handler owns a copy of the label, because mMarkers may be replaced while the object
    // lives.
    const std::string label = marker.label;
    HRX::EventTriggerListener::Get(object).onClick().Add(
        [label](platform::SceneObject*, platform::PointerEventData&) { MarkerClicked().Invoke(label); });
  }
}

platform::Event<const std::string&>& MarkerLayer::MarkerClicked() {
  static platform::RunLocal<platform::Event<const std::string&>> clicked;
  return *clicked;
}

bool MarkerLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  // When UpdateLODStatus reports false, visibility stays as it is. mCurrentLOD is read only after
  // that call, and with no config or no level the markers are shown.
  if (!UpdateLODStatus(newCameraZoom)) return false;
  const HRX::Map::MapLayerLODConfig::LOD* level = lodConfig() ? lodConfig()->GetLOD(mCurrentLOD) : nullptr;
  ShowMarkers(!level || !level->hideObject);
  return true;
}

void MarkerLayer::ShowMarkers(bool show) {
  platform::SceneObject* root = mGameObject.Get();
  if (!root) return;
  for (platform::Transform* child : root->Transform().Children()) child->Owner().SetActive(show);
}

void MarkerLayer::OnDestroy() {
  if (platform::SceneObject* root = mGameObject.Get()) platform::SceneObject::Destroy(root);
  // The cleared handle makes a second call, or a later ShowMarkers, do nothing.
  mGameObject = {};
}

void MarkerLayer::SaveGameData(const std::string& mapRuntimDataFolder) {
  const std::string file = FileName(false);
  if (file.empty()) return;
  if (!platform::WriteFileAtomic(std::filesystem::path(mapRuntimDataFolder) / file, Serialize(mMarkers))) {
    throw platform::Error("the markers cannot be written to " + mapRuntimDataFolder);
  }
}

void MarkerLayer::SaveEditorData(const std::string& mapEditorDataFolder) {
  const std::string file = FileName(true);
  if (file.empty()) return;
  if (!platform::WriteFileAtomic(std::filesystem::path(mapEditorDataFolder) / file, Serialize(mMarkers))) {
    throw platform::Error("the markers cannot be written to " + mapEditorDataFolder);
  }
}

// False leaves mMarkers unchanged; a file that can be read but is malformed raises from Parse
// instead.
bool MarkerLayer::LoadEditorData(const std::string& mapEditorDataFolder) {
  const std::string file = FileName(true);
  if (file.empty()) return false;
  const auto text = platform::ReadFileText(std::filesystem::path(mapEditorDataFolder) / file);
  if (!text) return false;
  mMarkers = Parse(*text);
  return true;
}

}  // namespace Game
