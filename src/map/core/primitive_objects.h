// Simple shapes the map makes for itself, for placeholders and markers: a sphere of diameter 1 centred on its
// object, drawn with the default lit material. Main thread.
#pragma once

#include <string>

namespace platform {
class Mesh;
class SceneObject;
class Transform;
}  // namespace platform

namespace HRX::Map {

// A new mesh of a sphere of radius 0.5 around the origin, with normals and texture coordinates.
platform::Mesh& CreateSphereMesh();
// A new scene object named `name` under `parent` (at the scene root for null) carrying a sphere mesh renderer.
platform::SceneObject& CreateSpherePrimitive(const std::string& name, platform::Transform* parent = nullptr);

}  // namespace HRX::Map
