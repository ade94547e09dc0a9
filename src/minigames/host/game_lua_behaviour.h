// Lua-bound behaviours: the components that tie a scene object to Lua. Each carries values set in the editor under
// names Lua reads, and relays the engine's moments (enable, start, frame, physics step, late frame, contacts,
// disable, destroy) to Lua functions by fixed names, in one of two modes: global functions "Mq_Perfect_Base_" +
// moment called with the component (static mode), or the functions of a table that Lua binds with BindLuaTable,
// called with the table first (table mode). Three generations live side by side:
//   GameLuaBehaviour      typed lists of named values, both modes;
//   GameLuaBehaviour_New  one key-to-object list, both modes, its functions kept once found;
//   GameLuaBehaviour_3    table mode only: makes its own Lua object from a module's New() and hands the editor
//                         values over in one Lua table, luaData.
// A Lua error inside a relayed function is logged with its traceback; the component stays. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "minigames/host/injection.h"
#include "platform/anim/animation_clip.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Animator;
class AudioClip;
class Button;
class Dropdown;
class Image;
class InputField;
class Material;
class RawImage;
class Slider;
class Sprite;
class Text;
class TextAsset;
class Texture;
class Toggle;
}  // namespace platform

namespace mq {

class GameLuaBehaviour;

// The holder records by kind, as the editor names them.
using Injection_object = NamedValue<platform::Handle<platform::Object>>;
using InjectionArray = NamedValues<platform::Handle<platform::Object>>;
using Injectionlong = NamedValue<std::int64_t>;
using InjectionlongArray = NamedValues<std::int64_t>;
using Injectionstring = NamedValue<std::string>;
using InjectionstringArray = NamedValues<std::string>;
using Injectiondouble = NamedValue<double>;
using InjectiondoubleArray = NamedValues<double>;
using InjectionAnimator = NamedValue<platform::Handle<platform::Animator>>;
using InjectionAnimatorArray = NamedValues<platform::Handle<platform::Animator>>;
using InjectionDropdown = NamedValue<platform::Handle<platform::Dropdown>>;
using InjectionDropdownArray = NamedValues<platform::Handle<platform::Dropdown>>;
using Injectionsprite = NamedValue<platform::Handle<platform::Sprite>>;
using InjectionspriteArray = NamedValues<platform::Handle<platform::Sprite>>;
using InjectionTexture2D = NamedValue<platform::Handle<platform::Texture>>;
using InjectionTexture2DArray = NamedValues<platform::Handle<platform::Texture>>;
using InjectionTexture = NamedValue<platform::Handle<platform::Texture>>;
using InjectionTextureArray = NamedValues<platform::Handle<platform::Texture>>;
using InjectionMaterial = NamedValue<platform::Handle<platform::Material>>;
using InjectionMaterialArray = NamedValues<platform::Handle<platform::Material>>;
using Injectionimage = NamedValue<platform::Handle<platform::Image>>;
using InjectionimageArray = NamedValues<platform::Handle<platform::Image>>;
using InjectionText = NamedValue<platform::Handle<platform::Text>>;
using InjectionTextArray = NamedValues<platform::Handle<platform::Text>>;
using InjectionTextAsset = NamedValue<platform::Handle<platform::TextAsset>>;
using InjectionTextAssetArray = NamedValues<platform::Handle<platform::TextAsset>>;
using InjectionSlider = NamedValue<platform::Handle<platform::Slider>>;
using InjectionSliderArray = NamedValues<platform::Handle<platform::Slider>>;
using InjectionGameObject = NamedValue<platform::Handle<platform::SceneObject>>;
using InjectionGameObjectArray = NamedValues<platform::Handle<platform::SceneObject>>;
using InjectionTransform = NamedValue<platform::Handle<platform::Transform>>;
using InjectionTransformArray = NamedValues<platform::Handle<platform::Transform>>;
using InjectionAudioClip = NamedValue<platform::Handle<platform::AudioClip>>;
using InjectionAudioClipArray = NamedValues<platform::Handle<platform::AudioClip>>;
using InjectionRawImage = NamedValue<platform::Handle<platform::RawImage>>;
using InjectionRawImageArray = NamedValues<platform::Handle<platform::RawImage>>;
using InjectionButton = NamedValue<platform::Handle<platform::Button>>;
using InjectionButtonArray = NamedValues<platform::Handle<platform::Button>>;
using InjectionGameLuaBehaviour = NamedValue<platform::Handle<GameLuaBehaviour>>;
using InjectionGameLuaBehaviourArray = NamedValues<platform::Handle<GameLuaBehaviour>>;
using InjectionToggle = NamedValue<platform::Handle<platform::Toggle>>;
using InjectionToggleArray = NamedValues<platform::Handle<platform::Toggle>>;
using InjectionInputField = NamedValue<platform::Handle<platform::InputField>>;
using InjectionInputFieldArray = NamedValues<platform::Handle<platform::InputField>>;
using InjectionAnimationCurve = NamedValue<platform::AnimationCurve>;
using InjectionAnimationCurveArray = NamedValues<platform::AnimationCurve>;
using Injectionlong_3 = NamedValue<std::int64_t>;
using Injectionstring_3 = NamedValue<std::string>;
using Injectiondouble_3 = NamedValue<double>;
// Tween animations are named only; they get no map.
struct InjectionTweenAnimation {
  std::string name;
};
struct InjectionTweenAnimationArray {
  std::string name;
};

}  // namespace mq

// A name-only holder: in templates its name; scripts read {name = ...}.
namespace platform {
template <typename Holder>
struct NameOnlyTraits {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const Holder& h) {
    ValueMap map;
    map.entries.emplace_back("name", Value(h.name));
    return map;
  }
  static Holder From(const Value& v) {
    if (v.Is<std::string>()) return {v.As<std::string>()};
    if (v.Is<ValueMap>()) {
      const Value* name = v.As<ValueMap>().Find("name");
      return {name ? name->As<std::string>() : std::string()};
    }
    throw FormatError("a tween animation is named by a text");
  }
};
template <>
struct ValueTraits<mq::InjectionTweenAnimation> : NameOnlyTraits<mq::InjectionTweenAnimation> {};
template <>
struct ValueTraits<mq::InjectionTweenAnimationArray> : NameOnlyTraits<mq::InjectionTweenAnimationArray> {};
}  // namespace platform

namespace mq {

// What every generation shares: the settings, the bound table and the relays.
class LuaBehaviourBase : public platform::Behaviour {
  HRX_OBJECT(LuaBehaviourBase, platform::Behaviour, "mq::LuaBehaviourBase")

 public:
  static void Describe(platform::Type<LuaBehaviourBase>& type);

  bool isLuaHaveLifeCycle = false;
  bool isUpdate = false;
  bool isFixedUpdate = false;
  bool isLateUpdate = false;

 protected:
  // The frame relays' calls, prepared when their function is first found. They lie beside the switches above and
  // the behaviour's own fields, so that a relay reads the first cache lines of the behaviour and no more: a frame
  // walks every bound behaviour.
  platform::LuaPreparedCall updateCall_, fixedUpdateCall_, lateUpdateCall_;

 public:
  std::string AwakeStartLuaSrcName;
  bool isInit = false;
  platform::LuaTable luaTable;     // the Lua globals, taken at creation
  platform::LuaTable curLuaTable;  // the bound table (table mode)
  bool isCarryEnableFunDone = false;

  // Table mode: binds the table (none for anything else); the first bind replays the enable relay once when the
  // component's own object is active.
  void BindLuaTable(const platform::Value& table);
  platform::LuaTable GetBindLuaTable() const { return curLuaTable; }
  virtual void CallLuaFunction(const std::string& name) = 0;
  virtual bool IsStaticMode() const { return false; }

 protected:
  LuaBehaviourBase() = default;
  // Calls the function with the arguments; a Lua error is logged. False when there is no function.
  static bool Invoke(const platform::LuaFunction& function, std::initializer_list<platform::Value> args);
  static void Invoke(const platform::LuaPreparedCall& call);
  // The function at the dotted path in the table, or none; a Lua error raised while looking (a metamethod of the
  // content's table) is logged and gives none.
  static platform::LuaFunction Find(const platform::LuaTable& table, const std::string& path);
  platform::Value Self() const { return platform::Value(Id()); }
  static platform::Value ContactValue(const platform::Collision& collision);
  // The moment's relay as the generation defines it.
  virtual void Relay(const std::string& moment) = 0;
  virtual void RelayContact(const std::string& moment, const platform::Value& contact) = 0;
  // A new table or a new function: the calls are prepared again when next run.
  void ForgetPreparedCalls() {
    updateCall_ = {};
    fixedUpdateCall_ = {};
    lateUpdateCall_ = {};
  }

 private:
  void OnTriggerEnter(platform::Component& other) override { RelayContact("OnTriggerEnter", platform::Value(other.Id())); }
  void OnTriggerExit(platform::Component& other) override { RelayContact("OnTriggerExit", platform::Value(other.Id())); }
  void OnTriggerEnter2D(platform::Component& other) override { RelayContact("OnTriggerEnter2D", platform::Value(other.Id())); }
  void OnTriggerExit2D(platform::Component& other) override { RelayContact("OnTriggerExit2D", platform::Value(other.Id())); }
  void OnCollisionEnter(const platform::Collision& c) override { RelayContact("OnCollisionEnter", ContactValue(c)); }
  void OnCollisionExit(const platform::Collision& c) override { RelayContact("OnCollisionExit", ContactValue(c)); }
  void OnCollisionEnter2D(const platform::Collision& c) override { RelayContact("OnCollisionEnter2D", ContactValue(c)); }
  void OnCollisionExit2D(const platform::Collision& c) override { RelayContact("OnCollisionExit2D", ContactValue(c)); }
};

// Starts on a cache line: its editor lists make it a few kilobytes, and a frame's relay then reads its first line
// alone (the base's fields, the switches and the frame call).
class alignas(64) GameLuaBehaviour : public LuaBehaviourBase {
  HRX_OBJECT(GameLuaBehaviour, LuaBehaviourBase, "mq::GameLuaBehaviour")

 public:
  static void Describe(platform::Type<GameLuaBehaviour>& type);

  bool isStaticType = true;

  template <typename T>
  using Kind = InjectedKind<platform::Handle<T>>;
  Kind<platform::Object> obj;
  InjectedKind<std::int64_t, true> longObj;
  InjectedKind<std::string, true> stringObj;
  InjectedKind<double, true> doubleObj;
  Kind<platform::Animator> animatorObj;
  Kind<platform::Dropdown> DropdownObj;
  Kind<platform::Sprite> spriteObj;
  Kind<platform::Texture> Texture2DObj;
  Kind<platform::Texture> TextureObj;
  Kind<platform::Material> MaterialObj;
  Kind<platform::Image> imageObj;
  Kind<platform::Text> TextObj;
  Kind<platform::TextAsset> TextAssetObj;
  Kind<platform::Slider> SliderObj;
  Kind<GameLuaBehaviour> GameLuaBehaviourObj;
  Kind<platform::SceneObject> GameObjectObj;
  Kind<platform::Transform> TransformObj;
  Kind<platform::AudioClip> AudioClipObj;
  Kind<platform::RawImage> RawImageObj;
  Kind<platform::Button> ButtonObj;
  Kind<platform::Toggle> ToggleObj;
  Kind<platform::InputField> InputFieldObj;
  InjectedKind<platform::AnimationCurve> AnimationCurveObj;
  std::vector<InjectionTweenAnimation> TweenAnimationObj;
  std::vector<InjectionTweenAnimationArray> TweenAnimationObjAry;

  void CallLuaFunction(const std::string& name) override;
  bool IsStaticMode() const override { return isStaticType; }
  // Builds the maps kind by kind in their fixed order; a repeated name ends the building with a warning.
  void BuildMaps();

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnLateFrame() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Relay(const std::string& moment) override;
  void RelayContact(const std::string& moment, const platform::Value& contact) override;
  void RelayFrame(const char* moment, platform::LuaFunction& staticCache, platform::LuaFunction& tableCache,
                  platform::LuaPreparedCall& prepared);

  platform::LuaFunction fun_update, fun_fixedupdate, fun_lateupdate;
  platform::LuaFunction fun_update_1, fun_fixedupdate_1, fun_lateupdate_1;
};

struct GameLuaObjectData {
  std::string key;
  platform::Handle<platform::Object> gameObject;
};
using GameLuaObjectData_3 = GameLuaObjectData;

}  // namespace mq

// In templates a pair {"key", object}; scripts read {key = ..., gameObject = ...}. Shared by every record of a
// string `key` and an object `gameObject`.
namespace mq {
template <class Pair>
struct KeyedObjectValueTraits {
  static constexpr platform::FieldKind kKind = platform::FieldKind::kMap;
  using ObjectTraits = platform::ValueTraits<platform::Handle<platform::Object>>;
  static platform::Value To(const Pair& d) {
    platform::ValueMap map;
    map.entries.emplace_back("key", platform::Value(d.key));
    map.entries.emplace_back("gameObject", ObjectTraits::To(d.gameObject));
    return map;
  }
  static Pair From(const platform::Value& v) {
    Pair d;
    if (v.Is<platform::ValueMap>()) {
      const auto& map = v.As<platform::ValueMap>();
      if (const auto* key = map.Find("key")) d.key = key->As<std::string>();
      if (const auto* object = map.Find("gameObject")) d.gameObject = ObjectTraits::From(*object);
      return d;
    }
    const auto& pair = v.As<platform::ValueList>();
    if (pair.size() != 2) throw platform::FormatError("a keyed object is a pair {key, object}");
    d.key = pair[0].As<std::string>();
    d.gameObject = ObjectTraits::From(pair[1]);
    return d;
  }
  static void Remap(Pair& d, const platform::RefRemap& remap) { ObjectTraits::Remap(d.gameObject, remap); }
};
}  // namespace mq

template <>
struct platform::ValueTraits<mq::GameLuaObjectData> : mq::KeyedObjectValueTraits<mq::GameLuaObjectData> {};

namespace mq {

class GameLuaBehaviour_New : public LuaBehaviourBase {
  HRX_OBJECT(GameLuaBehaviour_New, LuaBehaviourBase, "mq::GameLuaBehaviour_New")

 public:
  static void Describe(platform::Type<GameLuaBehaviour_New>& type);

  bool isStaticType = true;
  std::vector<GameLuaObjectData> data;
  std::map<std::string, platform::Handle<platform::Object>> dict;    // from data, the first record of a key wins
  std::optional<std::map<std::string, platform::Handle<platform::Object>>> objDic;

  platform::Object* Get(const std::string& key) const;
  template <typename T>
  T* Get(const std::string& key) const {
    return dynamic_cast<T*>(Get(key));
  }
  void CallLuaFunction(const std::string& name) override;
  bool IsStaticMode() const override { return isStaticType; }
  // The one dispatcher of every moment.
  void CallLuaTableFunction(const std::string& name, const platform::Value& contact = {});

 private:
  void OnCreate() override;
  void OnEnable() override { CallLuaTableFunction("OnEnable"); }
  void OnFirstFrame() override { CallLuaTableFunction("Start"); }
  void OnFrame() override { CallLuaTableFunction("Update"); }
  void OnFixedStep() override { CallLuaTableFunction("FixedUpdate"); }
  void OnLateFrame() override { CallLuaTableFunction("LateUpdate"); }
  void OnDisable() override { CallLuaTableFunction("OnDisable"); }
  void OnDestroy() override { CallLuaTableFunction("OnDestroy"); }
  void Relay(const std::string& moment) override { CallLuaTableFunction(moment); }
  void RelayContact(const std::string& moment, const platform::Value& contact) override {
    CallLuaTableFunction(moment, contact);
  }
  void PureCallLuaFunction(const std::string& name);

  std::map<std::string, platform::LuaFunction> lifeCycleFun, lifeCycleFun_1, updateFun, updateFun_1;
};

class GameLuaBehaviour_3 : public LuaBehaviourBase {
  HRX_OBJECT(GameLuaBehaviour_3, LuaBehaviourBase, "mq::GameLuaBehaviour_3")

 public:
  static void Describe(platform::Type<GameLuaBehaviour_3>& type);

  std::vector<GameLuaObjectData> data;
  std::map<std::string, platform::Handle<platform::Object>> dict;
  std::map<std::string, platform::Handle<platform::Object>> objDic;
  std::vector<NamedValue<std::int64_t>> longObj;
  std::vector<NamedValue<std::string>> stringObj;
  std::vector<NamedValue<double>> doubleObj;
  std::map<std::string, NamedValue<std::int64_t>> longObjDic;
  std::map<std::string, NamedValue<std::string>> stringObjDic;
  std::map<std::string, NamedValue<double>> doubleObjDic;
  platform::LuaTable luaData;

  platform::Object* Get(const std::string& key) const;
  void CallLuaFunction(const std::string& name) override;

 private:
  void OnCreate() override;
  void OnEnable() override { Relay("OnEnable"); }
  void OnFirstFrame() override { Relay("Start"); }
  void OnFrame() override;
  void OnFixedStep() override;
  void OnLateFrame() override;
  void OnDisable() override { Relay("OnDisable"); }
  void OnDestroy() override { Relay("OnDestroy"); }
  void Relay(const std::string& moment) override;
  void RelayContact(const std::string& moment, const platform::Value& contact) override;
  void RelayFrame(const char* moment, bool flag, platform::LuaFunction& cache, platform::LuaPreparedCall& prepared);

  std::map<std::string, platform::LuaFunction> lifeCycleFun, contactFun;
  platform::LuaFunction updateFun, fixedupdateFun, lateupdateFun;
};

}  // namespace mq
