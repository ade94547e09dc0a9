/*
 * Keeps the registry of plug-in layer classes and makes layers from it by name. Loading a list
 * parses the JSON, turns each entry into an info and registers it under its class name. Creating a
 * layer looks up that info, builds the qualified class name, finds the class among the modules and
 * calls its factory. A list must therefore be loaded, or infos registered by hand, before a name
 * can be resolved.
 */
#include "map/core/plugin/map_plugin.h"

#include <nlohmann/json.hpp>

#include "map/core/json_helper.h"
#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/modules/modules.h"

namespace HRX::Map {

namespace {

using Json = nlohmann::ordered_json;
using D = MapCoreDef;
using H = JsonHelper;

struct PluginState {
  std::vector<std::shared_ptr<MapPluginLayerInfo>> infos;
};

platform::RunLocal<PluginState> gPlugins;

// A missing key takes the default given as the last argument, so an entry without an assembly
// refers to the main module. The path serves only the error text.
std::shared_ptr<MapPluginLayerInfo> ReadInfo(const Json& entry, const std::string& path) {
  if (!entry.is_object()) throw platform::FormatError("the plug-in list " + path + " holds a layer that is no object");
  auto info = std::make_shared<MapPluginLayerInfo>();
  info->assemblyName = H::ReadString(entry, D::MAP_PLUGIN_LAYER_ASSEMBLY, platform::kMainModuleName);
  info->namespaceName = H::ReadString(entry, D::MAP_PLUGIN_LAYER_NAMESPACE, "");
  info->layerClassName = H::ReadString(entry, D::MAP_PLUGIN_LAYER_NAME, "");
  info->proxyLayerClassName = H::ReadString(entry, D::MAP_PLUGIN_PROXY_LAYER_NAME, "");
  info->layerTitle = H::ReadString(entry, D::MAP_PLUGIN_LAYER_TITLE, "");
  info->layerTooltip = H::ReadString(entry, D::MAP_PLUGIN_LAYER_TOOLTIP, "");
  info->editorSaveFileName = H::ReadString(entry, D::MAP_PLUGIN_LAYER_EDITOR_SAVE_FILE_NAME, "");
  info->runtimeSaveFileName = H::ReadString(entry, D::MAP_PLUGIN_LAYER_RUNTIME_SAVE_FILE_NAME, "");
  return info;
}

// The class of that name for the info; null when it resolves to nothing.
const platform::ModuleClassDescription* FindClass(const MapPluginLayerInfo& info,
                                                  const std::optional<std::string>& className) {
  // A layer without a proxy has an empty name here and ends as null, without a search through the
  // modules.
  if (!className || className->empty()) return nullptr;
  return platform::Modules::FindClass(MapPlugin::GetTypeName(info, *className));
}

}  // namespace

void MapPlugin::LoadPluginList(const std::optional<std::string>& jsonFilePath) {
  // Cleared before anything can fail or return early, so no entry of an earlier list outlives a
  // new load.
  gPlugins->infos.clear();
  if (!jsonFilePath || jsonFilePath->empty()) return;
  const std::string& path = *jsonFilePath;
  // The destructor unloads the text on each way out, including the exceptions thrown below. It
  // keeps only a reference to the path, which belongs to the caller and outlives this call.
  struct Release {
    const std::string& path;
    ~Release() { MapModuleResourceMgr::UnloadText(path); }
  } release{path};
  const std::optional<platform::Bytes> bytes = MapModuleResourceMgr::LoadTextBytes(path);
  if (!bytes) return;
  // With exceptions switched off, broken text yields a discarded value, which the next check turns
  // into a FormatError that names the file.
  const Json root = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    throw platform::FormatError("the plug-in list " + path + " is not a JSON object");
  }
  const auto layers = root.find(D::MAP_PLUGIN_LAYERS);
  if (layers == root.end() || !layers->is_array()) return;
  // Read whole before anything is registered, so a damaged list registers nothing.
  std::vector<std::shared_ptr<MapPluginLayerInfo>> infos;
  for (const Json& entry : *layers) infos.push_back(ReadInfo(entry, path));
  // Goes through the normal registration, so duplicates inside one file are handled as well:
  // entries A, B, A leave A and B and log one error.
  for (auto& info : infos) RegisterPluginLayerInfo(std::move(info));
}

void MapPlugin::RegisterPluginLayerInfo(std::shared_ptr<MapPluginLayerInfo> info) {
  if (!info) return;
  auto& infos = gPlugins->infos;
  for (const auto& known : infos) {
    // The optionals are compared whole: two infos that both lack a class name count as duplicates,
    // while a lacking name and an empty one differ.
    if (known->layerClassName == info->layerClassName) {
      platform::Console::Error(info->layerClassName.value_or("") + " has already been registered!");
      return;
    }
  }
  infos.push_back(std::move(info));
}

std::shared_ptr<MapPluginLayerInfo> MapPlugin::GetPluginLayerInfo(std::string_view layerName) {
  // Without a registry for this run the answer is simply null, and the list is not touched.
  if (!gPlugins.Exists()) return nullptr;
  for (const auto& info : gPlugins->infos) {
    if (info->layerClassName && *info->layerClassName == layerName) return info;
  }
  return nullptr;
}

// Namespace "Game", class "MarkerLayer" and module "Logic" give "Game.MarkerLayer, Logic"; with an
// empty namespace the result is "MarkerLayer, Logic".
std::string MapPlugin::GetTypeName(const MapPluginLayerInfo& info, std::string_view className) {
  const std::string assembly = info.assemblyName.value_or("");
  const std::string space = info.namespaceName.value_or("");
  if (space.empty()) return std::string(className) + ", " + assembly;
  return space + "." + std::string(className) + ", " + assembly;
}

std::shared_ptr<MapPluginLayerBase> MapPlugin::CreatePluginLayer(std::string_view layerName) {
  std::shared_ptr<MapPluginLayerInfo> info = GetPluginLayerInfo(layerName);
  if (!info) return nullptr;
  const platform::ModuleClassDescription* type = FindClass(*info, std::string(layerName));
  if (!type || !type->create) return nullptr;
  // The factory returns an untyped pointer, so the kind is the only evidence that the cast below
  // fits and must be checked before anything is made. It is compared as text, because a module may
  // hold its own copy of the constant at another address.
  if (std::string_view(type->kind) != MapPluginLayerBase::kClassKind) {
    platform::Console::Error(GetTypeName(*info, layerName) + " is not a plug-in layer class (its kind is " +
                             type->kind + ")");
    return nullptr;
  }
  void* made = type->create();
  if (!made) return nullptr;
  // The cast is right only because CreateMapPluginLayer converts to the base pointer before giving
  // up the type. Taking ownership at once also frees the layer if a later step throws.
  std::shared_ptr<MapPluginLayerBase> layer(static_cast<MapPluginLayerBase*>(made));
  layer->set_pluginLayerInfo(std::move(info));
  return layer;
}

const platform::ModuleClassDescription* MapPlugin::GetPluginProxyLayerType(std::string_view layerName) {
  std::shared_ptr<MapPluginLayerInfo> info = GetPluginLayerInfo(layerName);
  // Returns only the description. No proxy is made, and its kind is not checked here.
  return info ? FindClass(*info, info->proxyLayerClassName) : nullptr;
}

// This is the live list, so a later load or registration changes it and can invalidate iterators.
const std::vector<std::shared_ptr<MapPluginLayerInfo>>& MapPlugin::mPluginLayerInfos() { return gPlugins->infos; }

}  // namespace HRX::Map
