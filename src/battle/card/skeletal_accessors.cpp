/*
 * Reads and writes components whose C++ types this code does not link to, by way of the reflection
 * registry. Each accessor class has one run-local Resolved record, filled from its type name at
 * first use, and its static methods go through the PackageProperty entries in it. A lookup that
 * fails leaves a null in the record, and the null checks in PackageProperty turn that into an
 * empty value or a skipped write, so callers need no check of their own.
 */
#include "battle/card/skeletal_accessors.h"

#include "platform/core/run_local.h"

namespace War::Battle {
namespace {

// The package's types and properties as found at their first use in the run.
struct Resolved {
  // Null when the registry has no such type; the properties below are then null too.
  const platform::TypeInfo* type = nullptr;
  PackageProperty sharedMaterial;
  PackageProperty sortingOrder;
  PackageProperty sortingLayerID;
  PackageProperty color;
  PackageProperty combined;
};

// Accepts a null type, so Resolve can look up its properties without first checking that the type
// was found.
PackageProperty Find(const platform::TypeInfo* type, std::string_view name) {
  return {type ? type->FindField(name) : nullptr};
}

// Looks up the same five names for either component type; a name the type does not have simply
// stays null.
Resolved Resolve(std::string_view typeName) {
  Resolved r;
  r.type = platform::TypeRegistry::Find(typeName);
  r.sharedMaterial = Find(r.type, "sharedMaterial");
  r.sortingOrder = Find(r.type, "sortingOrder");
  r.sortingLayerID = Find(r.type, "sortingLayerID");
  r.color = Find(r.type, "color");
  r.combined = Find(r.type, "combined");
  return r;
}

// The registry is searched by name once for each type and the result kept, so later accesses cost
// a pointer read instead of string lookups.
platform::RunLocal<Resolved> g_spriteMesh([] { return Resolve(SpriteMeshAccessor::kTypeName); });
platform::RunLocal<Resolved> g_combiner([] { return Resolve(MeshCombinerAccessor::kTypeName); });

// Compares type identity, so a component of a derived type does not match. While the type is
// unresolved nothing matches.
bool IsExactly(const platform::Component& obj, const platform::TypeInfo* type) {
  return type && &obj.GetType() == type;
}

// Accepts a number held as an integer or as a double, since the property's declared type is not
// known here. A double loses its fraction towards zero: 2.9 reads as 2 and -2.9 as -2. A missing
// property or a value of another kind reads as 0, which a caller cannot tell from a stored 0.
int ReadInt(const PackageProperty& p, const platform::Component& obj) {
  if (!p) return 0;
  const platform::Value v = p.Get(obj);
  if (v.Is<std::int64_t>()) return static_cast<int>(v.As<std::int64_t>());
  if (v.Is<double>()) return static_cast<int>(v.As<double>());
  return 0;
}

}  // namespace

// A property counts as present only with both a getter and a setter, so one that can be read but
// not written also gives an empty value here.
platform::Value PackageProperty::Get(const platform::Component& obj) const {
  if (!*this) return {};
  return field->get(static_cast<const platform::Object*>(&obj));
}

void PackageProperty::Set(platform::Component& obj, const platform::Value& value) const {
  if (*this) field->set(static_cast<platform::Object*>(&obj), value);
}

const platform::TypeInfo* SpriteMeshAccessor::type() { return g_spriteMesh->type; }
const PackageProperty& SpriteMeshAccessor::sharedMaterial_pi() { return g_spriteMesh->sharedMaterial; }
const PackageProperty& SpriteMeshAccessor::sortingOrder_pi() { return g_spriteMesh->sortingOrder; }
const PackageProperty& SpriteMeshAccessor::sortingLayerID_pi() { return g_spriteMesh->sortingLayerID; }
const PackageProperty& SpriteMeshAccessor::color_pi() { return g_spriteMesh->color; }
const PackageProperty& SpriteMeshAccessor::combined_pi() { return g_spriteMesh->combined; }

bool SpriteMeshAccessor::Is(const platform::Component& obj) { return IsExactly(obj, type()); }

platform::Material* SpriteMeshAccessor::GetSharedMaterial(const platform::Component& obj) {
  const PackageProperty& p = sharedMaterial_pi();
  if (!p) return nullptr;
  const platform::Value v = p.Get(obj);
  // The property carries an object's id, not a pointer. An empty value from a failed read stops
  // here as well.
  if (!v.Is<platform::ObjectId>()) return nullptr;
  // The cast also gives null when the id resolves to nothing or to an object that is not a
  // material.
  return dynamic_cast<platform::Material*>(platform::Object::Resolve(v.As<platform::ObjectId>()));
}

void SpriteMeshAccessor::SetSharedMaterial(platform::Component& obj, platform::Material* mat) {
  // A null material is written as a default-constructed id, so the property still receives a value
  // of the kind GetSharedMaterial expects.
  sharedMaterial_pi().Set(obj, mat ? platform::Value(mat->Id()) : platform::Value(platform::ObjectId{}));
}

int SpriteMeshAccessor::GetSortingOrder(const platform::Component& obj) { return ReadInt(sortingOrder_pi(), obj); }

void SpriteMeshAccessor::SetSortingOrder(platform::Component& obj, int order) {
  sortingOrder_pi().Set(obj, platform::Value(order));
}

void SpriteMeshAccessor::SetSortingLayerID(platform::Component& obj, int layerID) {
  sortingLayerID_pi().Set(obj, platform::Value(layerID));
}

platform::Color SpriteMeshAccessor::GetColor(const platform::Component& obj) {
  const PackageProperty& p = color_pi();
  if (!p) return platform::Color::White();
  const platform::Value v = p.Get(obj);
  return v.Is<platform::Color>() ? v.As<platform::Color>() : platform::Color::White();
}

void SpriteMeshAccessor::SetColor(platform::Component& obj, platform::Color color) {
  color_pi().Set(obj, platform::Value(color));
}

bool SpriteMeshAccessor::GetCombined(const platform::Component& obj) {
  const PackageProperty& p = combined_pi();
  if (!p) return false;
  const platform::Value v = p.Get(obj);
  // The kind is checked before the value is taken, so a property that is not a bool counts as not
  // combined.
  return v.Is<bool>() && v.As<bool>();
}

const platform::TypeInfo* MeshCombinerAccessor::type() { return g_combiner->type; }
const PackageProperty& MeshCombinerAccessor::sortingOrder_pi() { return g_combiner->sortingOrder; }
const PackageProperty& MeshCombinerAccessor::sortingLayerID_pi() { return g_combiner->sortingLayerID; }

bool MeshCombinerAccessor::Is(const platform::Component& obj) { return IsExactly(obj, type()); }

int MeshCombinerAccessor::GetSortingOrder(const platform::Component& obj) { return ReadInt(sortingOrder_pi(), obj); }

void MeshCombinerAccessor::SetSortingOrder(platform::Component& obj, int order) {
  sortingOrder_pi().Set(obj, platform::Value(order));
}

void MeshCombinerAccessor::SetSortingLayerID(platform::Component& obj, int layerID) {
  sortingLayerID_pi().Set(obj, platform::Value(layerID));
}

}  // namespace War::Battle
