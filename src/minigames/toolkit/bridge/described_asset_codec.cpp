/*
 * Saves and restores configuration assets from their type descriptions, so the same two functions
 * serve any described class. Writing collects the fields into a map, turns it into a stored value
 * recursively and encodes that. Reading goes the other way and sets each field by its name. Codecs
 * for the reference list and the state machine are registered while the file's constants are
 * initialised.
 */
#include "minigames/toolkit/bridge/described_asset_codec.h"

#include "minigames/toolkit/bridge/zel.h"
#include "platform/core/error.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

namespace {

// Object ids are valid only in the running process, so a reference is stored as its asset path. An
// id whose object is gone leaves the stored value as it was constructed.
platform::TemplateValue ToStored(const platform::Value& value) {
  platform::TemplateValue stored;
  if (value.Is<platform::ObjectId>()) {
    const platform::Object* object = platform::Object::Resolve(value.As<platform::ObjectId>());
    if (object) {
      stored.kind = platform::TemplateValue::Kind::kAsset;
      stored.assetPath = platform::AssetRefPath(object);
    }
  } else if (value.Is<platform::ValueList>()) {
    stored.kind = platform::TemplateValue::Kind::kList;
    for (const auto& e : value.As<platform::ValueList>()) stored.list.push_back(ToStored(e));
  } else if (value.Is<platform::ValueMap>()) {
    stored.kind = platform::TemplateValue::Kind::kRecord;
    for (const auto& [name, e] : value.As<platform::ValueMap>().entries) {
      // Names and values are kept in two parallel lists: entry i of one belongs to entry i of the
      // other, so both must grow together.
      stored.names.push_back(name);
      stored.list.push_back(ToStored(e));
    }
  } else {
    stored.plain = value;
  }
  return stored;
}

platform::Value FromStored(const platform::TemplateValue& stored, const platform::AssetResolver& resolve) {
  switch (stored.kind) {
    case platform::TemplateValue::Kind::kPlain:
      return stored.plain;
    case platform::TemplateValue::Kind::kNode:
      throw platform::FormatError("a configuration asset cannot name a node");
    case platform::TemplateValue::Kind::kAsset: {
      // Without a resolver, or when the path resolves to nothing, the reference reads as an empty
      // value and decoding continues.
      const platform::Handle<platform::Object> asset = resolve ? resolve(stored.assetPath) : platform::Handle<platform::Object>();
      return asset ? platform::Value(asset.Id()) : platform::Value();
    }
    case platform::TemplateValue::Kind::kList: {
      platform::ValueList list;
      for (const auto& e : stored.list) list.push_back(FromStored(e, resolve));
      return list;
    }
    case platform::TemplateValue::Kind::kRecord: {
      platform::ValueMap record;
      for (std::size_t i = 0; i < stored.list.size(); ++i) {
        record.entries.emplace_back(stored.names.at(i), FromStored(stored.list[i], resolve));
      }
      return record;
    }
  }
  return {};
}

// T must have a kTypeName, under which the codec is registered, a default constructor, and a
// description that covers whatever is to be stored.
template <class T>
void RegisterCodec() {
  platform::AssetCodecs::Register(
      {std::string(T::kTypeName), EncodeDescribedAsset,
       [](platform::BinaryReader& reader, const std::string& path,
          const platform::AssetResolver& resolve) -> platform::Object& {
         // Owned here until the store adopts it, so an exception from decoding frees the asset
         // before anyone else can hold it.
         auto made = std::make_unique<T>();
         DecodeDescribedAsset(*made, reader, resolve);
         return platform::AssetStore::Adopt(std::move(made), path);
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
}

[[maybe_unused]] const bool gRegistered = [] {
  RegisterCodec<ZelReferSo>();
  RegisterCodec<Fsm::ZelFsmSo>();
  return true;
}();

}  // namespace

void EncodeDescribedAsset(const platform::Object& asset, platform::BinaryWriter& writer) {
  platform::ValueMap fields;
  for (const platform::FieldInfo* field : asset.GetType().AllFields()) {
    // A field without a getter is left out of the record and so keeps its default when the asset
    // is read back.
    if (field->get) fields.entries.emplace_back(field->name, field->get(&asset));
  }
  platform::EncodeTemplateValue(ToStored(fields), writer);
}

void DecodeDescribedAsset(platform::Object& asset, platform::BinaryReader& reader,
                          const platform::AssetResolver& resolve) {
  const platform::TemplateValue stored = platform::DecodeTemplateValue(reader);
  if (stored.kind != platform::TemplateValue::Kind::kRecord) {
    throw platform::FormatError(asset.GetType().name + " is stored as a record of its fields");
  }
  const platform::TypeInfo& type = asset.GetType();
  for (std::size_t i = 0; i < stored.list.size(); ++i) {
    const platform::FieldInfo* field = type.FindField(stored.names[i]);
    // An unknown or read-only field stops the reading. Fields earlier in the record are already
    // set by then, so the caller should discard the asset, as the codecs here do through their
    // owning pointer.
    if (!field || !field->set) throw platform::FormatError(type.name + " has no field " + stored.names[i]);
    field->set(&asset, FromStored(stored.list[i], resolve));
  }
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG
