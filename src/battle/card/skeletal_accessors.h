// The card's reach into the sprite-mesh and mesh-combiner components of the 2D skeletal package, which lives in the
// game logic, outside the client: each component type is found by its full type name the first time it is needed in
// a run, and its properties by name on that type. Reads of a missing type or property give the defaults below and
// writes do nothing, so a card without the package collects and changes only its other parts. Main thread only.
#pragma once

#include <string_view>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"

namespace War::Battle {

// One property of the package's type, found by name.
struct PackageProperty {
  const platform::FieldInfo* field = nullptr;

  platform::Value Get(const platform::Component& obj) const;
  void Set(platform::Component& obj, const platform::Value& value) const;
  explicit operator bool() const { return field && field->get && field->set; }
};

class SpriteMeshAccessor {
 public:
  // The full name under which the game logic registers the sprite-mesh component.
  static constexpr std::string_view kTypeName = "Game::SpriteMesh";

  // Null while the game logic has no such type.
  static const platform::TypeInfo* type();
  static const PackageProperty& sharedMaterial_pi();
  static const PackageProperty& sortingOrder_pi();
  static const PackageProperty& sortingLayerID_pi();
  static const PackageProperty& color_pi();
  static const PackageProperty& combined_pi();

  // True for a component of exactly the package's type.
  static bool Is(const platform::Component& obj);

  // The shared material when the property holds one, else null.
  static platform::Material* GetSharedMaterial(const platform::Component& obj);
  static void SetSharedMaterial(platform::Component& obj, platform::Material* mat);
  static int GetSortingOrder(const platform::Component& obj);
  static void SetSortingOrder(platform::Component& obj, int order);
  static void SetSortingLayerID(platform::Component& obj, int layerID);
  // White when the colour cannot be read.
  static platform::Color GetColor(const platform::Component& obj);
  static void SetColor(platform::Component& obj, platform::Color color);
  // True when a combiner draws the sprite mesh.
  static bool GetCombined(const platform::Component& obj);
};

class MeshCombinerAccessor {
 public:
  static constexpr std::string_view kTypeName = "Game::MeshCombiner";

  static const platform::TypeInfo* type();
  static const PackageProperty& sortingOrder_pi();
  static const PackageProperty& sortingLayerID_pi();

  static bool Is(const platform::Component& obj);

  static int GetSortingOrder(const platform::Component& obj);
  static void SetSortingOrder(platform::Component& obj, int order);
  static void SetSortingLayerID(platform::Component& obj, int layerID);
};

}  // namespace War::Battle
