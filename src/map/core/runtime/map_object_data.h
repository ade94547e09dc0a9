// What the map core reads of an object on an object layer. Object records of the layers implement it.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace HRX::Map {

class IMapObjectData {
 public:
  virtual ~IMapObjectData() = default;
  // 0 when the object has no model template.
  virtual std::int32_t GetModelTemplateID() const = 0;
  virtual platform::Vector3 GetPosition() const = 0;
  virtual platform::Vector3 GetScale() const = 0;
  virtual platform::Quaternion GetRotation() const = 0;
};

}  // namespace HRX::Map
