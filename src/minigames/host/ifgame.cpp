#include "minigames/host/ifgame.h"

namespace mq {

std::vector<platform::Value> ValuesOf(const platform::Value& value) {
  if (value.Is<platform::ValueList>()) return value.As<platform::ValueList>();
  return platform::LuaTable::From(value).ToList();
}

platform::ValueList LuaGame::Call(const char* name, std::vector<platform::Value> args) {
  const platform::LuaFunction function = table_.GetFunction(name);
  if (!function) throw platform::LuaError(std::string("no such function ") + name, {});
  args.insert(args.begin(), table_.AsValue());
  return function.Call(args);
}

platform::Value LuaGame::LoaderValue(Loader loader) {
  return platform::ValueCallback::Make([loader = std::move(loader)](std::span<const platform::Value> args) {
    const std::string path = args.empty() ? std::string() : args[0].As<std::string>();
    const platform::LuaFunction callback = args.size() > 1 ? platform::LuaFunction::From(args[1]) : platform::LuaFunction();
    loader(path, [callback](platform::Object* loaded) {
      if (callback) callback(loaded ? platform::Value(loaded->Id()) : platform::Value());
    });
    return platform::Value();
  });
}

platform::Value LuaGame::MessagerValue(Messager messager) {
  return platform::ValueCallback::Make([messager = std::move(messager)](std::span<const platform::Value> args) {
    const std::string name = args.empty() ? std::string() : args[0].As<std::string>();
    if (args.size() < 2 || args[1].IsEmpty()) {
      messager(name, nullptr);
    } else {
      const std::vector<platform::Value> values = ValuesOf(args[1]);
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
  return !results.empty() && results[0].Is<bool>() && results[0].As<bool>();
}

}  // namespace mq
