// A logic module for the plug-in layer tests, built twice under two module names: the sample logic's marker layer
// (with and without a namespace), a proxy class that is only described, and a class of another kind.
#include "map/core/plugin/map_plugin.h"
#include "platform/modules/module_description.h"
#include "sample/logic/marker_layer.h"

namespace {

void* MakeNothing() { return nullptr; }

using HRX::Map::CreateMapPluginLayer;
using HRX::Map::MapPluginLayerBase;

const platform::ModuleClassDescription kClasses[] = {
    {FIXTURE_NAMESPACE ".MarkerLayer", MapPluginLayerBase::kClassKind, &CreateMapPluginLayer<Game::MarkerLayer>},
    {"PlainMarkers", MapPluginLayerBase::kClassKind, &CreateMapPluginLayer<Game::MarkerLayer>},
    {FIXTURE_NAMESPACE ".MarkerProxy", "Game.Proxy", nullptr},
    {FIXTURE_NAMESPACE ".Widget", "Game.Widget", &MakeNothing},
};

const platform::ModuleDescription kDescription = {
    platform::kModuleAbiVersion, sizeof(platform::ModuleDescription), FIXTURE_NAME, nullptr, 0, nullptr, kClasses, 4};

}  // namespace

extern "C" HRX_MODULE_EXPORT const platform::ModuleDescription* HrxModuleDescription() { return &kDescription; }
