// Look-ups in the current map shared by the model kinds: its model templates by id and its view's pool of reusable
// template instances.
#pragma once

#include <cstdint>

namespace HRX::Map {

class GameObjectPool;
class ModelTemplate;

// The current map's model template under this id; MissingObject when there is no map or no such template.
const ModelTemplate& CurrentMapModelTemplate(std::int32_t modelTemplateID);
// The current map view's pool of reusable template instances; MissingObject when there is none.
GameObjectPool& CurrentMapReusablePool();

}  // namespace HRX::Map
