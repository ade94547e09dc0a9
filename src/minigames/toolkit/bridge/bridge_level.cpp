/*
 * Converts level objects to plain records and back, and keeps the level's switch between the two
 * forms. The level does not convert the objects itself: it raises onToData or onFromData and
 * records in isDataing which form is current. A record names its group by text, which FindGroup
 * turns back into a parent when the object is restored. The runtime scan separately indexes the
 * live objects by the name of their reference.
 */
#include "minigames/toolkit/bridge/zel.h"
#include "platform/core/random.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG::Level {

HRX_REGISTER(ZelLevelGroup);
HRX_REGISTER(ZelLevelObject);
HRX_REGISTER(ZelLevel);

void ZelLevelObjectData::Describe(platform::Type<ZelLevelObjectData>& type) {
  type.Field("refer", &ZelLevelObjectData::refer)
      .Field("groupType", &ZelLevelObjectData::groupType)
      .Field("isActive", &ZelLevelObjectData::isActive)
      .Field("pos", &ZelLevelObjectData::pos)
      .Field("rota", &ZelLevelObjectData::rota)
      .Field("scale", &ZelLevelObjectData::scale)
      .Field("objTag", &ZelLevelObjectData::objTag);
}

void ZelLevelObject::Describe(platform::Type<ZelLevelObject>& type) {
  type.Field("refer", &ZelLevelObject::refer).Field("objTag", &ZelLevelObject::objTag);
}

// The walk starts at the object itself and stops at the nearest group, so with nested groups the
// innermost one is recorded. Without a group, groupType keeps its default.
ZelLevelObjectData ZelLevelObject::ToData() const {
  ZelLevelObjectData data;
  for (const platform::Transform* t = &Transform(); t; t = t->Parent()) {
    if (const auto* group = t->Owner().GetComponent<ZelLevelGroup>()) {
      data.groupType = group->groupType;
      break;
    }
  }
  data.refer = refer;
  data.isActive = Owner().ActiveSelf();
  data.pos = Transform().Position();
  data.rota = Transform().Rotation();
  data.scale = Transform().LocalScale();
  data.objTag = objTag;
  return data;
}

void ZelLevelObject::FromData(ZelLevel& level, const ZelLevelObjectData& data) {
  // Position and rotation are set before the object changes parent, and the reparenting below is
  // asked to keep its place, so the recorded pose holds under whichever parent is found.
  Transform().SetPosition(data.pos);
  Transform().SetLocalScale(data.scale);
  Transform().SetRotation(data.rota);
  Owner().SetActive(data.isActive);
  refer = data.refer;
  objTag = data.objTag;
  ZelLevelGroup* group = level.FindGroup(data.groupType);
  // A group name that the level does not know puts the object directly under the level.
  Transform().SetParent(group ? &group->Transform() : &level.Transform(), true);
  // A UI element is laid out from its anchored position every frame: keeping its place means moving that.
  if (auto* rect = dynamic_cast<platform::UiRect*>(&Transform())) {
    const platform::Vector3 kept = rect->LocalPosition();
    rect->ApplyAnchors();
    const platform::Vector3 laid = rect->LocalPosition();
    // Shifts the anchored position by what the layout changed. With kept at (10, 5) and laid at
    // (4, 5) it moves by (6, 0), and the second ApplyAnchors brings the element back to (10, 5).
    rect->SetAnchoredPosition(rect->AnchoredPosition() + platform::Vector2(kept.x - laid.x, kept.y - laid.y));
    rect->ApplyAnchors();
  }
}

void ZelLevel::Describe(platform::Type<ZelLevel>& type) {
  type.Field("isDataing", &ZelLevel::isDataing)
      .Field("isCopied", &ZelLevel::isCopied)
      .Property("LevelObjects", &ZelLevel::Records, &ZelLevel::SetRecords)
      .Field("groups", &ZelLevel::groups)
      .Field("levelGuid", &ZelLevel::levelGuid);
}

void ZelLevel::OnCreate() { platform::SceneObject::MarkPersistent(Owner()); }

// A listener may destroy the level: its flag is then left alone.
void ZelLevel::ToData() {
  const platform::Handle<ZelLevel> self(this);
  // Brings the level out of its data form first. With LevelObjects set, two calls in a row raise
  // onToData, onFromData, onToData.
  if (isDataing) FromData();
  if (!self) return;
  onToData.Invoke();
  if (self) isDataing = true;
}

void ZelLevel::FromData() {
  // Nothing is raised unless the level is in its data form and has records to restore from, so a
  // repeated call has no effect.
  if (!isDataing || !LevelObjects) return;
  const platform::Handle<ZelLevel> self(this);
  onFromData.Invoke();
  if (self) isDataing = false;
}

void ZelLevel::NewGuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  auto& random = platform::Random::Shared();
  std::uint64_t high = random.NextU64();
  std::uint64_t low = random.NextU64();
  // Bits 12 to 15 are digit 12 of the text, the first of the third group, which is therefore
  // always 4. The next line fixes the top two bits of the low word, so digit 16 is one of 8, 9, a
  // or b.
  high = (high & ~0xF000ull) | 0x4000ull;                         // version 4
  low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);           // the variant of RFC 4122
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 32; ++i) {
    const std::uint64_t word = i < 16 ? high : low;
    // Digit 0 takes the top four bits with shift 60 and digit 15 the lowest with shift 0; digit 16
    // starts again at 60 in the low word. The dashes give groups of 8, 4, 4, 4 and 12, 36
    // characters in all.
    const int shift = (15 - i % 16) * 4;
    if (i == 8 || i == 12 || i == 16 || i == 20) text.push_back('-');
    text.push_back(kHex[(word >> shift) & 0xF]);
  }
  levelGuid = std::move(text);
}

void ZelLevel::ScanLevelObjectsRuntime() {
  std::map<std::string, std::vector<platform::Handle<ZelLevelObject>>> found;
  std::vector<platform::Component*> objects;
  zel::detail::CollectLive(Owner(), platform::TypeOf<ZelLevelObject>(), true, objects);
  for (auto* component : objects) {
    auto* object = static_cast<ZelLevelObject*>(component);
    // Objects without a reference are gathered under the empty name instead of being dropped.
    const std::string name = object->refer ? object->refer->name : std::string();
    found[name].emplace_back(object);
  }
  // The new index replaces the former one as a whole, so entries from an earlier scan do not
  // linger.
  allLevelObject = std::move(found);
}

ZelLevelGroup* ZelLevel::FindGroup(const std::string& groupType) const {
  for (const auto& group : groups) {
    if (group && group->groupType == groupType) return group.Get();
  }
  return nullptr;
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG::Level
