// A bridge-variant level as data: the level with its groups and object records, the groups objects are parented
// under, the objects that name the asset they were made from, and one object's placement. Capturing and restoring
// are the level's two events; their listeners call the objects' conversions. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/toolkit/bridge/zel.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG::Level {

class ZelLevel;

class ZelLevelGroup : public ZelBehaviour {
  HRX_OBJECT(ZelLevelGroup, ZelBehaviour, "RaruzaDevi::QoVedeRedodu::ZelG::Level::ZelLevelGroup")

 public:
  static void Describe(platform::Type<ZelLevelGroup>& type) { type.Field("groupType", &ZelLevelGroup::groupType); }
  std::string groupType;
  // The editor's check after an edit: the type follows the scene object's name.
  void OnValidate() { groupType = Owner().Name(); }
};

// One object's placement: world position and rotation, local scale.
struct ZelLevelObjectData {
  HRX_DESCRIBED(ZelLevelObjectData, "RaruzaDevi::QoVedeRedodu::ZelG::Level::ZelLevelObjectData")

 public:
  static void Describe(platform::Type<ZelLevelObjectData>& type);
  std::shared_ptr<ZelReferObject> refer;
  std::string groupType;
  bool isActive = true;
  platform::Vector3 pos{0, 0, 0};
  platform::Quaternion rota{1, 0, 0, 0};
  platform::Vector3 scale{1, 1, 1};
  std::string objTag;
};

class ZelLevelObject : public platform::Behaviour {
  HRX_OBJECT(ZelLevelObject, platform::Behaviour, "RaruzaDevi::QoVedeRedodu::ZelG::Level::ZelLevelObject")

 public:
  static void Describe(platform::Type<ZelLevelObject>& type);
  std::shared_ptr<ZelReferObject> refer;
  std::string objTag;

  ZelLevelObjectData ToData() const;
  // Places, activates and re-parents the object as the record says (under the level's group of the record's group
  // type, else under the level), keeping its world placement when re-parented.
  void FromData(ZelLevel& level, const ZelLevelObjectData& data);
};

class ZelLevel : public platform::Behaviour {
  HRX_OBJECT(ZelLevel, platform::Behaviour, "RaruzaDevi::QoVedeRedodu::ZelG::Level::ZelLevel")

 public:
  static void Describe(platform::Type<ZelLevel>& type);

  bool isDataing = false;  // a capture waits to be restored
  bool isCopied = false;
  std::optional<std::vector<ZelLevelObjectData>> LevelObjects;
  std::vector<platform::Handle<ZelLevelGroup>> groups;
  std::string levelGuid;
  platform::Event<> onToData;
  platform::Event<> onFromData;
  std::map<std::string, std::vector<platform::Handle<ZelLevelObject>>> allLevelObject;

  // Capture: a pending capture is restored first, then onToData.
  void ToData();
  // Restore: onFromData, only while a capture is pending and records exist.
  void FromData();
  // A new random identifier, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hexadecimal.
  void NewGuid();
  // Every level object under the level, inactive ones too, by its reference's name in hierarchy order.
  void ScanLevelObjectsRuntime();
  // The first group of that type, or null.
  ZelLevelGroup* FindGroup(const std::string& groupType) const;

 protected:
  void OnCreate() override;

 private:
  // The records as a field: a list, or nothing when there are none.
  std::vector<ZelLevelObjectData> Records() const { return LevelObjects.value_or(std::vector<ZelLevelObjectData>{}); }
  void SetRecords(std::vector<ZelLevelObjectData> records) { LevelObjects = std::move(records); }
};

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG::Level
