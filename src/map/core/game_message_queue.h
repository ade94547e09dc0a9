// The map's synchronous message bus. Handlers register for a message type, named by a string, together with the
// object that receives the message; a broadcast calls the handlers of its type at once, in the order of registration.
// Registrations and removals made while a message is being dispatched take effect when the outermost dispatch ends,
// and a removed handler is not called again in the meantime. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HRX::Map {

class IMapObjectData;

class GameMessage {
 public:
  virtual ~GameMessage() = default;
  // The key under which the message is dispatched.
  virtual const std::string& type() const = 0;
};

// A message dispatched under the simple name of its class T, which T states as `kTypeName`.
template <typename T>
class GameMessageTemplate : public GameMessage {
 public:
  const std::string& type() const override { return mType; }
  static const std::string& staticType() {
    static const std::string name(T::kTypeName);
    return name;
  }

 private:
  std::string mType{staticType()};
};

// Sent by the object layers when an object moves; every object layer view receives it.
class GMMapObjectTransformChange : public GameMessageTemplate<GMMapObjectTransformChange> {
 public:
  static constexpr std::string_view kTypeName = "GMMapObjectTransformChange";

  void Set(IMapObjectData* objectData, std::int32_t layer) {
    data = objectData;
    layerID = layer;
  }

  IMapObjectData* data = nullptr;  // the object whose position changed
  std::int32_t layerID = 0;        // the layer that holds it
};

using GameMessageHandler = std::function<void(GameMessage&)>;

class GameMessageQueue {
 public:
  enum HandlerFlag : std::uint32_t { kInvalidHandler = 1 };

  // A receiver is compared by identity only; it is never followed.
  struct MessageHandler {
    const void* receiver = nullptr;
    std::uint32_t flag = 0;
    GameMessageHandler handler;
  };

  struct DelayedMessageHandler {
    std::string eventType;
    MessageHandler eventHandler;
  };

  // False when the receiver already has a handler for the type; during a dispatch the registration waits and is
  // reported true.
  bool RegisterGameMessageHandler(const std::string& type, const void* receiver, GameMessageHandler handler);
  // True when the receiver had a handler for the type.
  bool RemoveGameMessageHandler(const std::string& type, const void* receiver);
  // Calls the valid handlers of the message's type: all of them, or only those of `receiver` when it is given.
  void BroadcastGameMessage(GameMessage& message, const void* receiver = nullptr);

  bool IsDispatching() const { return mIsProcessingMessage != 0; }

 private:
  bool Register(const std::string& type, MessageHandler entry);
  bool Remove(const std::string& type, const void* receiver);
  void ApplyDelayedChanges();

  std::unordered_map<std::string, std::vector<MessageHandler>> mHandlers;
  std::vector<DelayedMessageHandler> mDelayAddedHandlers;
  std::vector<DelayedMessageHandler> mDelayRemovedHandlers;
  std::int32_t mIsProcessingMessage = 0;  // dispatch depth; broadcasts may nest
};

}  // namespace HRX::Map
