/*
 * Keeps the members in one vector in insertion order and, from twelve members on, a hash index
 * from name to position beside it. Look-ups and Set go through IndexOf, which uses the index when
 * there is one and scans the vector otherwise. The index holds views into the members' names, so
 * whatever gives those strings a new place must be followed by BuildIndex.
 */
#include "framework/json/json_value.h"

namespace HRX {

JsonObject::JsonObject(std::initializer_list<Member> members) {
  for (const auto& [name, value] : members) Set(name, value);
}

JsonObject::JsonObject(const JsonObject& other) : members_(other.members_) {
  // The other map's index views the other map's strings, so it cannot be copied; one is built anew
  // over the copied names.
  if (other.index_) BuildIndex();
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this == &other) return *this;
  members_ = other.members_;
  index_.reset();
  if (other.index_) BuildIndex();
  return *this;
}

// Moving hands over the vector's buffer, so the names stay where they are and the moved index
// remains valid.
JsonObject::JsonObject(JsonObject&&) noexcept = default;
JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
JsonObject::~JsonObject() = default;

std::size_t JsonObject::size() const { return members_.size(); }
bool JsonObject::empty() const { return members_.empty(); }

std::size_t JsonObject::IndexOf(std::string_view name) const {
  if (index_) {
    auto it = index_->find(name);
    return it == index_->end() ? kNone : it->second;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].first == name) return i;
  }
  return kNone;
}

const JsonValue* JsonObject::Find(std::string_view name) const {
  std::size_t i = IndexOf(name);
  return i == kNone ? nullptr : &members_[i].second;
}

JsonValue* JsonObject::Find(std::string_view name) {
  std::size_t i = IndexOf(name);
  return i == kNone ? nullptr : &members_[i].second;
}

JsonValue& JsonObject::Set(std::string name, JsonValue value) {
  std::size_t i = IndexOf(name);
  if (i != kNone) return members_[i].second = std::move(value);
  // Keys of the index view the members' own strings, which move when the vector grows.
  bool reallocates = members_.size() == members_.capacity();
  members_.push_back(JsonMember{std::move(name), std::move(value)});
  if (index_ && !reallocates) {
    index_->emplace(members_.back().first, members_.size() - 1);
  } else if (members_.size() >= kIndexFrom) {
    BuildIndex();
  }
  return members_.back().second;
}

void JsonObject::BuildIndex() {
  index_ = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
  // Room for as many entries as the vector takes before it next reallocates, which is when Set
  // rebuilds the index.
  index_->reserve(members_.capacity());
  for (std::size_t i = 0; i < members_.size(); ++i) index_->emplace(members_[i].first, i);
}

// Order counts: the same members set in another order compare unequal.
bool operator==(const JsonObject& a, const JsonObject& b) { return a.members_ == b.members_; }

bool JsonValue::IsNumber() const {
  switch (GetKind()) {
    case Kind::kInt:
    case Kind::kUInt:
    case Kind::kFloat:
    case Kind::kDouble:
      return true;
    default:
      return false;
  }
}

}  // namespace HRX
