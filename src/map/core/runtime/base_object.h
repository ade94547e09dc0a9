// Objects that take part in the current map's bookkeeping: every one carries an id and is registered by that id in the
// map's MapObjectManager, which also destroys objects late: a destroy request hides the object from look-ups at once,
// and its OnDestroy runs at the next Map::Update.
//
// Ownership: the registry names objects, it does not own them. An object made through std::make_shared is kept alive
// by the manager from its destroy request until its OnDestroy has run; any other object must outlive that call, or is
// taken off the manager's lists when it is freed first. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace HRX::Map {

enum ObjectFlag : std::uint32_t {
  kObjectDestroyed = 1,
  kAddToObjectList = 2,
  kUseRenderTextureModel = 4,
};

class MapObjectManager;

class BaseObject : public std::enable_shared_from_this<BaseObject> {
 public:
  // While sAddObjects is on, registers the object with the current map, which must exist.
  BaseObject(std::int32_t id, std::uint32_t flags);
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;
  virtual ~BaseObject();

  std::int32_t id() const { return mID; }
  void set_id(std::int32_t id) { mID = id; }
  void AddObjectFlag(std::uint32_t flags) { mFlag |= flags; }
  // True when any of the flags is set.
  bool HasObjectFlag(std::uint32_t flags) const { return (mFlag & flags) != 0; }
  std::uint32_t flag() const { return mFlag; }

  // The object's own clean-up; the manager calls it once, late, after a destroy request.
  virtual void OnDestroy() = 0;

  // The same operations on the current map's manager; nothing without a current map.
  static void AddObject(BaseObject* object);
  static void RemoveObject(BaseObject* object);
  static void RemoveObject(std::int32_t id);

  // Off while a pool constructs an object that it registers itself.
  static bool sAddObjects;

 private:
  friend class MapObjectManager;

  std::int32_t mID;
  std::uint32_t mFlag;
  std::weak_ptr<void> mManagerState;  // the lists of the manager that last registered or queued this object
};

class MapObjectManager {
 public:
  MapObjectManager();
  MapObjectManager(const MapObjectManager&) = delete;
  MapObjectManager& operator=(const MapObjectManager&) = delete;
  ~MapObjectManager();

  // Files the object under its id, replacing any other object of that id.
  void AddObject(BaseObject* object);
  // Forget the id; the object is not destroyed. By object, the entry goes only while it names that object.
  void RemoveObject(BaseObject* object);
  void RemoveObject(std::int32_t id);
  // Null for id 0, an id not registered and an object waiting for its destruction.
  BaseObject* FindObject(std::int32_t id) const;
  // Flags the object destroyed and queues it; nothing for id 0, an unknown id or an object already flagged.
  void DestroyObject(std::int32_t id);
  // As above for an object whether or not it is registered; nothing for null.
  void DestroyObject(BaseObject* object);

  // Runs the OnDestroy of every queued object in request order, those that they destroy in turn included, and takes
  // each out of the registry while the registry still names it.
  void Update();
  void OnDestroy() { Update(); }

  std::size_t ObjectCount() const;
  std::size_t WaitingCount() const;

 private:
  struct Waiting {
    BaseObject* object;
    std::shared_ptr<BaseObject> keepAlive;  // null for an object not made shared
  };
  struct State {
    std::unordered_map<std::int32_t, BaseObject*> mAllObjects;
    std::vector<Waiting> mDestroyedObjects;  // in the order of the requests
  };
  friend class BaseObject;

  // An object freed by its owner before its destruction ran leaves both lists.
  static void Forget(State& state, BaseObject* object);

  std::shared_ptr<State> mState;
};

}  // namespace HRX::Map
