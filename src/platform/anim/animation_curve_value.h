// How an animation curve travels as a value: in clip assets, and in the curves set on the Lua-bound behaviours.
// Scripts read {path = "", property = 0, keys = {{time = 0, value = Vector3}, ...}} with the keys in rising time.
// Content writes either that table or the keys alone, each key {time = t, value = v} or a pair {t, v}; a value given
// as one number is held in x. A key without a finite time, or a property the animation system does not know, is a
// FormatError. Included by animation_clip.h, so that every file that sees a curve sees this one form of it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/core/error.h"
#include "platform/reflect/type.h"

namespace platform {

template <>
struct ValueTraits<AnimationCurve> {
  static constexpr FieldKind kKind = FieldKind::kMap;

  static Value To(const AnimationCurve& curve) {
    ValueList keys;
    keys.reserve(curve.keys.size());
    for (const AnimationKey& key : curve.keys) {
      ValueMap record;
      record.entries.emplace_back("time", Value(key.time));
      record.entries.emplace_back("value", Value(key.value));
      keys.emplace_back(std::move(record));
    }
    ValueMap map;
    map.entries.emplace_back("path", Value(curve.path));
    map.entries.emplace_back("property", Value(static_cast<std::int64_t>(curve.property)));
    map.entries.emplace_back("keys", Value(std::move(keys)));
    return map;
  }

  static AnimationCurve From(const Value& v) {
    AnimationCurve curve;
    // As<ValueMap>() hands out a copy: the keys are kept by value, not by a pointer into that copy.
    Value keys = v;
    if (v.Is<ValueMap>()) {
      const ValueMap map = v.As<ValueMap>();
      if (const Value* path = map.Find("path")) curve.path = path->As<std::string>();
      if (const Value* property = map.Find("property")) curve.property = Property(property->As<std::int64_t>());
      const Value* found = map.Find("keys");
      keys = found ? *found : Value();
    }
    if (!keys.IsEmpty()) {
      for (const Value& key : keys.As<ValueList>()) curve.keys.push_back(Key(key));
    }
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    return curve;
  }

 private:
  static AnimatedProperty Property(std::int64_t number) {
    if (number < static_cast<std::int64_t>(AnimatedProperty::kLocalPosition) ||
        number > static_cast<std::int64_t>(AnimatedProperty::kLocalScale)) {
      throw FormatError("an animation curve names no property " + std::to_string(number));
    }
    return static_cast<AnimatedProperty>(number);
  }

  static Vector3 KeyValue(const Value& v) {
    if (v.Is<Vector3>()) return v.As<Vector3>();
    return {static_cast<float>(v.As<double>()), 0, 0};
  }

  static AnimationKey Key(const Value& v) {
    AnimationKey key;
    if (v.Is<ValueMap>()) {
      const ValueMap& record = v.As<ValueMap>();
      const Value* time = record.Find("time");
      if (!time) throw FormatError("an animation key has no time");
      key.time = static_cast<float>(time->As<double>());
      if (const Value* value = record.Find("value")) key.value = KeyValue(*value);
    } else {
      const ValueList& pair = v.As<ValueList>();
      if (pair.size() != 2) throw FormatError("an animation key is a pair {time, value}");
      key.time = static_cast<float>(pair[0].As<double>());
      key.value = KeyValue(pair[1]);
    }
    if (!std::isfinite(key.time)) throw FormatError("an animation key's time is not a number");
    return key;
  }
};

}  // namespace platform
