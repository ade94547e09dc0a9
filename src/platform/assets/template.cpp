/*
 * Checks trees of template nodes and builds live scene objects from them. SetNodes validates the
 * whole tree before keeping it, and Instantiate relies on that: it indexes parents, looks up types
 * and sets fields without checking again. Building takes two passes, first every object and
 * component, then the fields, because a field may refer to any node in the tree. Resolve turns
 * stored references into the ids of the new copies or of loaded assets, which come from the list
 * given to SetAssetRefs.
 */
#include "platform/assets/template.h"

#include "platform/core/text_format.h"

namespace platform {

HRX_REGISTER(Template);

namespace {

// Decides whether a field of this kind can take the value. References, lists and records are
// judged by their outer kind alone; a list's elements are not compared with an element type, nor
// an asset with the field's object type.
bool KindMatches(FieldKind kind, const TemplateValue& value) {
  switch (value.kind) {
    case TemplateValue::Kind::kNode:
    case TemplateValue::Kind::kAsset:
      return kind == FieldKind::kObject;
    case TemplateValue::Kind::kList:
      return kind == FieldKind::kList;
    case TemplateValue::Kind::kRecord:
      return kind == FieldKind::kMap;
    case TemplateValue::Kind::kPlain:
      break;
  }
  const Value& v = value.plain;
  switch (kind) {
    // Whole numbers and bools stand in for each other, and whole numbers for floats, but not the
    // reverse: 3 fits a float field, while 3.5 does not fit an int one.
    case FieldKind::kBool: return v.Is<bool>() || v.Is<std::int64_t>();
    case FieldKind::kInt: return v.Is<std::int64_t>() || v.Is<bool>();
    case FieldKind::kFloat: return v.Is<double>() || v.Is<std::int64_t>();
    case FieldKind::kString: return v.Is<std::string>();
    case FieldKind::kVector2: return v.Is<Vector2>();
    case FieldKind::kVector3: return v.Is<Vector3>();
    case FieldKind::kVector4: return v.Is<Vector4>();
    case FieldKind::kQuaternion: return v.Is<Quaternion>();
    case FieldKind::kColor: return v.Is<Color>();
    // An empty plain value is how an object field is set to refer to nothing.
    case FieldKind::kObject: return v.IsEmpty();
    case FieldKind::kList: return false;
    case FieldKind::kMap: return false;
    case FieldKind::kOther: return false;
  }
  return false;
}

// Walks lists and records to any depth, so a node reference nested inside them is checked as well.
// Asset paths pass unchecked, since an asset that was not found is allowed and resolves to an
// empty value.
void CheckRefs(const TemplateValue& value, const std::vector<TemplateNode>& nodes, const std::string& where) {
  if (value.kind == TemplateValue::Kind::kList || value.kind == TemplateValue::Kind::kRecord) {
    if (value.kind == TemplateValue::Kind::kRecord && value.names.size() != value.list.size()) {
      throw FormatError(where + ": a record whose names and values differ in number");
    }
    for (const auto& e : value.list) CheckRefs(e, nodes, where);
    return;
  }
  if (value.kind != TemplateValue::Kind::kNode) return;
  if (value.node < 0 || static_cast<std::size_t>(value.node) >= nodes.size()) {
    throw FormatError(where + ": reference to node " + FormatInt(value.node) + ", which the template lacks");
  }
  const auto& target = nodes[static_cast<std::size_t>(value.node)];
  // The upper bound is inclusive because 0 is the transform: a node with two listed components
  // accepts -1 to 2, where 1 and 2 are the listed ones.
  if (value.component < -1 || value.component > static_cast<std::int32_t>(target.components.size())) {
    throw FormatError(where + ": reference to component " + FormatInt(value.component) + " of node \"" + target.name +
                      "\", which it lacks");
  }
}

}  // namespace

void ValidateTemplate(const std::vector<TemplateNode>& nodes) {
  if (nodes.empty()) throw FormatError("template without nodes");
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TemplateNode& node = nodes[i];
    const std::string where = "node \"" + node.name + "\"";
    // Parents must come before their children, which rules out cycles and a second root, and lets
    // Instantiate find each parent already made.
    if (i == 0 ? node.parent != -1 : (node.parent < 0 || static_cast<std::size_t>(node.parent) >= i)) {
      throw FormatError(where + ": parent " + FormatInt(node.parent) + " is not an earlier node");
    }
    for (const auto& component : node.components) {
      const TypeInfo* type = TypeRegistry::Find(component.type);
      if (!type) throw FormatError(where + ": unknown type " + component.type);
      if (!type->IsA(TypeOf<Component>()) || !type->create) {
        throw FormatError(where + ": " + component.type + " is not a component that can be made");
      }
      // Every scene object gets its transform on creation, from the node's own position, rotation
      // and scale.
      if (type->IsA(TypeOf<Transform>())) throw FormatError(where + ": a second transform");
      for (const auto& field : component.fields) {
        const std::string at = where + ", " + component.type + "." + field.name;
        const FieldInfo* info = type->FindField(field.name);
        if (!info) throw FormatError(where + ": unknown field " + field.name + " of " + component.type);
        if (!info->set || !KindMatches(info->kind, field.value)) throw FormatError(at + ": value of the wrong kind");
        CheckRefs(field.value, nodes, at);
      }
    }
  }
}

void Template::SetNodes(std::vector<TemplateNode> nodes) {
  // Validation throws before the assignment, so a rejected tree leaves the earlier nodes in place.
  ValidateTemplate(nodes);
  nodes_ = std::move(nodes);
}

std::vector<std::string> Template::AssetPaths() const {
  std::vector<std::string> out;
  for (const auto& [path, asset] : assetRefs_) out.push_back(path);
  return out;
}

Handle<Object> Template::RootAssetField(std::string_view componentType, std::string_view field) const {
  if (nodes_.empty()) return {};
  for (const TemplateComponent& component : nodes_.front().components) {
    if (component.type != componentType) continue;
    for (const TemplateField& f : component.fields) {
      if (f.name == field && f.value.kind == TemplateValue::Kind::kAsset) return FindAsset(f.value.assetPath);
    }
    // Only the first component of the type counts; a later one of the same type is not searched
    // even if this one lacks the field.
    return {};
  }
  return {};
}

Handle<Object> Template::FindAsset(const std::string& path) const {
  for (const auto& [p, asset] : assetRefs_) {
    if (p == path) return asset;
  }
  return {};
}

// Builds the value to hand to a field's setter, recursing through lists and records. Node indexes
// are used unchecked, so `ids` must cover every node of a validated tree.
Value Template::Resolve(const TemplateValue& value, const std::vector<std::vector<ObjectId>>& ids) const {
  switch (value.kind) {
    case TemplateValue::Kind::kPlain:
      return value.plain;
    case TemplateValue::Kind::kNode:
      // The shift by one matches the layout of `ids`: -1 gives slot 0, the scene object; 0 gives
      // slot 1, the transform; 1 gives slot 2, the first listed component.
      return ids[static_cast<std::size_t>(value.node)][static_cast<std::size_t>(value.component + 1)];
    case TemplateValue::Kind::kAsset: {
      Handle<Object> asset = FindAsset(value.assetPath);
      return asset ? Value(asset.Id()) : Value();
    }
    case TemplateValue::Kind::kList: {
      ValueList list;
      for (const auto& e : value.list) list.push_back(Resolve(e, ids));
      return list;
    }
    case TemplateValue::Kind::kRecord: {
      ValueMap record;
      for (std::size_t i = 0; i < value.list.size() && i < value.names.size(); ++i) {
        record.entries.emplace_back(value.names[i], Resolve(value.list[i], ids));
      }
      return record;
    }
  }
  return {};
}

void Template::Describe(Type<Template>& type) {
  type.Method("Instantiate", [](Template& self, std::span<const Value> args) {
    Transform* parent = nullptr;
    if (!args.empty() && !args[0].IsEmpty()) {
      // A missing or empty argument means no parent, but an id that no longer resolves, or is not
      // a transform, raises an error instead of silently placing the copy at the top level.
      Object* given = Object::Resolve(args[0].As<ObjectId>());
      parent = dynamic_cast<Transform*>(given);
      if (!parent) throw FormatError("a template's parent must be a live transform");
    }
    return Value(self.Instantiate(parent).Id());
  });
}

SceneObject& Template::Instantiate(Transform* parent) const {
  if (nodes_.empty()) throw Error("template " + Path() + " has no nodes");
  // Objects are made inactive and filled before they wake, so behaviours see their fields in OnCreate.
  std::vector<SceneObject*> objects;
  std::vector<std::vector<Component*>> components;
  std::vector<std::vector<ObjectId>> ids;  // per node: scene object, then its components
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const TemplateNode& node = nodes_[i];
    Transform* under = i == 0 ? parent : &objects[static_cast<std::size_t>(node.parent)]->Transform();
    // Only the root falls back to the template's name; an unnamed child stays unnamed.
    std::string name = node.name.empty() && i == 0 ? Name() : node.name;
    SceneObject& object = SceneObject::Create(std::move(name), under, node.ui ? TransformKind::kUi : TransformKind::kPlain);
    object.SetActive(false);
    object.SetLayer(node.layer);
    object.SetTag(node.tag);
    Transform& t = object.Transform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    if (auto* rect = dynamic_cast<UiRect*>(&t)) {
      rect->SetAnchorMin(node.anchorMin);
      rect->SetAnchorMax(node.anchorMax);
      rect->SetAnchoredPosition(node.anchoredPosition);
      rect->SetSizeDelta(node.sizeDelta);
      rect->SetPivot(node.pivot);
    }
    // The transform takes slot 0, so listed component c of a node is found at c + 1 in the second
    // pass.
    std::vector<Component*> made{&t};
    std::vector<ObjectId> nodeIds{object.Id(), t.Id()};
    for (const auto& component : node.components) {
      Component& c = object.AddComponent(*TypeRegistry::Find(component.type));
      made.push_back(&c);
      nodeIds.push_back(c.Id());
    }
    objects.push_back(&object);
    components.push_back(std::move(made));
    ids.push_back(std::move(nodeIds));
  }
  // Fields wait until every object exists: a field on node 0 may name a component of node 5, whose
  // id is known only after the first pass.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const auto& node = nodes_[i];
    for (std::size_t c = 0; c < node.components.size(); ++c) {
      Component* component = components[i][c + 1];
      const TypeInfo& type = component->GetType();
      for (const auto& field : node.components[c].fields) {
        type.FindField(field.name)->set(component, Resolve(field.value, ids));
      }
    }
  }
  // Children first, so that the root wakes last with its whole tree in place.
  for (std::size_t i = nodes_.size(); i-- > 1;) objects[i]->SetActive(nodes_[i].active);
  // Children have higher indexes than their parents, so counting down reaches them first; three
  // nodes are switched in the order 2, 1, 0. A node marked inactive simply stays off.
  objects[0]->SetActive(nodes_[0].active);
  return *objects[0];
}

}  // namespace platform
