// The Lua virtual machine (Lua 5.4, built as C++ so that a Lua error unwinds C++ destructors) and its binding.
//
// A LuaState owns one Lua environment with the standard libraries that touch no file, process or native library
// (no io, no debug, os with its clock and dates only, no dofile, loadfile or package.loadlib). Scripts come in as named
// chunks or through the loaders a host adds to `require`. Tables and functions reach C++ as LuaTable and LuaFunction,
// which hold a reference for as long as they live and turn inert once their state is gone. Values cross as
// platform::Value: nil, booleans, integers, numbers, texts, vectors and colours (tables made by the globals Vector2,
// Vector3, Vector4, Quaternion and Color), lists and maps (plain tables), Lua tables and functions (ValueObjectRef) and
// scene and asset objects. Objects travel as handles: Lua indexes the fields and methods of the object's one type
// description (platform/reflect) plus its `name` (a component's is its scene object's) and a component's
// `gameObject`; an object destroyed meanwhile reads as absent (every member is nil, and the global
// IsAlive(object) answers false). A type's class-wide members reach Lua through TypeValue. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/core/error.h"
#include "platform/reflect/value.h"

struct lua_State;

namespace platform {

struct TypeInfo;

// A Lua error: its message and the Lua stack trace where it was raised.
class LuaError : public Error {
 public:
  LuaError(std::string message, std::string traceback)
      : Error(message), message_(std::move(message)), traceback_(std::move(traceback)) {}
  const std::string& Message() const { return message_; }
  const std::string& Traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

namespace detail {
struct LuaCore;
}

// A Lua value held for C++ (a table, a function or another reference value).
class LuaRef : public ValueObject {
 public:
  LuaRef(std::weak_ptr<detail::LuaCore> core, int ref, int type) : core_(std::move(core)), ref_(ref), type_(type) {}
  ~LuaRef() override;
  // Calls a function; raises LuaError for a Lua error, NotImplemented for a value that is no function, and
  // MissingObject once the state is gone.
  ValueList Call(std::span<const Value> args) const override;
  bool IsTable() const;
  bool IsFunction() const;
  bool IsAlive() const { return !core_.expired(); }
  int Ref() const { return ref_; }
  const std::weak_ptr<detail::LuaCore>& Core() const { return core_; }

 private:
  std::weak_ptr<detail::LuaCore> core_;
  int ref_;
  int type_;
};

class LuaFunction;

// A Lua table; empty (false) when it names nothing.
class LuaTable {
 public:
  LuaTable() = default;
  // The table a value names, or an empty LuaTable.
  static LuaTable From(const Value& value);

  explicit operator bool() const { return ref_ && ref_->IsAlive(); }
  // A value by dotted path ("a.b.c"), through metatables; empty for nil or a missing step.
  Value Get(std::string_view path) const;
  // The function at a dotted path, or an empty LuaFunction.
  LuaFunction GetFunction(std::string_view path) const;
  LuaTable GetTable(std::string_view path) const;
  // A new empty table in this table's Lua state; an empty LuaTable once the state is gone.
  LuaTable NewTable() const;
  // Sets one key (no path), through metatables.
  void Set(std::string_view key, const Value& value) const;
  // The array part, t[1] to t[#t] (raw, without metatables).
  ValueList ToList() const;
  Value AsValue() const { return ref_ ? Value(ValueObjectRef(ref_)) : Value(); }
  const std::shared_ptr<const LuaRef>& Ref() const { return ref_; }
  friend bool operator==(const LuaTable& a, const LuaTable& b) { return a.ref_ == b.ref_; }

 private:
  friend class LuaState;
  explicit LuaTable(std::shared_ptr<const LuaRef> ref) : ref_(std::move(ref)) {}
  std::shared_ptr<const LuaRef> ref_;
};

// A Lua function; empty (false) when it names nothing.
class LuaFunction {
 public:
  LuaFunction() = default;
  static LuaFunction From(const Value& value);

  explicit operator bool() const { return ref_ && ref_->IsAlive(); }
  // Raises LuaError with message and traceback for an error inside the call.
  ValueList Call(std::span<const Value> args = {}) const;
  template <typename... A>
  ValueList operator()(A&&... args) const {
    const Value values[] = {Value(std::forward<A>(args))...};
    return Call(values);
  }
  ValueList operator()() const { return Call({}); }
  Value AsValue() const { return ref_ ? Value(ValueObjectRef(ref_)) : Value(); }
  friend bool operator==(const LuaFunction& a, const LuaFunction& b) { return a.ref_ == b.ref_; }

 private:
  friend class LuaTable;
  explicit LuaFunction(std::shared_ptr<const LuaRef> ref) : ref_(std::move(ref)) {}
  std::shared_ptr<const LuaRef> ref_;
};

// A call prepared once for a hot path (a relay that runs every frame): the function and its arguments are held by
// the Lua state, so each Run only pushes them and calls, without converting a value. Errors raise LuaError, as Call
// does; once the state is gone Run raises MissingObject. Results are dropped.
class LuaPreparedCall {
 public:
  LuaPreparedCall() = default;
  LuaPreparedCall(const LuaFunction& function, std::span<const Value> args);
  explicit operator bool() const { return state_ && !core_.expired(); }
  // Made with a function (its state may have gone since).
  bool IsPrepared() const { return state_ != nullptr; }
  void Run() const;

 private:
  static constexpr std::size_t kInlineArgs = 2;
  // Owns the references, which it gives back to the Lua state when the last copy of the call goes.
  struct State {
    std::weak_ptr<detail::LuaCore> core;
    lua_State* L = nullptr;
    int function = 0;
    std::vector<int> args;
    ~State();
  };
  // What a run reads, copied beside the call so that a run of a short argument list reads the call and nothing
  // else of its own: a relay's call lies in its behaviour, which the frame has just read.
  std::weak_ptr<detail::LuaCore> core_;
  lua_State* L_ = nullptr;
  int function_ = 0;
  int count_ = 0;
  std::array<int, kInlineArgs> firstArgs_{};
  std::shared_ptr<const State> state_;
};

class LuaState {
 public:
  // Finds the source of a module for `require`: its bytes, or nullopt to let the next loader try. It may rewrite
  // the name it was given (the name the chunk is then known by).
  using Loader = std::function<std::optional<Bytes>(std::string& moduleName)>;

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // Adds a loader after the environment's own (preloaded modules first, then the loaders in the order added; the
  // standard file searchers are removed: a script reaches no file but through a loader).
  void AddLoader(Loader loader);
  // Runs a text chunk under that name and returns its results; raises LuaError. Binary chunks are refused.
  ValueList DoString(std::string_view code, std::string_view chunkName = "chunk");
  LuaTable Global() const;
  LuaTable NewTable();
  // A type's class-wide members as one Lua value: indexing it reads a static property or gives a static method to
  // call with a dot (Type.Method(...)), and assigning to a static property with a setter sets it (other keys raise).
  Value TypeValue(const TypeInfo& type);
  // One incremental step of the garbage collector, and a full collection.
  void Tick();
  void FullCollect();
  // Full collections run through FullCollect so far.
  std::uint64_t FullCollections() const { return fullCollections_; }
  // Kilobytes in use, for tests and the overlay.
  double MemoryKilobytes() const;
  // For code that drives the machine directly (benchmarks).
  lua_State* Raw() const;

 private:
  std::shared_ptr<detail::LuaCore> core_;
  std::uint64_t fullCollections_ = 0;
};

}  // namespace platform
