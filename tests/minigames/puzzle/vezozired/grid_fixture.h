// A factory of four element templates (board, gear, a rotate element of four arms, number) over one test element
// that keeps the record it read, for the grid file's tests and its fuzzer.
#pragma once

#include <memory>
#include <vector>

#include "minigames/puzzle/vezozired/grid_file.h"
#include "platform/assets/template.h"

namespace hrx::test {

// An element that builds nothing of its own: Load stores the parsed record and Save writes that
// same record back, so a test can look at what a grid file held for the cell.
class GridElement : public mq::VezOzired::MapNode {
  HRX_OBJECT(GridElement, mq::VezOzired::MapNode, "test::GridElement")

 public:
  static void Describe(platform::Type<GridElement>& type) {
    type.Field("kind", &GridElement::kind).Field("arms", &GridElement::arms);
  }
  std::int32_t kind = 0;
  std::int32_t arms = 0;
  mq::VezOzired::NodeRecord record;

  // The record's layout depends on kind, arms and the file version, so the template must have set
  // kind and arms before this runs. Nothing here checks that kind is a value of EProps.
  void Load(mq::VezOzired::PersistentDataReader& reader, std::int32_t version) override {
    record = mq::VezOzired::NodeRecord::Read(reader, static_cast<mq::VezOzired::EProps>(kind), version,
                                             static_cast<std::size_t>(arms));
  }
  void Save(mq::VezOzired::PersistentDataWriter& writer) override { record.Write(writer); }
};
HRX_REGISTER(GridElement);

inline constexpr int kRotateArms = 4;

// The factory asset, initialised under a root object of its own.
inline mq::VezOzired::MapNodeFactory& MakeGridFactory() {
  auto& factory = platform::AssetStore::Make<mq::VezOzired::MapNodeFactory>("factory.asset");
  const char* names[] = {"Board", "Gear", "Rotate", "Number"};
  for (int kind = 0; kind < 4; ++kind) {
    platform::TemplateNode node;
    node.name = names[kind];
    platform::TemplateComponent element{"test::GridElement", {}};
    element.fields.push_back({"kind", {platform::TemplateValue::Kind::kPlain, platform::Value(kind)}});
    // Kind 2 is "Rotate" in the names above, so it alone gets 4 arms and the others get 0.
    element.fields.push_back(
        {"arms", {platform::TemplateValue::Kind::kPlain, platform::Value(kind == 2 ? kRotateArms : 0)}});
    node.components.push_back(std::move(element));
    auto& prefab = platform::AssetStore::Make<platform::Template>(std::string(names[kind]) + ".prefab");
    prefab.SetNodes({node});
    // Templates go in by rising kind, so a template's index in prefabs equals its element's kind.
    // The list has to be full before Init below.
    factory.prefabs.emplace_back(&prefab);
  }
  auto& root = platform::SceneObject::Create("Elements");
  factory.Init(&root.Transform());
  return factory;
}

inline std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t v : values) {
    // Shifting the unsigned form keeps negatives well defined. The low byte comes first: 258 gives
    // 2, 1, 0, 0 and -1 gives four 0xff bytes.
    const auto u = static_cast<std::uint32_t>(v);
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
  }
  return bytes;
}

}  // namespace hrx::test
