/*
 * Copies, orders and empties act entries, and holds the clipboard that editing tools paste from.
 * An entry has authored fields, which are described and copied, and parsed fields, which are
 * neither, so a copied entry has to be parsed before its tables hold anything. A set's trigger
 * lists refer to its entries by index, so they match AllActData only as it stood when they were
 * built. The clipboard owns its entry, and each paste copies out of it.
 */
#include "battle/act/data/act_set_data.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/core/error.h"
#include "platform/core/run_local.h"

namespace HRX::Act {
namespace {

struct Clipboard {
  // Without a value there is nothing to paste. It is a full copy, so later edits to the source
  // entry don't reach it.
  std::optional<ActData> copiedAct;
};
platform::RunLocal<Clipboard> gClipboard;

bool StartsWith(std::string_view text, char c) { return !text.empty() && text.front() == c; }

}  // namespace

HRX_REGISTER(ActSetData);
HRX_REGISTER(ActAssetFilter);

void ActPropertyData::Describe(platform::Type<ActPropertyData>& type) {
  type.Field("name", &ActPropertyData::name)
      .Field("value", &ActPropertyData::value)
      .Field("type", &ActPropertyData::type);
}

void ActData::Describe(platform::Type<ActData>& type) {
  // Just the authored fields are listed; the parsed ones are left out because they are derived
  // from these.
  type.Field("RawProperties", &ActData::RawProperties)
      .Field("RawStartTime", &ActData::RawStartTime)
      .Field("type", &ActData::type)
      .Field("Enable", &ActData::Enable)
      .Field("StopWhenCancel", &ActData::StopWhenCancel)
      .Field("CreateWhenCanceled", &ActData::CreateWhenCanceled);
}

ActData ActData::CopyOf(const ActData& other) {
  ActData made;
  // `made` starts from the defaults and Set skips the parsed fields, so a copy has empty property
  // tables and a null NodeType even when `other` was parsed.
  made.Set(other);
  return made;
}

void ActData::Set(const ActData& other) {
  // `other` must be a different entry, because this list is emptied before the other's is read.
  RawProperties.clear();
  for (const ActPropertyData& property : other.RawProperties) RawProperties.push_back(property);
  RawStartTime = other.RawStartTime;
  type = other.type;
  Enable = other.Enable;
  StopWhenCancel = other.StopWhenCancel;
  CreateWhenCanceled = other.CreateWhenCanceled;
}

int ActData::Compare(const ActData& left, const ActData& right) {
  float a = left.StartPointOffset;
  float b = right.StartPointOffset;
  // One missing point is enough to compare by time: start times 2 and 0.5 give 1. With two points,
  // offsets 0.1 and 0.3 give -1. The point names themselves are not compared, so offsets order
  // entries meaningfully just within one point's list.
  if (left.StartPoint.empty() || right.StartPoint.empty()) {
    a = left.StartTime;
    b = right.StartTime;
  }
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

std::vector<std::pair<std::string, std::string>> ActData::GetExternalPropertyPairs() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const ActPropertyData& property : RawProperties) {
    // "#speed" gives the key "speed"; a bare "#" names no key and is passed over.
    if (StartsWith(property.value, '#') && property.value.size() > 1) {
      pairs.emplace_back(property.name, property.value.substr(1));
    }
  }
  // The whole rest of the text is taken, so "#hit,0.5" gives "hit,0.5" with the offset still
  // attached.
  if (StartsWith(RawStartTime, '#')) pairs.emplace_back("RawStartTime", RawStartTime.substr(1));
  return pairs;
}

// NodeType and the parsed start fields keep their values; just the tables are emptied.
void ActData::Clear() {
  StaticProperties.clear();
  ExternalProperties.clear();
  DynamicProperties.clear();
}

void ActSetData::Describe(platform::Type<ActSetData>& type) {
  type.Field("Name", &ActSetData::Name)
      .Field("SCType", &ActSetData::SCType)
      .Field("AllActData", &ActSetData::AllActData)
      .Field("Description", &ActSetData::Description);
}

// Drops parse results but keeps the authored entries, so the set can be parsed again from them.
void ActSetData::Clear() {
  ActDataListTime.clear();
  ActDataListEvent.clear();
  ActDataListPoint.clear();
  for (ActData& entry : AllActData) entry.Clear();
}

std::vector<std::string> ActSetData::GetAllExternalPropertyKeys() const {
  std::vector<std::string> keys;
  std::set<std::string, std::less<>> seen;
  for (const ActData& entry : AllActData) {
    for (auto& [name, key] : entry.GetExternalPropertyPairs()) {
      // The insert copies the key into `seen` first, so moving it out afterwards leaves the set
      // intact. Keys a, b, a come out as a, b.
      if (seen.insert(key).second) keys.push_back(std::move(key));
    }
  }
  return keys;
}

// Appending can move all entries in memory, which ends references from Entry; the trigger lists
// stay usable because they hold indices. The new entry is in none of those lists yet.
void ActSetData::AddActData(ActData entry) { AllActData.push_back(std::move(entry)); }

const ActData& ActSetData::Entry(std::size_t index) const {
  if (index >= AllActData.size()) throw platform::IndexError("act entry " + std::to_string(index) + " of set " + Name);
  return AllActData[index];
}

void ActAsset::Describe(platform::Type<ActAsset>& type) {
  type.Field("path", &ActAsset::path).Field("excluded", &ActAsset::excluded);
}

void ActAssetFilter::Describe(platform::Type<ActAssetFilter>& type) { type.Field("assets", &ActAssetFilter::assets); }

void ActDataUtility::CopyAct(const ActData& entry) { gClipboard->copiedAct = ActData::CopyOf(entry); }

bool ActDataUtility::CanPaste() { return gClipboard->copiedAct.has_value(); }

void ActDataUtility::PasteActValues(ActData* entry) {
  const auto& copied = gClipboard->copiedAct;
  // An entry of another kind is left untouched, since the raw properties and the kind are copied
  // together and Set would change its kind too.
  if (!entry || !copied || entry->type != copied->type) return;
  entry->Set(*copied);
}

// Every paste appends a copy of its own, so pasted entries never share their parsed tables.
void ActDataUtility::PasteActAsNew(ActSetData* set) {
  const auto& copied = gClipboard->copiedAct;
  if (!set || !copied) return;
  set->AddActData(ActData::CopyOf(*copied));
}

void ActDataUtility::ClearPasteBoard() { gClipboard->copiedAct.reset(); }

const ActData* ActDataUtility::copiedAct() {
  const auto& copied = gClipboard->copiedAct;
  // The pointer leads into the clipboard itself: a later CopyAct changes what it shows, and
  // ClearPasteBoard ends the entry it points to.
  return copied ? &*copied : nullptr;
}

// The argument's type picks the overload and so ValueType: true records bool, 1 records int and
// 1.0f records float. A plain 1.0 is a double, which converts equally well to all three and does
// not compile.
ActProperty::ActProperty(std::string name, bool defaultValue, std::string description)
    : DefaultValue(MixedValue::New(defaultValue)) {
  Init(std::move(name), typeid(bool), std::move(description));
}
ActProperty::ActProperty(std::string name, int defaultValue, std::string description)
    : DefaultValue(MixedValue::New(defaultValue)) {
  Init(std::move(name), typeid(int), std::move(description));
}
ActProperty::ActProperty(std::string name, float defaultValue, std::string description)
    : DefaultValue(MixedValue::New(defaultValue)) {
  Init(std::move(name), typeid(float), std::move(description));
}
ActProperty::ActProperty(std::string name, float x, float y, float z, std::string description)
    : DefaultValue(MixedValue::New(platform::Vector3(x, y, z))) {
  Init(std::move(name), typeid(platform::Vector3), std::move(description));
}
ActProperty::ActProperty(std::string name, std::vector<platform::Vector3> defaultValue, std::string description)
    : DefaultValue(MixedValue::New(std::move(defaultValue))) {
  Init(std::move(name), typeid(std::vector<platform::Vector3>), std::move(description));
}

// Leaves DefaultValue alone; the constructors set it before calling this, and a later call must
// pass a type that matches it.
void ActProperty::Init(std::string name, std::type_index valueType, std::string description) {
  Name = std::move(name);
  ValueType = valueType;
  Description = std::move(description);
}

}  // namespace HRX::Act
