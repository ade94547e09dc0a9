/*
 * Turns the host's calls on a mini-game into calls by name, either on a Lua table or through an
 * object's type description. Both routes pass the loader and the message function as the same
 * callable values, so arguments arrive in one shape whichever kind of game is behind them. Each
 * operation goes through its class's private Call, and State and IsCarEnable then turn the loosely
 * typed answer into the contract's type.
 */
#include "minigames/host/ifgame.h"

#include "platform/reflect/type.h"

namespace mq {

std::vector<platform::Value> ValuesOf(const platform::Value& value) {
  if (value.Is<platform::ValueList>()) return value.As<platform::ValueList>();
  return platform::LuaTable::From(value).ToList();
}

platform::ValueList LuaGame::Call(const char* name, std::vector<platform::Value> args) {
  const platform::LuaFunction function = table_.GetFunction(name);
  if (!function) throw platform::LuaError(std::string("no such function ") + name, {});
  // The table goes first as the script's self, as with table:Open(...) in Lua. Open's three
  // arguments therefore reach the function as four.
  args.insert(args.begin(), table_.AsValue());
  return function.Call(args);
}

platform::Value LuaGame::LoaderValue(Loader loader) {
  return platform::ValueCallback::Make([loader = std::move(loader)](std::span<const platform::Value> args) {
    const std::string path = args.empty() ? std::string() : args[0].As<std::string>();
    // The completion is a script's function or a host's callable value; a script's that has gone is not called.
    const platform::ValueObjectRef callback =
        args.size() > 1 && args[1].Is<platform::ValueObjectRef>() ? args[1].As<platform::ValueObjectRef>() : nullptr;
    const platform::LuaFunction script =
        args.size() > 1 ? platform::LuaFunction::From(args[1]) : platform::LuaFunction();
    // Decided when the load is requested, not when it completes. A reference that is a LuaRef but
    // yields no function still counts as a script, so the completion skips it instead of falling
    // through to callback->Call.
    const bool isScript = script || std::dynamic_pointer_cast<const platform::LuaRef>(callback);
    loader(path, [callback, script, isScript](platform::Object* loaded) {
      // The object crosses as its id. A load that gave nothing still completes, with one empty
      // value.
      const platform::Value values[] = {loaded ? platform::Value(loaded->Id()) : platform::Value()};
      if (isScript) {
        if (script) script.Call(values);
      } else if (callback) {
        callback->Call(values);
      }
    });
    return platform::Value();
  });
}

platform::Value LuaGame::MessagerValue(Messager messager) {
  return platform::ValueCallback::Make([messager = std::move(messager)](std::span<const platform::Value> args) {
    const std::string name = args.empty() ? std::string() : args[0].As<std::string>();
    // No values and an empty value both become null, while an empty table becomes a pointer to an
    // empty vector. Receivers can tell the two apart.
    if (args.size() < 2 || args[1].IsEmpty()) {
      messager(name, nullptr);
    } else {
      const std::vector<platform::Value> values = ValuesOf(args[1]);
      // The vector lives only for this call, so a receiver that needs the values later must copy
      // them.
      messager(name, &values);
    }
    return platform::Value();
  });
}

void LuaGame::Open(int levelId, Loader loader, Messager messager) {
  Call("Open", {platform::Value(levelId), LoaderValue(std::move(loader)), MessagerValue(std::move(messager))});
}

GAME_STATE LuaGame::State() {
  const auto results = Call("State");
  if (results.empty() || results[0].IsEmpty()) return GAME_STATE::NONE;
  return static_cast<GAME_STATE>(results[0].As<std::int64_t>());
}

bool LuaGame::IsCarEnable() {
  const auto results = Call("IsCarEnable");
  // Only a boolean true counts; no answer, or one of another kind, reads as false.
  return !results.empty() && results[0].Is<bool>() && results[0].As<bool>();
}

void ReflectedGame::Open(int levelId, Loader loader, Messager messager) {
  Call("Open", {platform::Value(levelId), LuaGame::LoaderValue(std::move(loader)),
                LuaGame::MessagerValue(std::move(messager))});
}

GAME_STATE ReflectedGame::State() {
  const platform::Value state = Call("State");
  return state.Is<std::int64_t>() ? static_cast<GAME_STATE>(state.As<std::int64_t>()) : GAME_STATE::NONE;
}

bool ReflectedGame::IsCarEnable() {
  const platform::Value enabled = Call("IsCarEnable");
  return enabled.Is<bool>() && enabled.As<bool>();
}

bool ReflectedGame::Offers(const platform::TypeInfo& type) {
  // Only these two are checked up front. A type lacking, say, Pause passes here and raises in Call
  // when Pause is first used.
  return type.FindMethod("Open") != nullptr && type.FindMethod("Close") != nullptr;
}

platform::Value ReflectedGame::Call(const char* name, std::vector<platform::Value> args) {
  platform::Object* entry = entry_.Get();
  if (!entry) return {};
  const platform::MethodInfo* method = entry->GetType().FindMethod(name);
  if (!method) throw platform::Error(entry->GetType().name + " has no method " + name);
  return method->invoke(entry, args);
}

}  // namespace mq
