/*
 * Rebuilds nested template instances under a scene object from stored image records.
 * PrefabImage::Restore creates each instance, places it by a path of child indices, and then
 * applies its list of changes in order. For each change a reader is chosen from the target's type,
 * and the reader parses the JSON text into a record and writes it to the target. Type names and
 * reader objects are cached in a registry for the run. The ValueTraits functions at the end turn
 * the image records into engine values and back and remap the object references in them.
 */
#include "minigames/base/prefab_image.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/assets/template.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"

namespace Tiny::Rush {

namespace {

using nlohmann::json;
using platform::Vector2;
using platform::Vector3;

// ---- reading the records ----

const json* Member(const json& object, const char* key) {
  // A JSON null counts as a missing key, so both leave the caller's default in place.
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}
float Number(const json& value, const char* what) {
  if (!value.is_number()) throw platform::FormatError(std::string(what) + " is not a number");
  return value.get<float>();
}
// All Read overloads share one contract: a missing or null key leaves `out` untouched, and a value
// of the wrong kind throws a FormatError naming the key.
void Read(const json& object, const char* key, float& out) {
  if (const json* v = Member(object, key)) out = Number(*v, key);
}
// Components are optional one by one: {"x":2} sets x and leaves y at its earlier value.
void Read(const json& object, const char* key, Vector2& out) {
  const json* v = Member(object, key);
  if (!v) return;
  if (!v->is_object()) throw platform::FormatError(std::string(key) + " is not a vector");
  Read(*v, "x", out.x);
  Read(*v, "y", out.y);
}
void Read(const json& object, const char* key, Vector3& out) {
  const json* v = Member(object, key);
  if (!v) return;
  if (!v->is_object()) throw platform::FormatError(std::string(key) + " is not a vector");
  Read(*v, "x", out.x);
  Read(*v, "y", out.y);
  Read(*v, "z", out.z);
}
void Read(const json& object, const char* key, std::string& out) {
  const json* v = Member(object, key);
  if (!v) return;
  if (!v->is_string()) throw platform::FormatError(std::string(key) + " is not a text");
  out = v->get<std::string>();
}
void Read(const json& object, const char* key, bool& out) {
  const json* v = Member(object, key);
  if (!v) return;
  if (!v->is_boolean()) throw platform::FormatError(std::string(key) + " is not a bool");
  out = v->get<bool>();
}
void Read(const json& object, const char* key, std::int32_t& out) {
  const json* v = Member(object, key);
  if (!v) return;
  // A number written with a fraction part, such as 3.0, is a floating value to the JSON library
  // and is refused here.
  if (!v->is_number_integer()) throw platform::FormatError(std::string(key) + " is not an integer");
  // Read as 64 bits first so the range can be tested: 2147483648 throws instead of wrapping to a
  // negative number.
  const auto wide = v->get<std::int64_t>();
  if (wide < INT32_MIN || wide > INT32_MAX) throw platform::FormatError(std::string(key) + " is out of range");
  out = static_cast<std::int32_t>(wide);
}
void Read(const json& object, const char* key, std::vector<std::int32_t>& out) {
  const json* v = Member(object, key);
  if (!v) return;
  if (!v->is_array()) throw platform::FormatError(std::string(key) + " is not a list");
  // Cleared only once the value is known to be a list, so a missing key keeps the old content
  // while [] empties it.
  out.clear();
  for (const json& e : *v) {
    if (!e.is_number_integer()) throw platform::FormatError(std::string(key) + " holds a non-integer");
    const auto wide = e.get<std::int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) throw platform::FormatError(std::string(key) + " is out of range");
    out.push_back(static_cast<std::int32_t>(wide));
  }
}

void ReadRecord(const json& o, Address& a) {
  // Keeps "no path" apart from "empty path": without the key, sibling stays nullopt; with [] it
  // holds an empty list. GetChildBySibling ends at the root for both, but RestoreOne sets a
  // sibling index only for a list with entries.
  if (Member(o, "sibling")) {
    a.sibling.emplace();
    Read(o, "sibling", *a.sibling);
  }
  Read(o, "type", a.type);
}
// Fields absent from the JSON keep the record's own defaults, and the reader writes those to the
// target too. Leaving a key out therefore does not preserve the target's current value.
void ReadRecord(const json& o, TransformInfo& r) {
  Read(o, "localPos", r.localPos);
  Read(o, "localScale", r.localScale);
  Read(o, "localRot", r.localRot);
}
void ReadRecord(const json& o, RectTransformInfo& r) {
  Read(o, "pivot", r.pivot);
  Read(o, "offsetMin", r.offsetMin);
  Read(o, "offsetMax", r.offsetMax);
  Read(o, "anchorMin", r.anchorMin);
  Read(o, "anchorMax", r.anchorMax);
  Read(o, "anchor3D", r.anchor3D);
  Read(o, "localScale", r.localScale);
  Read(o, "localRot", r.localRot);
}
void ReadRecord(const json& o, GameObjectInfo& r) {
  Read(o, "name", r.name);
  Read(o, "tag", r.tag);
  Read(o, "layer", r.layer);
  Read(o, "activeSelf", r.activeSelf);
}
void ReadRecord(const json& o, DefaultInfo& r) { Read(o, "enabled", r.enabled); }
void ReadRecord(const json& o, AddGOInfo& r) {
  Read(o, "siblings", r.siblings);
  Read(o, "localPos", r.localPos);
  Read(o, "localScale", r.localScale);
  Read(o, "localRot", r.localRot);
}

// For readers that cannot work without a record: empty text or a JSON null, which
// PrefabDeserialize reports as nullopt, becomes an exception here. The readers call it before they
// change their target, so a bad record leaves the target as it was.
template <class T>
T Required(std::string_view data, const char* reader) {
  auto record = Utility::PrefabDeserialize<T>(data);
  if (!record) throw platform::FormatError(std::string(reader) + " has no record to apply");
  return *record;
}

// ---- the registry ----

struct Registry {
  // std::less<> lets a string_view be looked up without building a string. A null type is a valid
  // entry and means the name is known to be unregistered.
  std::map<std::string, const platform::TypeInfo*, std::less<>> names;
  // Owns one reader per kind, made on first use and shared by all restores of the run.
  std::map<PrefabImageDefine::SerializerType, std::unique_ptr<PrefabImageDefine::ISerializable>> serializers;
};
platform::RunLocal<Registry> g_registry;

// The scene object behind a record's target: itself, or a component's owner.
platform::SceneObject* SceneObjectOf(platform::Object* target) {
  if (auto* go = dynamic_cast<platform::SceneObject*>(target)) return go;
  if (auto* component = dynamic_cast<platform::Component*>(target)) return &component->Owner();
  return nullptr;
}

// Returns the first match in component order, skipping destroyed components still in the list. The
// pointer is borrowed from the object; null means there is no match.
platform::Component* ComponentOfType(const platform::SceneObject& object, const platform::TypeInfo& type) {
  for (const auto& component : object.Components()) {
    if (!component->IsDestroyed() && component->GetType().IsA(type)) return component.get();
  }
  return nullptr;
}

}  // namespace

// ---- records and their descriptions ----

template <class T>
std::optional<T> Utility::PrefabDeserialize(std::string_view data) {
  if (data.empty()) return std::nullopt;
  // The last argument turns the parser's exceptions off; bad text then comes back as a discarded
  // value, reported below as a FormatError.
  const json parsed = json::parse(data.begin(), data.end(), nullptr, false);
  if (parsed.is_discarded()) throw platform::FormatError("a prefab image record is not JSON");
  if (parsed.is_null()) return std::nullopt;
  if (!parsed.is_object()) throw platform::FormatError("a prefab image record is not a JSON object");
  // Starts from the defaults, so "{}" yields a complete default record, while empty text and
  // "null" yield none.
  T record;
  ReadRecord(parsed, record);
  return record;
}
// The template body lives in this source file, so each record type used elsewhere has to be
// instantiated here. A new record type needs a ReadRecord overload above the template and a line
// in this list.
template std::optional<Address> Utility::PrefabDeserialize<Address>(std::string_view);
template std::optional<TransformInfo> Utility::PrefabDeserialize<TransformInfo>(std::string_view);
template std::optional<RectTransformInfo> Utility::PrefabDeserialize<RectTransformInfo>(std::string_view);
template std::optional<GameObjectInfo> Utility::PrefabDeserialize<GameObjectInfo>(std::string_view);
template std::optional<DefaultInfo> Utility::PrefabDeserialize<DefaultInfo>(std::string_view);
template std::optional<AddGOInfo> Utility::PrefabDeserialize<AddGOInfo>(std::string_view);

// Follows child indices down from the root, leaving out the final `last` entries. For siblings [2,
// 0, 1], last = 0 ends at child 1 of child 0 of child 2; last = 1 stops at child 0 of child 2, the
// parent, and the remaining 1 is the place under it.
platform::Transform& Utility::GetChildBySibling(platform::Transform& root,
                                                const std::optional<std::vector<std::int32_t>>& siblings, int last) {
  if (!siblings) return root;
  platform::Transform* at = &root;
  // Signed on purpose: an empty list with last = 1 gives -1, so the loop is skipped and the root
  // returned. Unsigned arithmetic would wrap to a huge count.
  const std::ptrdiff_t steps = static_cast<std::ptrdiff_t>(siblings->size()) - last;
  for (std::ptrdiff_t i = 0; i < steps; ++i) {
    const std::int32_t index = (*siblings)[static_cast<std::size_t>(i)];
    // The negative test has to come before the cast, which would turn -1 into a very large index.
    if (index < 0 || static_cast<std::size_t>(index) >= at->ChildCount()) {
      throw platform::IndexError("no child " + platform::FormatInt(index) + " under " + at->Path());
    }
    at = &at->GetChild(static_cast<std::size_t>(index));
  }
  return *at;
}

// ---- the registry ----

const std::map<const platform::TypeInfo*, PrefabImageDefine::SerializerType>&
PrefabImageDefine::PrefabSerializerTypePair() {
  // Keyed by the address of the type description, so only the exact type matches; a type derived
  // from one of these gets the default reader unless it reads its own records.
  static const std::map<const platform::TypeInfo*, SerializerType> pairs = {
      {&platform::TypeOf<platform::Transform>(), typeid(TransformSerializer)},
      {&platform::TypeOf<platform::SceneObject>(), typeid(GameObjectSerializer)},
      {&platform::TypeOf<platform::UiRect>(), typeid(RectTransformSerializer)},
  };
  return pairs;
}
PrefabImageDefine::SerializerType PrefabImageDefine::DefaultBehaviourType() {
  return typeid(DefaultBehaviourSerializer);
}
PrefabImageDefine::SerializerType PrefabImageDefine::AddGOType() { return typeid(AddGOSerializer); }
const platform::TypeInfo& PrefabImageDefine::GameObjectType() { return platform::TypeOf<platform::SceneObject>(); }

std::map<PrefabImageDefine::SerializerType, std::unique_ptr<PrefabImageDefine::ISerializable>>&
PrefabImageDefine::PrefabSerializerPair() {
  return g_registry->serializers;
}
std::map<std::string, const platform::TypeInfo*, std::less<>>& PrefabImageDefine::NameWithTypePair() {
  return g_registry->names;
}

// Remembers failures as well: an unknown name is stored with null and the registry is not asked
// again during the run. Callers must check for null.
const platform::TypeInfo* PrefabImageDefine::GetTypeByName(std::string_view name) {
  auto& names = NameWithTypePair();
  if (auto it = names.find(name); it != names.end()) return it->second;
  const platform::TypeInfo* type = platform::TypeRegistry::Find(name);
  names.emplace(std::string(name), type);
  return type;
}

PrefabImageDefine::ISerializable& PrefabImageDefine::GetPrefabSerializerByType(SerializerType type) {
  // The index operator creates an empty slot for a new kind. If CreateInstance throws, the slot
  // stays null and the next call tries again.
  auto& slot = PrefabSerializerPair()[type];
  if (!slot) slot = Utility::CreateInstance(type);
  return *slot;
}

// The order is the priority: an object that implements ISerializable reads its own records, then
// comes the reader for its exact type, then the default reader. A null target also gets the
// default reader, which ignores it.
PrefabImageDefine::ISerializable* PrefabImageDefine::GetPrefabSerializer(platform::Object* target) {
  if (auto* own = dynamic_cast<ISerializable*>(target)) return own;
  if (target) {
    const auto& pairs = PrefabSerializerTypePair();
    if (auto it = pairs.find(&target->GetType()); it != pairs.end()) return &GetPrefabSerializerByType(it->second);
  }
  return &GetPrefabSerializerByType(DefaultBehaviourType());
}

// Every reader kind handed out by the type table or the two type functions needs a branch here;
// any other kind ends in MissingKey.
std::unique_ptr<PrefabImageDefine::ISerializable> Utility::CreateInstance(PrefabImageDefine::SerializerType type) {
  if (type == typeid(TransformSerializer)) return std::make_unique<TransformSerializer>();
  if (type == typeid(RectTransformSerializer)) return std::make_unique<RectTransformSerializer>();
  if (type == typeid(GameObjectSerializer)) return std::make_unique<GameObjectSerializer>();
  if (type == typeid(DefaultBehaviourSerializer)) return std::make_unique<DefaultBehaviourSerializer>();
  if (type == typeid(AddGOSerializer)) return std::make_unique<AddGOSerializer>();
  throw platform::MissingKey(std::string("no prefab image reader is of the kind ") + type.name());
}

// ---- readers ----

void TransformSerializer::Deserialize(platform::Object* target, std::string_view data, platform::Object*) {
  const auto info = Required<TransformInfo>(data, "TransformSerializer");
  auto* transform = dynamic_cast<platform::Transform*>(target);
  if (!transform) throw platform::MissingObject("TransformSerializer needs a transform");
  transform->SetLocalPosition(info.localPos);
  transform->SetLocalScale(info.localScale);
  transform->SetLocalEulerAngles(info.localRot);
}

void RectTransformSerializer::Deserialize(platform::Object* target, std::string_view data, platform::Object*) {
  const auto info = Required<RectTransformInfo>(data, "RectTransformSerializer");
  auto* rect = dynamic_cast<platform::UiRect*>(target);
  if (!rect) throw platform::MissingObject("RectTransformSerializer needs a rectangle transform");
  // Has to be first, because both corner calculations below read the pivot back from the
  // rectangle.
  rect->SetPivot(info.pivot);
  // The offsets are the corners of the rectangle from its anchors; moving one corner keeps the other.
  {
    // Moves the lower corner. On one axis with pivot 0.5, size 100 and anchored position 0, the
    // corner is at -50. For offsetMin -30 the shift is 20, the size becomes 80 and the position 0
    // + 20 * 0.5 = 10. The corners are then 10 - 40 = -30 and 10 + 40 = 50, so the upper one has
    // not moved.
    const Vector2 now = rect->AnchoredPosition() - rect->SizeDelta() * rect->Pivot();
    const Vector2 shift = info.offsetMin - now;
    rect->SetSizeDelta(rect->SizeDelta() - shift);
    rect->SetAnchoredPosition(rect->AnchoredPosition() + shift * (Vector2(1, 1) - rect->Pivot()));
  }
  {
    // Moves the upper corner the same way, from the values just written. Continuing the example
    // with offsetMax 70: the corner is at 50, the shift is 20, the size becomes 100 and the
    // position 10 + 20 * 0.5 = 20. The corners are -30 and 70, and the size equals offsetMax -
    // offsetMin.
    const Vector2 now = rect->AnchoredPosition() + rect->SizeDelta() * (Vector2(1, 1) - rect->Pivot());
    const Vector2 shift = info.offsetMax - now;
    rect->SetSizeDelta(rect->SizeDelta() + shift);
    rect->SetAnchoredPosition(rect->AnchoredPosition() + shift * rect->Pivot());
  }
  rect->SetAnchorMin(info.anchorMin);
  rect->SetAnchorMax(info.anchorMax);
  // Replaces the anchored position the corner steps left behind, so the offsets matter in the end
  // through the size they produced.
  rect->SetAnchoredPosition({info.anchor3D.x, info.anchor3D.y});
  // Read only after the anchored position is set, so x and y are written back as that placement
  // gives them and just z comes from the record.
  const Vector3 local = rect->LocalPosition();
  rect->SetLocalPosition({local.x, local.y, info.anchor3D.z});
  rect->SetLocalScale(info.localScale);
  rect->SetLocalEulerAngles(info.localRot);
}

void GameObjectSerializer::Deserialize(platform::Object* target, std::string_view data, platform::Object*) {
  const auto info = Required<GameObjectInfo>(data, "GameObjectSerializer");
  auto* object = dynamic_cast<platform::SceneObject*>(target);
  if (!object) throw platform::MissingObject("GameObjectSerializer needs a scene object");
  object->SetName(info.name);
  object->SetTag(info.tag);
  object->SetLayer(info.layer);
  // The active state is applied last, when name, tag and layer are already in place.
  object->SetActive(info.activeSelf);
}

void DefaultBehaviourSerializer::Deserialize(platform::Object* target, std::string_view data, platform::Object*) {
  // A null target returns before the text is parsed, so even a malformed record raises nothing
  // here.
  if (!target) return;
  const auto info = Required<DefaultInfo>(data, "DefaultBehaviourSerializer");
  // A target that is not a Behaviour still has its record parsed and checked, but nothing is
  // written to it.
  if (auto* behaviour = dynamic_cast<platform::Behaviour*>(target)) behaviour->SetEnabled(info.enabled);
}

// Here the target is the instance the path starts from, and the object to attach arrives as the
// reference. With siblings [1, 3] the added object goes under child 1 of the instance, at place 3.
void AddGOSerializer::Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) {
  const auto info = Required<AddGOInfo>(data, "AddGOSerializer");
  auto* root = SceneObjectOf(target);
  auto* added = dynamic_cast<platform::SceneObject*>(objectReference);
  if (!root) throw platform::MissingObject("AddGOSerializer needs the instance's scene object");
  if (!added) throw platform::MissingObject("AddGOSerializer needs the added scene object");
  // The last entry is read as the place further down, and back() on an empty list is undefined, so
  // at least one entry is required.
  if (info.siblings.empty()) throw platform::FormatError("AddGOSerializer has no place for the added object");
  platform::Transform& parent = Utility::GetChildBySibling(root->Transform(), info.siblings, 1);
  platform::Transform& transform = added->Transform();
  if (!transform.SetParent(&parent, false)) {
    throw platform::FormatError("the added object " + added->Name() + " cannot go under " + parent.Path());
  }
  // Comes after SetParent because the index counts among the new parent's children. A negative
  // place is raised to 0.
  transform.SetSiblingIndex(static_cast<std::size_t>(std::max(info.siblings.back(), 0)));
  // Local values are relative to the parent, so they are written once the object hangs under its
  // final one.
  transform.SetLocalPosition(info.localPos);
  transform.SetLocalScale(info.localScale);
  transform.SetLocalEulerAngles(info.localRot);
}

// ---- the component ----

void PrefabImage::Describe(platform::Type<PrefabImage>& type) {
  type.Field("Members", &PrefabImage::Members)
      .Field("PrefabImageCache", &PrefabImage::PrefabImageCache)
      .Field("Images", &PrefabImage::Images);
  // Makes Restore callable by name through the type description; arguments are ignored and the
  // result is an empty value.
  type.Method("Restore", [](PrefabImage& self, std::span<const platform::Value>) {
    self.Restore();
    return platform::Value();
  });
}

void PrefabImage::Restore() {
  // A copy: a restored template may carry a prefab image of its own that changes the list while it runs.
  const std::vector<Image> images = Images;
  // An exception from one image leaves the loop: the images before it stay in the scene, and those
  // after it are not restored.
  for (const Image& image : images) RestoreOne(image);
}

void PrefabImage::RestoreOne(const Image& image) {
  platform::Object* prefab = image.prefab.Get();
  platform::SceneObject* instance = nullptr;
  // The source may be a template asset, which is instantiated, or a scene object, which is cloned.
  // A reference that is empty or of another kind is an error.
  if (auto* asset = dynamic_cast<platform::Template*>(prefab)) {
    instance = &asset->Instantiate();
  } else if (auto* source = dynamic_cast<platform::SceneObject*>(prefab)) {
    instance = &platform::SceneObject::Clone(*source);
  } else {
    throw platform::MissingObject("a prefab image names no template");
  }
  // Empty text or a JSON null means no path: the instance then goes directly under this
  // component's owner and no sibling index is set.
  const Address address = Utility::PrefabDeserialize<Address>(image.address).value_or(Address{});
  // The last entry is held back as the place among siblings: [0, 2] puts the instance under child
  // 0 of the owner, at index 2.
  platform::Transform& parent = Utility::GetChildBySibling(Owner().Transform(), address.sibling, 1);
  instance->Transform().SetParent(&parent, false);
  if (address.sibling && !address.sibling->empty()) {
    instance->Transform().SetSiblingIndex(static_cast<std::size_t>(std::max(address.sibling->back(), 0)));
  }
  // Order matters: each path is walked on the instance as it stands at that moment, so an object
  // added by an earlier change is counted in the child indices of later ones.
  for (const PropertyModification& change : image.properties) {
    const Address at = Utility::PrefabDeserialize<Address>(change.address).value_or(Address{});
    platform::Object* target = nullptr;
    PrefabImageDefine::ISerializable* reader = nullptr;
    switch (change.modType) {
      case EModification::Property: {
        // The whole path is followed here, starting at the instance rather than the owner. No
        // path, or an empty one, means the instance's own root.
        platform::Transform& object = Utility::GetChildBySibling(instance->Transform(), at.sibling, 0);
        const platform::TypeInfo* type = PrefabImageDefine::GetTypeByName(at.type);
        if (!type) throw platform::MissingKey("no type is named " + at.type);
        // A scene object is not one of its own components, so ComponentOfType could not find it;
        // this type has to be handled apart.
        if (type == &PrefabImageDefine::GameObjectType()) {
          target = &object.Owner();
        } else {
          target = ComponentOfType(object.Owner(), *type);
          if (!target) throw platform::MissingObject(object.Path() + " has no " + at.type);
        }
        // Chosen from the target actually found, not from the name in the record, so a component
        // of a derived type gets the reader fitting its own type.
        reader = PrefabImageDefine::GetPrefabSerializer(target);
        break;
      }
      // The place of the added object comes from the siblings in the serialized record, not from
      // the change's address, and the object itself from objectReference.
      case EModification::AddGameObject:
        reader = &PrefabImageDefine::GetPrefabSerializerByType(PrefabImageDefine::AddGOType());
        target = instance;
        break;
      case EModification::AddComponent:
      case EModification::RemoveComponent:
        continue;
    }
    if (!reader) continue;
    // The reference is passed for every change, though of the readers in this source only
    // AddGOSerializer uses it.
    reader->Deserialize(target, change.serialization, change.objectReference.Get());
  }
}

HRX_REGISTER(PrefabImage);

}  // namespace Tiny::Rush

namespace platform {

namespace {

// The fields of a record given as a list in field order or as a map by name.
std::optional<Value> FieldOf(const Value& v, std::size_t index, std::string_view name) {
  // Stays empty when the list is too short, the name is absent or the entry is an empty value; the
  // From functions then keep the field's default. The value is copied out because the list or map
  // is local to its branch.
  std::optional<Value> field;
  if (v.Is<ValueList>()) {
    const ValueList list = v.As<ValueList>();
    if (index < list.size() && !list[index].IsEmpty()) field = list[index];
  } else if (v.Is<ValueMap>()) {
    const ValueMap map = v.As<ValueMap>();
    if (const Value* found = map.Find(name); found && !found->IsEmpty()) field = *found;
  } else {
    throw FormatError("a prefab image record is a list or a map of its fields");
  }
  return field;
}

}  // namespace

// Writes the map form with field names; From accepts this as well as the list form.
Value ValueTraits<Tiny::Rush::PropertyModification>::To(const Tiny::Rush::PropertyModification& change) {
  ValueMap map;
  map.entries.emplace_back("modType", ValueTraits<Tiny::Rush::EModification>::To(change.modType));
  map.entries.emplace_back("address", Value(change.address));
  map.entries.emplace_back("serialization", Value(change.serialization));
  map.entries.emplace_back("objectReference", ValueTraits<Handle<Object>>::To(change.objectReference));
  return map;
}

// The numbers are positions in the list form and the names are keys in the map form, so both must
// agree with To and with stored lists. A list of two entries sets modType and address and leaves
// the other two fields at their defaults.
Tiny::Rush::PropertyModification ValueTraits<Tiny::Rush::PropertyModification>::From(const Value& v) {
  Tiny::Rush::PropertyModification change;
  if (const auto e = FieldOf(v, 0, "modType")) {
    change.modType = ValueTraits<Tiny::Rush::EModification>::From(*e);
  }
  if (const auto e = FieldOf(v, 1, "address")) change.address = e->As<std::string>();
  if (const auto e = FieldOf(v, 2, "serialization")) change.serialization = e->As<std::string>();
  if (const auto e = FieldOf(v, 3, "objectReference")) {
    change.objectReference = ValueTraits<Handle<Object>>::From(*e);
  }
  return change;
}

void ValueTraits<Tiny::Rush::PropertyModification>::Remap(Tiny::Rush::PropertyModification& change,
                                                          const RefRemap& remap) {
  // Of the four fields this is the only object reference; the others are an enum and texts, which
  // need no remapping.
  ValueTraits<Handle<Object>>::Remap(change.objectReference, remap);
}

Value ValueTraits<Tiny::Rush::Image>::To(const Tiny::Rush::Image& image) {
  ValueMap map;
  map.entries.emplace_back("prefab", ValueTraits<Handle<Object>>::To(image.prefab));
  map.entries.emplace_back("address", Value(image.address));
  map.entries.emplace_back("properties",
                           ValueTraits<std::vector<Tiny::Rush::PropertyModification>>::To(image.properties));
  return map;
}

// Follows the same rule with positions 0 to 2; each entry of properties is converted by the
// PropertyModification traits.
Tiny::Rush::Image ValueTraits<Tiny::Rush::Image>::From(const Value& v) {
  Tiny::Rush::Image image;
  if (const auto e = FieldOf(v, 0, "prefab")) image.prefab = ValueTraits<Handle<Object>>::From(*e);
  if (const auto e = FieldOf(v, 1, "address")) image.address = e->As<std::string>();
  if (const auto e = FieldOf(v, 2, "properties")) {
    image.properties = ValueTraits<std::vector<Tiny::Rush::PropertyModification>>::From(*e);
  }
  return image;
}

void ValueTraits<Tiny::Rush::Image>::Remap(Tiny::Rush::Image& image, const RefRemap& remap) {
  // Covers the template reference and the one inside every change. Any reference field added to
  // these records has to be remapped here too, or it would keep pointing at the old object.
  ValueTraits<Handle<Object>>::Remap(image.prefab, remap);
  for (auto& change : image.properties) ValueTraits<Tiny::Rush::PropertyModification>::Remap(change, remap);
}

}  // namespace platform
