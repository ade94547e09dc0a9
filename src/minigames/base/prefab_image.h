// A prefab image: a component that keeps, on a scene object, a recorded picture of template instances that belonged
// under it: for each instance its template, where in the hierarchy it stood, and the changes made to it after it was
// placed (property values, added child objects). Restore rebuilds the instances: it instantiates each template, puts
// it back at its place and replays the recorded changes through small per-kind readers. The records are made by an
// editor tool outside the client; every value of them that is not a reference is JSON text. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace Tiny::Rush {

enum class EModification : std::int32_t { Property = 0, AddGameObject = 1, AddComponent = 2, RemoveComponent = 3 };

// Where a record points: a path of child indices from a root, and the registered type name of the component a
// property change applies to.
struct Address {
  std::optional<std::vector<std::int32_t>> sibling;
  std::string type;
};

// The two records travel in templates as lists in field order ({modType, address, serialization, objectReference}
// and {prefab, address, properties}), and as maps of their fields elsewhere; either reads back.
struct PropertyModification {
  EModification modType = EModification::Property;
  std::string address;  // JSON of an Address inside the instance
  platform::Handle<platform::Object> objectReference;
  std::string serialization;  // JSON of the reader's info record
};

struct Image {
  platform::Handle<platform::Object> prefab;  // a template (or a scene object to copy)
  std::string address;                        // JSON of an Address under the image's object
  std::vector<PropertyModification> properties;
};

// The info records, as the readers take them from JSON (vectors as objects with "x", "y" and "z").
struct TransformInfo {
  platform::Vector3 localPos{0, 0, 0}, localScale{1, 1, 1}, localRot{0, 0, 0};
};
struct RectTransformInfo {
  platform::Vector2 pivot{0.5f, 0.5f}, offsetMin{0, 0}, offsetMax{0, 0}, anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  platform::Vector3 anchor3D{0, 0, 0}, localScale{1, 1, 1}, localRot{0, 0, 0};
};
struct GameObjectInfo {
  std::string name;
  std::string tag;
  std::int32_t layer = 0;
  bool activeSelf = true;
};
struct DefaultInfo {
  bool enabled = true;
};
struct AddGOInfo {
  std::vector<std::int32_t> siblings;
  platform::Vector3 localPos{0, 0, 0}, localScale{1, 1, 1}, localRot{0, 0, 0};
};

class PrefabImageDefine {
 public:
  class ISerializable {
   public:
    virtual ~ISerializable() = default;
    // Applies the record in `data` to `target`; raises platform::Error when the record or target does not fit.
    virtual void Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) = 0;
  };
  // A reader kind.
  using SerializerType = std::type_index;

  // Object type to the reader kind registered for it (an exact type match): transforms, scene objects and
  // rectangle transforms.
  static const std::map<const platform::TypeInfo*, SerializerType>& PrefabSerializerTypePair();
  static SerializerType DefaultBehaviourType();
  static SerializerType AddGOType();
  static const platform::TypeInfo& GameObjectType();
  // Each reader kind's one shared instance, made on first use.
  static std::map<SerializerType, std::unique_ptr<ISerializable>>& PrefabSerializerPair();
  // Type names looked up so far (a name that does not resolve is kept as none).
  static std::map<std::string, const platform::TypeInfo*, std::less<>>& NameWithTypePair();

  static const platform::TypeInfo* GetTypeByName(std::string_view name);
  // The target itself when it reads records, else the reader registered for its exact type, else the reader that
  // only switches a behaviour on or off.
  static ISerializable* GetPrefabSerializer(platform::Object* target);
  // The one shared reader of a reader kind.
  static ISerializable& GetPrefabSerializerByType(SerializerType type);
  template <class Serializer>
  static Serializer& GetPrefabSerializerByType() {
    return static_cast<Serializer&>(GetPrefabSerializerByType(SerializerType(typeid(Serializer))));
  }
};

class TransformSerializer : public PrefabImageDefine::ISerializable {
 public:
  void Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) override;
};
class RectTransformSerializer : public PrefabImageDefine::ISerializable {
 public:
  void Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) override;
};
class GameObjectSerializer : public PrefabImageDefine::ISerializable {
 public:
  void Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) override;
};
class DefaultBehaviourSerializer : public PrefabImageDefine::ISerializable {
 public:
  void Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) override;
};
class AddGOSerializer : public PrefabImageDefine::ISerializable {
 public:
  void Deserialize(platform::Object* target, std::string_view data, platform::Object* objectReference) override;
};

struct Utility {
  // The transform reached from `root` through the child indices of `siblings` but its last `last` entries; `root`
  // itself for no path. Raises IndexError for an index outside the hierarchy.
  static platform::Transform& GetChildBySibling(platform::Transform& root,
                                                const std::optional<std::vector<std::int32_t>>& siblings, int last = 0);
  // The records from JSON text; none for empty text. Raises FormatError for text that does not hold the record.
  template <class T>
  static std::optional<T> PrefabDeserialize(std::string_view data);
  // A new reader of a reader kind; MissingKey for a kind that is none of the five.
  static std::unique_ptr<PrefabImageDefine::ISerializable> CreateInstance(PrefabImageDefine::SerializerType type);
};

class PrefabImage : public platform::Behaviour {
  HRX_OBJECT(PrefabImage, platform::Behaviour, "Tiny::Rush::PrefabImage")

 public:
  static void Describe(platform::Type<PrefabImage>& type);

  std::vector<platform::Handle<platform::SceneObject>> Members;  // for the recording tool
  platform::Handle<platform::SceneObject> PrefabImageCache;      // for the recording tool
  std::vector<Image> Images;

  // Instantiates every image again, in order. An error ends the restore where it happened and rises; the
  // instances made so far stay.
  void Restore();

 private:
  void RestoreOne(const Image& image);
};

}  // namespace Tiny::Rush

namespace platform {
template <>
struct ValueTraits<Tiny::Rush::PropertyModification> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const Tiny::Rush::PropertyModification& change);
  static Tiny::Rush::PropertyModification From(const Value& v);
  static void Remap(Tiny::Rush::PropertyModification& change, const RefRemap& remap);
};
template <>
struct ValueTraits<Tiny::Rush::Image> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const Tiny::Rush::Image& image);
  static Tiny::Rush::Image From(const Value& v);
  static void Remap(Tiny::Rush::Image& image, const RefRemap& remap);
};
}  // namespace platform
