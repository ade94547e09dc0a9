// What the chat tests share: a handler that records every callback as a line, pumping the chat until a condition
// holds, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "chat/client/chat_client.h"
#include "chat/client/chat_implement.h"
#include "chat/model/payload_json.h"
#include "platform/core/console.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"

namespace hrx::test {

// Records each callback as one line ("OnLogin true ..."), and keeps the records it was handed.
class RecordingHandler : public VSP::Chat::IChatClientHandler {
 public:
  // Returns a copy made under the lock, so a test can walk the result while callbacks on another
  // thread keep appending.
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }
  // rfind with position 0 can match only at the start of a line, so this is a prefix test. A short
  // name also finds longer ones: "OnSendMessageFailed" matches OnSendMessageFailedWithMute too,
  // unless the prefix ends with a space.
  bool Has(const std::string& prefix) {
    std::lock_guard lock(mutex);
    for (const auto& line : lines) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  int Count(const std::string& prefix) {
    std::lock_guard lock(mutex);
    int n = 0;
    // The comparison binds tighter than +=, so each line adds 1 or 0. The prefix rule is the same
    // as in Has.
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // Lines and kept records go together under one lock, so later checks see only what arrived after
  // the call.
  void Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
    received.clear();
    history.clear();
    members.clear();
  }

  // With no error text the line still ends in a space, "OnLogin true ". A test that compares whole
  // lines has to include it, while a prefix check does not.
  void OnLogin(bool success, const std::string& error = "") override { Add("OnLogin " + B(success) + " " + error); }
  void OnReLogin(bool success, const std::string& error = "") override {
    Add("OnReLogin " + B(success) + " " + error);
  }
  void OnDisconnect() override { Add("OnDisconnect"); }
  void OnSendMessageFailed(const VSP::Chat::ChatMessage& m, const std::string& error) override {
    Add("OnSendMessageFailed " + m.id + " " + error);
  }
  void OnSendMessageComplete(const VSP::Chat::ChatMessage& m) override { Add("OnSendMessageComplete " + m.id); }
  void OnReceiveMessage(const VSP::Chat::ChatMessage& m) override {
    {
      // The lock sits in its own block because Add takes the same mutex, which is not recursive;
      // holding it across the call would deadlock. The record is stored before the line is added,
      // so a test that has seen the line also finds the record.
      std::lock_guard lock(mutex);
      received.push_back(m);
    }
    // The message type is written as its enum number, not its name.
    Add("OnReceiveMessage " + m.from + " " + std::to_string(static_cast<int>(m.messageType)));
  }
  void OnEnterMucRoom(const std::string& room, bool success, const std::string& error = "") override {
    Add("OnEnterMucRoom " + room + " " + B(success) + " " + error);
  }
  void OnReEnterMucRoom(const std::string& room, bool success, const std::string& error = "") override {
    Add("OnReEnterMucRoom " + room + " " + B(success) + " " + error);
  }
  void OnLeaveMucRoom(const std::string& room, bool success, const std::string& error = "") override {
    Add("OnLeaveMucRoom " + room + " " + B(success) + " " + error);
  }
  void OnGetMucRoomMember(const std::string& room, const std::vector<VSP::Chat::MucRoomMemberInfo>* list, bool success,
                          const std::string& error = "") override {
    {
      std::lock_guard lock(mutex);
      // A null list leaves members as an earlier call filled it. The line then says "null", which
      // tells it apart from an empty list, written as 0.
      if (list) members = *list;
    }
    Add("OnGetMucRoomMember " + room + " " + (list ? std::to_string(list->size()) : "null") + " " + B(success) + " " +
        error);
  }
  void OnHistoryMessage(const std::string& with, const std::vector<VSP::Chat::ChatMessage>& list, bool success,
                        const std::string& error = "") override {
    {
      std::lock_guard lock(mutex);
      // Each call replaces the previous history, so only the last list handed over can be checked
      // here.
      history = list;
    }
    Add("OnHistoryMessage " + with + " " + std::to_string(list.size()) + " " + B(success) + " " + error);
  }
  // Ids follow in the order given, each after a space. An empty list leaves the bare name.
  void OnSessionUpdate(const std::vector<std::string>& ids) override {
    std::string text = "OnSessionUpdate";
    for (const auto& id : ids) text += " " + id;
    Add(text);
  }
  void OnSessionListUpdate() override { Add("OnSessionListUpdate"); }
  void OnSessionListInit(bool success, const std::string& error = "") override {
    Add("OnSessionListInit " + B(success) + " " + error);
  }
  void OnSendMessageFailedWithError(const VSP::Chat::ChatMessage& m, const VSP::Chat::StanzaError& e) override {
    // Only the error's code goes into the line, after the message id.
    Add("OnSendMessageFailedWithError " + m.id + " " + e.AttributeOr("code"));
  }
  void OnSendMessageFailedWithMute(const VSP::Chat::ChatMessage& m, const std::string& text,
                                   const VSP::Chat::StanzaError&) override {
    Add("OnSendMessageFailedWithMute " + m.id + " " + text);
  }
  void OnActiveBlackList(bool has, bool active, const std::string& message) override {
    Add("OnActiveBlackList " + B(has) + " " + B(active) + " " + message);
  }
  void OnGetBlackListCallBack(bool has, const std::vector<std::string>& list, const std::string&) override {
    std::string text = "OnGetBlackListCallBack " + B(has);
    for (const auto& id : list) text += " " + id;
    Add(text);
  }
  void OnSetBlackListCallBack(bool success, const std::vector<std::string>* list, const std::string& message) override {
    std::string text = "OnSetBlackListCallBack " + B(success) + " " + message;
    // A null list and an empty one differ in the record: null adds " null", empty adds nothing.
    if (!list) text += " null";
    if (list) {
      for (const auto& id : *list) text += " " + id;
    }
    Add(text);
  }

  // Guards the four vectors below. It is public so that a test can hold it while reading received,
  // history or members directly; Lines, Has, Count and Clear must not be called meanwhile, as they
  // lock it themselves.
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<VSP::Chat::ChatMessage> received;
  std::vector<VSP::Chat::ChatMessage> history;
  std::vector<VSP::Chat::MucRoomMemberInfo> members;

 private:
  static std::string B(bool b) { return b ? "true" : "false"; }
  // Takes the lock itself, so callers must have released it first.
  void Add(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
  }
};

// Runs the chat's pump (and `also`) until `done` holds or `limit` of real time passed; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30),
                      const std::function<void()>& also = {}) {
  // A steady clock keeps the limit unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Pumping comes before the check and the check before the deadline, so even a zero limit gives
    // one full pass, and a condition met in the last pass still counts as success.
    VSP::Chat::ChatImplement::Update();
    if (also) also();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The pause leaves other threads time to queue work for the next pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Collects the engine's log lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The subscription holds this object's address, so the destructor must end it before the
    // members go away.
    id_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
      std::lock_guard lock(mutex_);
      lines_.push_back(entry.message);
    });
  }
  ~LogCapture() { platform::Console::Unsubscribe(id_); }
  // Wants the whole line to be equal; Contains accepts the text anywhere within a line.
  bool Has(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line == text) return true;
    }
    return false;
  }
  bool Contains(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::uint64_t id_ = 0;
};

}  // namespace hrx::test
