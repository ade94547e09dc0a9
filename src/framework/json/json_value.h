// The generic value that the client's JSON reader builds and its writer takes: nothing (null), a boolean, an integer,
// a float or a double, a string, a list of values or a map from string to value that keeps its members in the order
// they were first set. Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace HRX {

class JsonValue;
struct JsonMember;

using JsonList = std::vector<JsonValue>;

// Members in insertion order; setting a name again replaces its value in place. Look-up is linear while the map is
// small and by a hash index once it grows, so a map of many members is built in linear time.
class JsonObject {
 public:
  using Member = JsonMember;
  using const_iterator = std::vector<JsonMember>::const_iterator;

  JsonObject() = default;
  JsonObject(std::initializer_list<Member> members);
  JsonObject(const JsonObject& other);
  JsonObject& operator=(const JsonObject& other);
  JsonObject(JsonObject&&) noexcept;
  JsonObject& operator=(JsonObject&&) noexcept;
  ~JsonObject();

  std::size_t size() const;
  bool empty() const;
  const_iterator begin() const { return members_.begin(); }
  const_iterator end() const { return members_.end(); }

  bool Contains(std::string_view name) const { return IndexOf(name) != kNone; }
  // Null when the map lacks the member.
  const JsonValue* Find(std::string_view name) const;
  JsonValue* Find(std::string_view name);
  // Adds the member at the end, or replaces the value of a member of that name where it stands.
  JsonValue& Set(std::string name, JsonValue value);

  friend bool operator==(const JsonObject& a, const JsonObject& b);

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kIndexFrom = 12;  // members before a hash index pays off

  std::size_t IndexOf(std::string_view name) const;
  void BuildIndex();

  std::vector<Member> members_;
  std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index_;
};

class JsonValue {
 public:
  enum class Kind { kNull, kBool, kInt, kUInt, kFloat, kDouble, kString, kList, kObject };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : value_(value) {}
  JsonValue(int value) : value_(static_cast<std::int64_t>(value)) {}
  JsonValue(long value) : value_(static_cast<std::int64_t>(value)) {}
  JsonValue(long long value) : value_(static_cast<std::int64_t>(value)) {}
  JsonValue(unsigned value) : value_(static_cast<std::int64_t>(value)) {}
  JsonValue(unsigned long value) : value_(static_cast<std::uint64_t>(value)) {}
  JsonValue(unsigned long long value) : value_(static_cast<std::uint64_t>(value)) {}
  JsonValue(float value) : value_(value) {}
  JsonValue(double value) : value_(value) {}
  // A single character is a one-character string.
  JsonValue(char value) : value_(std::string(1, value)) {}
  JsonValue(const char* value) : value_(std::string(value ? value : "")) {}
  JsonValue(std::string_view value) : value_(std::string(value)) {}
  JsonValue(std::string value) : value_(std::move(value)) {}
  JsonValue(JsonList value) : value_(std::move(value)) {}
  JsonValue(JsonObject value) : value_(std::move(value)) {}

  Kind GetKind() const { return static_cast<Kind>(value_.index()); }
  bool IsNull() const { return GetKind() == Kind::kNull; }
  bool IsBool() const { return GetKind() == Kind::kBool; }
  bool IsInt() const { return GetKind() == Kind::kInt; }
  bool IsDouble() const { return GetKind() == Kind::kDouble; }
  bool IsString() const { return GetKind() == Kind::kString; }
  bool IsList() const { return GetKind() == Kind::kList; }
  bool IsObject() const { return GetKind() == Kind::kObject; }
  // Any of the four number kinds.
  bool IsNumber() const;

  // Null when the value is of another kind.
  const bool* AsBool() const { return std::get_if<bool>(&value_); }
  const std::int64_t* AsInt() const { return std::get_if<std::int64_t>(&value_); }
  const std::uint64_t* AsUInt() const { return std::get_if<std::uint64_t>(&value_); }
  const float* AsFloat() const { return std::get_if<float>(&value_); }
  const double* AsDouble() const { return std::get_if<double>(&value_); }
  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const JsonList* AsList() const { return std::get_if<JsonList>(&value_); }
  JsonList* AsList() { return std::get_if<JsonList>(&value_); }
  const JsonObject* AsObject() const { return std::get_if<JsonObject>(&value_); }
  JsonObject* AsObject() { return std::get_if<JsonObject>(&value_); }

  friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.value_ == b.value_; }

 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string, JsonList, JsonObject>
      value_;
};

struct JsonMember {
  std::string first;  // the name
  JsonValue second;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

}  // namespace HRX
