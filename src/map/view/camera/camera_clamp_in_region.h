// The polygon on the ground that clamps the camera's look-at point, read from a map's "CameraLookAtArea.bytes".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

class CameraClampInRegion {
 public:
  // Reads (int32 skipped, int32 count, count x three float32) through the map resource facade and releases the file;
  // null when it is absent. Data that ends early raises IndexError, a count the file cannot hold FormatError.
  static std::shared_ptr<CameraClampInRegion> Load(const std::string& filePath);

  std::vector<platform::Vector3> polygon;
};

}  // namespace HRX::Map
