// Plug-in layers: map layers whose classes live in the updatable game logic. The map knows them only by name. The
// plug-in list (JSON, named by the module setting "plugin_list") describes each plug-in layer class: the module
// ("assembly"), namespace and class name, the name of a proxy class, display texts and file names. A map's data
// file names the plug-in layers it uses; after the map has loaded, the map manager makes each through
// CreatePluginLayer and has it load its game data.
//
// Classes are found among the loaded logic modules by their qualified name "Namespace.Class, Module" (a module
// describes the classes it can make, module_description.h). The registered list belongs to the run and is rebuilt by
// every LoadPluginList. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "map/core/plugin/map_plugin_layer.h"
#include "platform/modules/module_description.h"

namespace HRX::Map {

// One class of the plug-in list. A key that is present but not a string gives nothing (nullopt).
struct MapPluginLayerInfo {
  std::optional<std::string> assemblyName = platform::kMainModuleName;  // "assembly"
  std::optional<std::string> namespaceName = "";                        // "namespace"
  std::optional<std::string> layerClassName = "";                       // "name"; the key of the list
  std::optional<std::string> proxyLayerClassName = "";                  // "proxy name"
  std::optional<std::string> layerTitle = "";                           // "title", for tools
  std::optional<std::string> layerTooltip = "";                         // "tooltip", for tools
  std::optional<std::string> editorSaveFileName = "";                   // "editor save file name"
  std::optional<std::string> runtimeSaveFileName = "";                  // "runtime save file name"
};

class MapPlugin {
 public:
  // Empties the list, then registers one info per element of the file's "layers" array, in order. A missing path
  // or file, or no "layers" array, leaves the list empty. Text that is not a JSON object, or an element that is not
  // an object, raises FormatError and leaves the list empty. The file is released in every case.
  static void LoadPluginList(const std::optional<std::string>& jsonFilePath);
  // Logs an error and keeps the first when an info of the same class name is registered.
  static void RegisterPluginLayerInfo(std::shared_ptr<MapPluginLayerInfo> info);
  // The first registered info of that class name, or null.
  static std::shared_ptr<MapPluginLayerInfo> GetPluginLayerInfo(std::string_view layerName);
  // A new, not yet loaded instance of the registered class, carrying its info; null when the name is not
  // registered or its class resolves to nothing. A class of another kind is refused with an error line.
  static std::shared_ptr<MapPluginLayerBase> CreatePluginLayer(std::string_view layerName);
  // The proxy class of the registered layer; null when there is none.
  static const platform::ModuleClassDescription* GetPluginProxyLayerType(std::string_view layerName);
  // "Namespace.Class, Module", or "Class, Module" without a namespace.
  static std::string GetTypeName(const MapPluginLayerInfo& info, std::string_view className);

  static const std::vector<std::shared_ptr<MapPluginLayerInfo>>& mPluginLayerInfos();
};

// The factory a module describes for a plug-in layer class T:
//   {"Game.MarkerLayer", HRX::Map::MapPluginLayerBase::kClassKind, &HRX::Map::CreateMapPluginLayer<Game::MarkerLayer>}
template <typename T>
void* CreateMapPluginLayer() {
  static_assert(std::is_base_of_v<MapPluginLayerBase, T>);
  // Handed over as the base pointer; MapPlugin takes ownership at once.
  return static_cast<MapPluginLayerBase*>(std::make_unique<T>().release());
}

}  // namespace HRX::Map
