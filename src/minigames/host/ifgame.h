// The contract between a host and each mini-game. The host finds the game's entry object (a compiled entry class
// by its type name and its static "Instance", or the Lua table "mq_MiniGameCtrl" after "mq_RequireMiniGameEnter"),
// opens a level with its loader and its message function, may pause, resume, suspend, reset or fail the game, and
// closes it. The game answers through the message function: "Finish" with (won, code) when a level ends, "Close"
// (no values) once it has closed itself. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/lua/lua_state.h"
#include "platform/reflect/value.h"
#include "platform/scene/object.h"

namespace mq {

enum class GAME_STATE : std::int32_t { NONE = 0, LOADING = 1, PLAYING = 2, PAUSE = 3, FINISH = 4, SUSPEND = 5 };

using Loader = std::function<void(const std::string& path, std::function<void(platform::Object* loaded)> callback)>;
// A message name and its values (null for none).
using Messager = std::function<void(const std::string& name, const std::vector<platform::Value>* args)>;

class IFGame {
 public:
  virtual ~IFGame() = default;
  virtual void Open(int levelId, Loader loader, Messager messager) = 0;
  virtual GAME_STATE State() = 0;
  virtual bool IsCarEnable() = 0;
  virtual void Reset() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Suspend() = 0;
  virtual void Fail() = 0;
  virtual void Close() = 0;
};

// The storage a host hands to entry classes that keep data on its side: `setter(gameType, data, callBack)` answers
// with a result text, `getter(gameType, callBack)` with the stored text.
class IFTinyNet {
 public:
  using Answer = std::function<void(const std::string&)>;
  using Setter = std::function<void(const std::string& gameType, const std::string& data, Answer callBack)>;
  using Getter = std::function<void(const std::string& gameType, Answer callBack)>;
  virtual ~IFTinyNet() = default;
  virtual void SetupNetAPI(Setter setter, Getter getter) = 0;
};

// A Lua table standing for a game: each operation calls the table's function of the same name with the table
// first. A missing function raises platform::LuaError "no such function <name>"; a Lua error inside rises as a
// LuaError as well.
class LuaGame : public IFGame {
 public:
  explicit LuaGame(platform::LuaTable table) : table_(std::move(table)) {}
  const platform::LuaTable& Table() const { return table_; }

  void Open(int levelId, Loader loader, Messager messager) override;
  GAME_STATE State() override;
  bool IsCarEnable() override;
  void Reset() override { Call("Reset"); }
  void Pause() override { Call("Pause"); }
  void Resume() override { Call("Resume"); }
  void Suspend() override { Call("Suspend"); }
  void Fail() override { Call("Fail"); }
  void Close() override { Call("Close"); }

  // The loader and the message function as values a script can call: loader(path, callback(object)) and
  // messager(name, {values} or nil).
  static platform::Value LoaderValue(Loader loader);
  static platform::Value MessagerValue(Messager messager);

 private:
  platform::ValueList Call(const char* name, std::vector<platform::Value> args = {});
  platform::LuaTable table_;
};

// A compiled entry that declares no contract: each operation calls the method of the same name in the entry's type
// description, the loader and the message function handed over as LuaGame's callable values. An entry gone since
// is NONE and does nothing; a missing method raises platform::Error "<type> has no method <name>".
class ReflectedGame : public IFGame {
 public:
  explicit ReflectedGame(platform::Object& entry) : entry_(&entry) {}

  void Open(int levelId, Loader loader, Messager messager) override;
  GAME_STATE State() override;
  bool IsCarEnable() override;
  void Reset() override { Call("Reset"); }
  void Pause() override { Call("Pause"); }
  void Resume() override { Call("Resume"); }
  void Suspend() override { Call("Suspend"); }
  void Fail() override { Call("Fail"); }
  void Close() override { Call("Close"); }

  // Whether a type offers the operations a host calls ("Open" and "Close").
  static bool Offers(const platform::TypeInfo& type);

 private:
  platform::Value Call(const char* name, std::vector<platform::Value> args = {});
  platform::Handle<platform::Object> entry_;
};

// The values of a Lua array (1..n), or of a value list; empty for anything else.
std::vector<platform::Value> ValuesOf(const platform::Value& value);

}  // namespace mq
