/*
 * Gives world-model objects their shared lifetime and their property access. Reads and writes go
 * to the attribute as float lists, and teardown runs from the derived part down to the
 * allocated-object base. A scene object adds a node for its place and a representation that is
 * loaded and unloaded with it. The attribute and the representation may both be absent, so each
 * use is guarded.
 */
#include "kernel/world/base_object.h"

#include "kernel/world/character.h"
#include "kernel/world/object_attributes.h"

namespace GameEngine {

BaseObject::BaseObject(std::uint64_t id) : mId(id) {}

BaseObject::~BaseObject() = default;

void BaseObject::destroy() {
  if (mAttribute) {
    mAttribute->destroy();
    // Released as well as destroyed, so a second destroy, or an update after it, finds no
    // attribute.
    mAttribute = nullptr;
  }
  AllocatedObject::destroy();
}

void BaseObject::update(float timeElapsed) {
  if (mAttribute) mAttribute->update(timeElapsed);
}

void BaseObject::setAttribute(std::shared_ptr<CharacterAttribute> attr) { mAttribute = std::move(attr); }

bool BaseObject::getProperty(std::int32_t index, Attribute::Floats& val, const PropertyType*& t, bool& hasVal,
                             bool isInit, const std::any& data) {
  // Objects made by type name carry no attribute, and conditions still ask them.
  if (!mAttribute) return false;
  PropertyBase* p = nullptr;
  const bool found = mAttribute->getProperty(index, val, p, isInit);
  if (found) t = p->getType();
  return found;
}

void BaseObject::setProperty(std::int32_t index, const Attribute::Floats& vals, DamageRule* rule,
                             const std::string& str, const std::string& data) {
  if (!mAttribute) return;
  // The hook receives a std::any that holds a DamageRule pointer, even when that pointer is null,
  // so it must cast to exactly that type and then test the pointer.
  mAttribute->setProperty(index, vals, false, std::any(rule));
}

SceneObject::SceneObject(std::uint64_t id) : BaseObject(id), mNode(std::make_shared<SceneNode>()) {
  mType = SceneObjectFactory::FACTORY_TYPE_NAME;
  mIsAutoDestroy = true;
}

void SceneObject::destroy() {
  unload();
  BaseObject::destroy();
}

void SceneObject::load() {
  if (mIsLoaded) return;
  if (mRepresent) mRepresent->load(false, 0);
  // Set even without a representation; one attached later is not loaded by another load until an
  // unload has come between.
  mIsLoaded = true;
}

void SceneObject::unload() {
  if (!mIsLoaded) return;
  if (mRepresent) mRepresent->unload(0);
  mIsCreated = false;
  mIsLoaded = false;
}

void SceneObject::update(float timeElapsed) {
  if (mRepresent) mRepresent->update(timeElapsed);
}

void SceneObject::setPosition(float x, float y, float z) { mNode->setPosition(x, y, z); }

platform::Vector3 SceneObject::getPosition() const { return mNode->getWorldPosition(); }

void SceneObject::setOrientation(const platform::Quaternion& q) { mNode->setOrientation(q); }

std::vector<std::weak_ptr<Character>>& Target::getCharacterList() {
  if (!mCharacterList.empty()) {
    const std::shared_ptr<Character> first = mCharacterList.front().lock();
    // Only the first entry is tested: with the first alive and the second gone, the list comes
    // back whole, so callers must still lock each entry.
    if (!first || first->isDestroy()) mCharacterList.clear();
  }
  return mCharacterList;
}

void Target::destroy() {
  mCharacterList.clear();
  AllocatedObject::destroy();
}

}  // namespace GameEngine
