/*
 * Keeps a process-wide table of connected log clients and passes log lines out to them and their
 * texts back. HandleInitialize enters an actor under its address and port, and HandleClose takes
 * it out. The severity calls go through Broadcast, which sends to a snapshot of the table, while
 * Handle checks an incoming frame and queues it until LoadMessages drains it. The table and each
 * actor's queue have separate locks, and this code never holds both at once.
 */
#include "framework/log/log_actor.h"

#include <map>

#include "platform/core/console.h"
#include "platform/core/no_destroy.h"

namespace HRX {
namespace {

struct Actors {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<LogActor>> byKey;
};

// For the process: the transport's threads may reach it while a run ends.
Actors& TheActors() {
  static platform::NoDestroy<Actors> actors;
  return actors.Get();
}

// Copies the shared pointers under the lock so callers can work on the actors after it is
// released. The copies keep an actor alive even if HandleClose removes it meanwhile, and a send
// that ends in HandleClose on the same thread can still take the non-recursive lock.
std::vector<std::shared_ptr<LogActor>> Snapshot() {
  Actors& actors = TheActors();
  std::lock_guard guard(actors.lock);
  std::vector<std::shared_ptr<LogActor>> list;
  list.reserve(actors.byKey.size());
  for (auto& [key, actor] : actors.byKey) list.push_back(actor);
  return list;
}

bool IsUtf8(const platform::Bytes& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the frame
    // fails here before it is read.
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past Unicode's end. C0 80 decodes to 0, below
    // the 0x80 that two bytes must reach.
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

void LogActor::Error(const std::string& msg) { Broadcast("E," + msg); }
void LogActor::Waring(const std::string& msg) { Broadcast("W," + msg); }
void LogActor::Log(const std::string& msg) { Broadcast("I," + msg); }

void LogActor::Broadcast(const std::string& line) {
  Actors& actors = TheActors();
  {
    // This lock has to end with its block, because Snapshot locks the same mutex again.
    std::lock_guard guard(actors.lock);
    if (actors.byKey.empty()) return;
  }
  for (auto& actor : Snapshot()) actor->Send(line);
}

void LogActor::LoadMessages(std::vector<std::string>& msgs) {
  for (auto& actor : Snapshot()) actor->ReadMessages(msgs);
}

std::size_t LogActor::ActorCount() {
  Actors& actors = TheActors();
  std::lock_guard guard(actors.lock);
  return actors.byKey.size();
}

void LogActor::ClearActors() {
  Actors& actors = TheActors();
  std::lock_guard guard(actors.lock);
  actors.byKey.clear();
}

void LogActor::Send(const std::string& msg) {
  if (!m_Conn || closing_.load()) return;
  m_Conn->Send(std::span(reinterpret_cast<const std::uint8_t*>(msg.data()), msg.size()));
}

void LogActor::ReadMessages(std::vector<std::string>& msgs) {
  std::lock_guard guard(m_QueueLock);
  while (!m_Queue.empty()) {
    msgs.push_back(std::move(m_Queue.front()));
    m_Queue.pop_front();
  }
}

void LogActor::HandleInitialize(std::shared_ptr<IConnection> conn) {
  m_Conn = std::move(conn);
  const IPEndPoint remote = m_Conn->EndPoint();
  m_Key = remote.address.ToString() + ":" + std::to_string(remote.port);
  Actors& actors = TheActors();
  std::lock_guard guard(actors.lock);
  // The actor must already be owned by a shared_ptr, or shared_from_this throws. An earlier actor
  // under the same key is replaced.
  actors.byKey[m_Key] = shared_from_this();
}

void LogActor::Handle(platform::Bytes message) {
  // A frame of 4096 bytes still passes and 4097 does not; an empty frame counts as valid text and
  // is queued as an empty string.
  if (message.size() > kMaxCommandBytes || !IsUtf8(message)) {
    platform::Console::Error("log port: dropping client " + m_Key + " after a frame of " +
                             std::to_string(message.size()) + " bytes that is no command text");
    closing_ = true;
    if (m_Conn) m_Conn->Close();
    return;
  }
  std::lock_guard guard(m_QueueLock);
  m_Queue.emplace_back(message.begin(), message.end());
}

void LogActor::HandleDisconnected() { closing_ = true; }

void LogActor::HandleClose() {
  closing_ = true;
  Actors& actors = TheActors();
  std::lock_guard guard(actors.lock);
  auto it = actors.byKey.find(m_Key);
  // A client that took over the key since stays.
  if (it != actors.byKey.end() && it->second.get() == this) actors.byKey.erase(it);
}

}  // namespace HRX
