// The base of every world-model object, the objects placed in the scene, their scene node and visual
// representation, and the record of what an actor aims at. The object manager owns the objects; others share them
// and find them inert (destroyed) once they are gone. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/creator.h"
#include "kernel/node.h"
#include "kernel/world/attribute.h"

namespace GameEngine {

class CharacterAttribute;
class Character;
class DamageRule;

class BaseObject : public AllocatedObject, public std::enable_shared_from_this<BaseObject> {
 public:
  explicit BaseObject(std::uint64_t id);
  ~BaseObject() override;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

  // Destroys the attribute, then marks the object destroyed.
  void destroy() override;
  virtual void load() {}
  virtual void unload() {}
  // The attribute's update, when there is one.
  virtual void update(float timeElapsed);
  virtual void setNeedUnload(bool need) { mIsNeedUnload = need; }
  virtual void setAttribute(std::shared_ptr<CharacterAttribute> attr);
  // A message of the kernel's catalogue; nothing in the base.
  virtual void onMessage(std::int32_t id, const std::any& data) {}
  // The property's value as floats, and its value type in `t`. False, leaving `t` alone, without such a property
  // or without an attribute.
  virtual bool getProperty(std::int32_t index, Attribute::Floats& val, const PropertyType*& t, bool& hasVal,
                           bool isInit, const std::any& data);
  // Writes the floats into the property, with the rule as the set hook's data; nothing without an attribute.
  virtual void setProperty(std::int32_t index, const Attribute::Floats& vals, DamageRule* rule, const std::string& str,
                           const std::string& data);

  std::uint64_t getId() const { return mId; }
  const std::string& getType() const { return mType; }
  bool isNeedUnload() const { return mIsNeedUnload; }
  bool isLoaded() const { return mIsLoaded; }
  bool isAutoDestroy() const { return mIsAutoDestroy; }
  bool isManual() const { return mIsManual; }
  void setManual(bool val) { mIsManual = val; }
  Attribute* getAttributeBase() const { return mAttribute.get(); }

  std::shared_ptr<Attribute> mAttribute;

 protected:
  std::uint64_t mId;
  std::string mType;
  bool mIsNeedUnload = false;
  bool mIsLoaded = false;
  bool mIsManual = false;
  bool mIsAutoDestroy = false;
};

enum CreateState : std::int32_t { CS_Unload = 0, CS_Loading = 1, CS_Prepared = 2, CS_Loaded = 3 };

// The visuals of an object; the host platform makes the concrete ones.
class BaseRepresent : public AllocatedObject {
 public:
  virtual void load(bool sync, float fade) = 0;
  virtual void unload(float fade) = 0;
  virtual void setParent(BaseObject* p) { mParent = p; }
  virtual void update(float timeElapsed) {}
  void destroy() override {
    mData.reset();
    AllocatedObject::destroy();
  }
  BaseObject* getParent() const { return mParent; }

 protected:
  BaseObject* mParent = nullptr;  // not owned
  std::string mName;
  CreateState mState = CS_Unload;
  std::any mData;
};

// The kernel's scene-graph node: it makes no children of its own; they are attached with addChild.
class SceneNode : public Node {
 public:
  std::shared_ptr<Node> createChildImpl() override { return nullptr; }
  std::shared_ptr<Node> createChildImpl(const std::string& name) override { return nullptr; }

 protected:
  bool mIsVisible = false;
};

class SceneObject : public BaseObject {
 public:
  static inline const platform::Vector3 msDirection{0, 0, 1};  // the kernel's forward

  explicit SceneObject(std::uint64_t id);

  // Unloads, then destroys the base object; the node and the representation stay.
  void destroy() override;
  void load() override;
  void unload() override;
  // The representation's update only.
  void update(float timeElapsed) override;
  virtual void setPosition(float x, float y, float z);
  virtual platform::Vector3 getPosition() const;
  virtual void setOrientation(const platform::Quaternion& q);
  void setPosition(const platform::Vector3& pos) { setPosition(pos.x, pos.y, pos.z); }
  SceneNode* getNode() const { return mNode.get(); }
  // The representation belongs to the host that made it.
  void setRepresent(BaseRepresent* p) { mRepresent = p; }
  BaseRepresent* getRepresent() const { return mRepresent; }

 protected:
  std::shared_ptr<SceneNode> mNode;
  BaseRepresent* mRepresent = nullptr;
  bool mIsUseCache = false;
  bool mIsCreated = false;
  bool mIsDestroyed = false;
  bool mIsCastShadows = false;
  bool mIsReceiveShadows = false;
};

class SceneObjectFactory : public IFactory {
 public:
  static inline const std::string FACTORY_TYPE_NAME = "SceneObject";
  static inline const std::string DEFAULT_RESOURCE;

  std::string getType() const override { return FACTORY_TYPE_NAME; }
  std::shared_ptr<AllocatedObject> createInstance(std::uint64_t id, const std::any& data) override {
    return std::make_shared<SceneObject>(id);
  }
  std::shared_ptr<AllocatedObject> createInstance(const std::string& name, const std::any& data) override {
    return nullptr;
  }
  void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) override {
    if (obj) obj->destroy();
  }
};

enum TargetType : std::int32_t { TT_None = 0, TT_Point = 1, TT_Object = 2 };

// What an actor aims at: a point, or characters (first one first; not owned).
class Target : public AllocatedObject {
 public:
  // Emptied first when its first character is gone or destroyed.
  std::vector<std::weak_ptr<Character>>& getCharacterList();
  void destroy() override;

  TargetType mType = TT_None;
  platform::Vector3 mPosition{0, 0, 0};
  platform::Vector3 mDirection{0, 0, 0};
  std::vector<std::weak_ptr<Character>> mCharacterList;
};

}  // namespace GameEngine
