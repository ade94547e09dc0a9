// The notification-badge tree. Each badge is built from one record of the badge table and owns one UI trigger per
// condition group of its record; when one of its triggers passes, the badge makes its display object under an anchor
// of the user interface, and every ancestor badge is shown as well. The manager holds the root badges, builds the
// tree from the table, evaluates it when the game asks (touch), keeps the display templates by style and ticks its
// listeners once a second from the engine root. Main thread; every callback runs inside touch, init and update, and
// may remove badges, the one it runs for included: a badge that goes during its own touch stops there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/node.h"
#include "kernel/platform.h"
#include "kernel/singleton.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/core/ordered_map.h"

namespace GameEngine {

class DataRedPoint;
class Trigger;

// A badge; its node name is its record id in decimal.
class RedPoint : public Node, public platform::Lifetime {
 public:
  RedPoint() = default;

  std::shared_ptr<Node> createChildImpl() override { return std::make_shared<RedPoint>(); }
  std::shared_ptr<Node> createChildImpl(const std::string& name) override;
  // Destroys the badge's triggers, its display object and its child badges, and leaves the tree.
  void destroy() override;

  // Makes one UI trigger for each condition group of the record.
  void setData(const std::shared_ptr<DataRedPoint>& data);
  // The first descendant with that id; never the badge itself.
  std::shared_ptr<RedPoint> find(std::uint32_t id) const;
  // Evaluates the badge's triggers (a root only those of the named screen, when one is named), then the children.
  void touch(const std::string& uiName);
  void touchChildren(const std::string& uiName);

  const SceneObjectRef& getObject() const { return mObject; }
  Trigger* getTrigger() const { return mTrigger; }
  const std::vector<std::shared_ptr<Trigger>>& getTriggerList() const { return mTriggerList; }
  bool isCreated() const { return mIsCreated; }

 protected:
  void onTriggerActiveFunc(Trigger* t, bool val);
  void onTriggerActive(Trigger& t, bool val) { onTriggerActiveFunc(&t, val); }
  void createObject(Trigger* t);
  void destroyObject(std::uint32_t id);
  RedPoint* parentBadge() const;
  // The badge's own reference to one of its triggers; none once the badge no longer has it.
  std::shared_ptr<Trigger> ownTrigger(const Trigger* t) const;

  Trigger* mTrigger = nullptr;  // the trigger that shows the badge, one of mTriggerList
  std::vector<std::shared_ptr<Trigger>> mTriggerList;
  bool mIsCreated = false;  // to be shown once its anchor can be found
  SceneObjectRef mObject;
};

class RedPointListener {
 public:
  virtual ~RedPointListener() = default;
  virtual void updateBySecond() = 0;
};

class RedPointManager : public Singleton<RedPointManager> {
 public:
  using OnFindObjectFun = platform::Delegate<SceneObjectRef(const DataRedPoint& data)>;
  using OnBuildRedPointFun = platform::Delegate<void(RedPoint& rp, Trigger& t)>;

  RedPointManager() = default;
  ~RedPointManager() override;

  // Clears the tree and builds it from the badge table; without a table it stays empty.
  void init();
  // Adds up frame time and ticks every listener once a second has gathered; the excess is dropped.
  void update(float timeElapsed);
  void addListener(RedPointListener* l) { mListeners.push_back(l); }
  void removeListener(RedPointListener* l);
  void setResource(std::int32_t style, SceneObjectRef res) { mResources.Set(style, res); }
  SceneObjectRef getResource(std::int32_t style) const;
  bool hasResource(std::int32_t style) const { return mResources.Contains(style); }
  void setFindObjectFun(OnFindObjectFun fun) { mOnFindObjectFun = std::move(fun); }
  void setBuildRedPointFun(OnBuildRedPointFun fun) { mOnBuildRedPointFun = std::move(fun); }
  // The anchor of a record: the find callback's, else the platform's look-up of the record's path.
  SceneObjectRef findObject(const DataRedPoint& data) const;
  void buildRedPoint(RedPoint& rp, Trigger& t) const;
  // A root of that id, else the first descendant of the roots with it.
  std::shared_ptr<RedPoint> findRedPoint(std::uint32_t id) const;
  // Roots only.
  void removeRedPoint(std::uint32_t id);
  void touch(const std::string& name = {});
  // Destroys every root and forgets the listeners; templates and callbacks stay.
  void clear();
  void destroy() override;

  const platform::OrderedMap<std::uint32_t, std::shared_ptr<RedPoint>>& getRedPointList() const {
    return mRedPointList;
  }

 protected:
  void addRedPoint(const std::shared_ptr<DataRedPoint>& data);

  platform::OrderedMap<std::uint32_t, std::shared_ptr<RedPoint>> mRedPointList;
  std::vector<RedPointListener*> mListeners;  // not owned; duplicates allowed
  platform::OrderedMap<std::int32_t, SceneObjectRef> mResources;
  float mUpdateTime = 0;  // seconds towards the next tick
  OnFindObjectFun mOnFindObjectFun;
  OnBuildRedPointFun mOnBuildRedPointFun;
};

}  // namespace GameEngine
