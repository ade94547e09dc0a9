// Common holds the small utilities that the framework and the game share: unique names, texts and text maps, angle
// arithmetic, bits and packed colours, time conversions, screen and ground points, a segment-circle crossing,
// scene-hierarchy look-ups and generic collection operations. Operations on scene objects, cameras or the UI and
// GetUniqueName belong to the main thread; the text, number, time and bit operations may run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/ordered_map.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Camera;
class Canvas;
class Material;
class MemoryStream;
class Text;
}  // namespace platform

namespace HRX {

class Common {
 public:
  static constexpr std::int64_t UTC_1970_TICK = 621355968000000000LL;
  static platform::DateTime UTC_1970() { return platform::DateTime(UTC_1970_TICK); }

  // ---- names and texts ----
  // prefix + "_" + a counter that starts at 100000 in each run.
  static std::string GetUniqueName(std::string_view prefix);
  static bool IsEmpty(const std::optional<std::string>& str) { return !str || str->empty(); }
  static bool IsEmpty(std::string_view str) { return str.empty(); }
  // Regular expressions in the platform's pattern syntax; a bad pattern raises platform::FormatError.
  static std::string StringReplace(std::string_view source, std::string_view pattern, std::string_view rep);
  static std::vector<std::string> Scanf(std::string_view inputStr, std::string_view pattern);
  static std::string Concat(const std::vector<std::string>& parts, std::string_view seperator);
  // Pieces with fewer than two parts are skipped and parts past the second ignored; a repeated key raises
  // platform::DuplicateKey.
  static platform::OrderedMap<std::string, std::string> SplitStringStringMap(std::string_view ssm, char sep, char kvSep,
                                                                             bool isTrim);
  // As above with decimal 32-bit keys (white space around them allowed); a key that is no such number raises
  // platform::FormatError.
  static platform::OrderedMap<std::int32_t, std::string> SplitIntStringMap(std::string_view ssm, char sep, char kvSep,
                                                                           bool isTrim);
  static std::string ConcatStringStringMap(const platform::OrderedMap<std::string, std::string>& desc, char sep,
                                           char kvSep);
  // True when the text holds a character outside the Basic Multilingual Plane (most emoji).
  static bool IsStringIllegal(std::string_view str);
  static std::vector<std::string> GetSubDirectoryNames(const std::string& path);
  static std::string GetIndentByLeven(int indentLevel, std::string_view indentBase);
  // indent + item + ",\n" for each item (indent: four spaces a level).
  static std::string LogCollectionString(const std::vector<std::optional<std::string>>& obList, int indentLevel);
  static std::string LogDictionaryString(const std::vector<std::pair<std::string, std::string>>& map, int indentLevel,
                                         const std::function<std::string(const std::string&)>& valueStringFun = {});

  // ---- numbers and angles (degrees) ----
  static bool FloatEqual(float a, float b, float tolerance) { return std::abs(b - a) <= tolerance; }
  static bool IsClamp(int value, int minValue, int maxValue);
  static float SimplifyDegree_360(float degreeValue);
  static float SimplifyDegree_90(float degreeValue);
  // One step from `from` towards `to` along the shorter arc, at most maxDelta.
  static float DegreeTowards(float from, float to, float maxDelta);

  // ---- bits and colour ----
  static std::uint8_t RecyclingShiftLeft(std::uint8_t value, int bits);
  static std::uint8_t RecyclingShiftRight(std::uint8_t value, int bits);
  static std::uint32_t RecyclingShiftLeft(std::uint32_t value, int bits);
  static std::uint32_t RecyclingShiftRight(std::uint32_t value, int bits);
  static void UInt4Bit(std::uint32_t value, std::uint32_t& b3, std::uint32_t& b2, std::uint32_t& b1, std::uint32_t& b0);
  static void Bit4UInt(std::uint32_t b3, std::uint32_t b2, std::uint32_t b1, std::uint32_t b0, std::uint32_t& value);
  // Bytes red, green, blue, alpha from the highest down.
  static platform::Color ConverHex2RGBA(std::uint32_t hex);

  // ---- streams and files ----
  // Copies until a read gives nothing, through a buffer of bufferSize bytes. Raises std::invalid_argument naming
  // "destination" without one, and platform::Error "CopyTo() : ObjectDisposed_StreamClosed" for a closed stream.
  static void CopyTo(platform::MemoryStream& source, platform::MemoryStream* destination, int bufferSize);
  // A stream over the UTF-8 bytes of the text (no byte-order mark), at position 0.
  static std::unique_ptr<platform::MemoryStream> String2Stream(std::string_view content);
  // UTF-8 with a byte-order mark, written beside the target and renamed over it; false when it cannot be written.
  static bool Write(const std::string& path, std::string_view content);
  // The whole file as UTF-8: UTF-8 unless a byte-order mark says UTF-16 or UTF-32 (either byte order);
  // the mark is dropped. Empty when the file cannot be read.
  static std::string ReadText(const std::string& path);
  // Three little-endian floats from Base64 text (missing bytes count 0); (0, 0, 0) for text that is no Base64;
  // more than 12 bytes raise platform::Error.
  static platform::Vector3 DecodeVec3Base64(std::string_view arg);

  // ---- time ----
  static std::int64_t GetUtcTime();
  static std::int64_t GetUtcTimestamp();
  static std::int64_t GetLocalTimestamp();
  static std::string GetTimeStamp();
  static std::int64_t GetTimeStamp(const platform::DateTime& date);
  static platform::DateTime GetTimeByServerSecondsTime(std::int64_t time);
  static platform::DateTime GetTimeByServerMillisecondsTime(std::int64_t time);
  static platform::DateTime ConvertUnixTimeStampToDateTime(std::int64_t timestamp);
  // UTC now when the text is no 64-bit integer.
  static platform::DateTime ConvertUnixTimeStampToDateTime(std::string_view strTimestamp);
  // "HH:mm:ss" of the same conversion; text that is no integer raises platform::FormatError.
  static std::string ConvertUnixTimeStampToDateTimeString(std::string_view strTimestamp);
  static std::string GetFormatUTCTime();

  // ---- screen and world ----
  static bool IsInView(platform::Vector3 worldPos, const platform::Camera* c);
  static platform::Vector2 ConvertPixelOffsetToWorldOffset(platform::Vector2 pixelVec, const platform::Camera& cam);
  static platform::Vector3 ScreenPointToWorldXZPlane(const platform::Camera& camera, platform::Vector3 screenPosition,
                                                     float y);
  static void RectTransformSetWorldPositionWithScale(platform::UiRect& trans, const platform::Camera& cm,
                                                     platform::Vector2 scaler, platform::Vector3 pos, float scale);
  // The screen point of worldPosition in the camera as a local point of the canvas's own rect, seen through the
  // canvas's world camera; (0, 0) when that fails.
  static platform::Vector2 WorldToCanvasPoint(const platform::Canvas& canvas, platform::Vector3 worldPosition,
                                              const platform::Camera& camera);
  // Crossings of the segment with the circle in the x-z plane (y ignored, results at y 0): 0, 1 or 2.
  static int LineInterCircle(platform::Vector3 ptStart, platform::Vector3 ptEnd, platform::Vector3 ptCenter,
                             double Radius2, platform::Vector3& ptInter1, platform::Vector3& ptInter2);

  // ---- scene hierarchy ----
  static platform::Transform* FindTransformInChild(platform::Transform* root, std::string_view name);
  static platform::Transform* FindChildByPath(platform::Transform* root, std::string_view path, bool fuzzy);
  static platform::SceneObject* FindObjInChild(platform::SceneObject* root, std::string_view name);
  static std::string GetHierarchyPath(platform::SceneObject& obj, const platform::Transform* top = nullptr);
  static std::string GetGameObjectHierarchyPath(platform::SceneObject& go);
  // obj's layer = the layer named `layer`; when recursive, also every object of its active subtree. An unknown name
  // raises platform::MissingKey and changes nothing.
  static void SetLayer(platform::SceneObject* obj, std::string_view layer, bool recursive);
  static void TraverseSetLayer(platform::SceneObject* obj, int layer);
  static void DestroyChildren(platform::SceneObject& obj);
  // The first animator on ob or its active descendants plays the state aniName; false when there is none.
  static bool TryPlayGameObjectAni(platform::SceneObject* ob, const std::string& aniName);
  // Depth first over the descendants of trans (not trans): a renderer drawing with `org` gets newMat.
  static void ReplaceMaterial(platform::Transform& trans, const platform::Material* org, platform::Material* newMat);
  // The same for every renderer that has a material.
  static void ReplaceMaterial(platform::Transform& trans, platform::Material* newMat);

  // ---- battle-log text ----
  // Splits one line of rich text (at most one tag open at a time) into lines that fit the width of the text's
  // rectangle, closing the open tag at the end of a line and opening it again at the start of the next.
  static std::vector<std::string> SplitBattleLogText(const platform::Text& text, std::string_view value);

  // ---- the app ----
  // Asks the system to start the app again in a second and ends this process.
  static void RestartApp();

  // ---- generic ----
  template <typename T, typename F>
  static void ArrayForEach(const std::vector<T>& list, F&& func) {
    for (const auto& item : list) func(item);
  }
  template <typename T, typename F>
  static bool ListTrueForEach(const std::vector<T>& list, F&& func) {
    for (const auto& item : list) {
      if (func(item)) return true;
    }
    return false;
  }
  template <typename Map, typename K, typename V>
  static bool DictionarySet(Map& dict, const K& key, V value) {
    auto it = dict.find(key);
    if (it == dict.end()) {
      dict.emplace(key, std::move(value));
      return true;
    }
    it->second = std::move(value);
    return false;
  }
  template <typename Map, typename K, typename V>
  static bool DictionaryListAdd(Map& dict, const K& key, V value) {
    auto it = dict.find(key);
    const bool made = it == dict.end();
    if (made) it = dict.emplace(key, typename Map::mapped_type{}).first;
    it->second.push_back(std::move(value));
    return made;
  }
  // Keys in the order of their first element.
  template <typename K, typename V, typename F>
  static platform::OrderedMap<K, std::vector<V>> GroupList(const std::vector<V>& list, F&& valueFunc) {
    platform::OrderedMap<K, std::vector<V>> groups;
    for (const auto& item : list) groups[valueFunc(item)].push_back(item);
    return groups;
  }
  template <typename Map, typename K, typename V>
  static V TryGetDictionaryValue(const Map& dict, const K& key, V defaultValue, std::string_view warningStr = {}) {
    auto it = dict.find(key);
    return it == dict.end() ? defaultValue : it->second;
  }
  // True, with the member, when the text is exactly a member's name in `names`; returnValue is 0 otherwise.
  template <typename E>
  static bool EnumTryParse(std::string_view valueToParse, E& returnValue,
                           std::initializer_list<std::pair<std::string_view, E>> names) {
    returnValue = static_cast<E>(0);
    for (const auto& [name, value] : names) {
      if (name == valueToParse) {
        returnValue = value;
        return true;
      }
    }
    return false;
  }
  template <typename T>
  static T* FindComponentInObjChild(platform::SceneObject* root, std::string_view childName, bool doCheck = false) {
    if (!root) return nullptr;
    if (auto* own = root->GetComponent<T>()) return own;
    platform::SceneObject* child = FindObjInChild(root, childName);
    return child ? child->GetComponent<T>() : nullptr;
  }
};

}  // namespace HRX
