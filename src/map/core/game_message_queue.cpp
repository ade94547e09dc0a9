/*
 * Keeps one handler list per message type and calls it in place while a depth counter is above
 * zero. At depth zero, registering and removing edit the lists directly. During a dispatch,
 * additions wait in one vector, while removals flag the entry and wait in another. The end of the
 * outermost broadcast replays both through the same Register and Remove.
 */
#include "map/core/game_message_queue.h"

#include <algorithm>

namespace HRX::Map {

bool GameMessageQueue::RegisterGameMessageHandler(const std::string& type, const void* receiver,
                                                  GameMessageHandler handler) {
  MessageHandler entry{receiver, 0, std::move(handler)};
  // Appending now could reallocate the list and move the handler that is running.
  if (mIsProcessingMessage != 0) {
    mDelayAddedHandlers.push_back({type, std::move(entry)});
    return true;
  }
  return Register(type, std::move(entry));
}

bool GameMessageQueue::Register(const std::string& type, MessageHandler entry) {
  auto& list = mHandlers[type];
  // One handler per receiver and type: a second registration is dropped and the first stays.
  const bool present =
      std::any_of(list.begin(), list.end(), [&](const MessageHandler& h) { return h.receiver == entry.receiver; });
  if (present) return false;
  list.push_back(std::move(entry));
  return true;
}

bool GameMessageQueue::RemoveGameMessageHandler(const std::string& type, const void* receiver) {
  // Queued even when Remove finds nothing, since the registration may itself still be waiting.
  if (mIsProcessingMessage != 0) mDelayRemovedHandlers.push_back({type, MessageHandler{receiver, 0, {}}});
  return Remove(type, receiver);
}

bool GameMessageQueue::Remove(const std::string& type, const void* receiver) {
  auto found = mHandlers.find(type);
  if (found == mHandlers.end()) return false;
  auto& list = found->second;
  auto entry = std::find_if(list.begin(), list.end(), [&](const MessageHandler& h) { return h.receiver == receiver; });
  if (entry == list.end()) return false;
  // Erasing during a dispatch would shift the entries under the loop and could destroy the running
  // handler.
  if (mIsProcessingMessage == 0) {
    list.erase(entry);
  } else {
    entry->flag |= kInvalidHandler;
  }
  return true;
}

void GameMessageQueue::BroadcastGameMessage(GameMessage& message, const void* receiver) {
  // The depth is restored and queued changes applied even when a handler throws, so the queue stays usable.
  struct Depth {
    GameMessageQueue& queue;
    explicit Depth(GameMessageQueue& q) : queue(q) { ++queue.mIsProcessingMessage; }
    ~Depth() {
      // A handler that broadcasts takes the depth from 1 to 2; the inner end returns it to 1 and
      // applies nothing.
      if (--queue.mIsProcessingMessage == 0) queue.ApplyDelayedChanges();
    }
  } depth(*this);

  auto found = mHandlers.find(message.type());
  if (found == mHandlers.end()) return;
  // The list keeps its shape until the outermost dispatch ends, and rehashing the map leaves it where it is.
  auto& list = found->second;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    const MessageHandler& entry = list[i];
    // Read at each turn, so a removal by an earlier handler already counts in this pass.
    if ((entry.flag & kInvalidHandler) != 0) continue;
    if (receiver != nullptr && entry.receiver != receiver) continue;
    entry.handler(message);
  }
}

void GameMessageQueue::ApplyDelayedChanges() {
  std::vector<DelayedMessageHandler> added = std::move(mDelayAddedHandlers);
  mDelayAddedHandlers.clear();
  // Additions go first, so a handler registered and then removed within one dispatch ends up gone.
  for (auto& delayed : added) Register(delayed.eventType, std::move(delayed.eventHandler));
  std::vector<DelayedMessageHandler> removed = std::move(mDelayRemovedHandlers);
  mDelayRemovedHandlers.clear();
  for (const auto& delayed : removed) Remove(delayed.eventType, delayed.eventHandler.receiver);
}

}  // namespace HRX::Map
