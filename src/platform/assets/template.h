// A template of scene objects: a tree of nodes, each with its transform and its components, whose fields are set
// through the type descriptions. Instantiate makes the scene objects; fields that name another node or component of
// the template name the matching copy, and fields that name an asset name the loaded asset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/reflect/value.h"
#include "platform/scene/scene_object.h"

namespace platform {

// A field value in a template: a plain value, a reference to resolve, a list, or a record of named values (whose
// names are in `names`, one for each element of `list`).
struct TemplateValue {
  enum class Kind { kPlain, kNode, kAsset, kList, kRecord };
  Kind kind = Kind::kPlain;
  Value plain;
  std::int32_t node = -1;       // kNode: index of the node
  std::int32_t component = -1;  // kNode: index of the component on the node (0 the transform), -1 the scene object
  std::string assetPath;        // kAsset
  std::vector<TemplateValue> list;
  std::vector<std::string> names;  // kRecord
};

struct TemplateField {
  std::string name;
  TemplateValue value;
};

struct TemplateComponent {
  std::string type;  // registered type name
  std::vector<TemplateField> fields;
};

struct TemplateNode {
  std::string name;
  std::int32_t parent = -1;  // index of an earlier node; -1 only for the root (node 0)
  bool active = true;
  std::int32_t layer = 0;
  std::string tag = "Untagged";
  bool ui = false;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  // Only for UI nodes.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  std::vector<TemplateComponent> components;  // after the transform
};

class Template : public Asset {
  HRX_OBJECT(Template, Asset, "platform::Template")

 public:
  // Scripts make instances: template:Instantiate() or template:Instantiate(parentTransform).
  static void Describe(Type<Template>& type);
  Template() = default;

  const std::vector<TemplateNode>& Nodes() const { return nodes_; }
  // Checks the tree (parents, types, fields and node references) and keeps it; raises FormatError naming the node
  // and what is wrong.
  void SetNodes(std::vector<TemplateNode> nodes);
  // The assets the template names, resolved when it was loaded; a path that was not found stays empty.
  void SetAssetRefs(std::vector<std::pair<std::string, Handle<Object>>> refs) { assetRefs_ = std::move(refs); }
  std::vector<std::string> AssetPaths() const;
  // The asset that a field of the root's first component of `componentType` names; empty when the root has no such
  // component, the field names no asset or the asset was not found.
  Handle<Object> RootAssetField(std::string_view componentType, std::string_view field) const;

  // Makes the scene objects under `parent`. The root is named after the template unless its node has a name.
  SceneObject& Instantiate(Transform* parent = nullptr) const;

 private:
  Handle<Object> FindAsset(const std::string& path) const;
  Value Resolve(const TemplateValue& value, const std::vector<std::vector<ObjectId>>& ids) const;

  std::vector<TemplateNode> nodes_;
  std::vector<std::pair<std::string, Handle<Object>>> assetRefs_;
};

// Checks one node tree against the registered types; the first fault raises FormatError. Used by the loader and by
// the content tools.
void ValidateTemplate(const std::vector<TemplateNode>& nodes);

}  // namespace platform
