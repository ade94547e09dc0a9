/*
 * Holds one user's chat sessions in a map and mirrors the changes to a journal file, one line per
 * change. InitSessionList picks the file and empties the map, then has the file worker replay the
 * journal into the map and rewrite it compacted. The update methods change the map and queue their
 * line under sessionMutex, then call the client handler after releasing it. Later lines win over
 * earlier ones by message time, and a delete line drops what came before it. logWriteLock keeps
 * appends and the rewrite apart.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chat/client/chat_state.h"
#include "chat/utils/logger.h"
#include "chat/utils/thread_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace VSP::Chat {

using detail::ChatState;
using detail::State;
using Utils::Logger;

namespace fs = std::filesystem;

namespace {

constexpr const char* sessionFileName = "sessionList";
constexpr std::string_view invalidFileNameChars = "|@/";  // replaced by '_' in the user part of the file name
constexpr const char* kInitOk = "初始化成功";
// Prefixes the text of every failed load, a failure to read the file included.
constexpr const char* kWriteBackFailed = "write back session list fail! exception:";

// With savePath "/data" and user "a@b/c" the result is "/data/sessionList_a_b_c". An empty
// savePath gives an empty path, which InitSessionList takes as nothing to load and AppendLine
// refuses.
std::string SessionFilePathFor(const std::string& savePath, const std::string& userName) {
  if (savePath.empty()) return {};
  std::string user = userName;
  for (char& c : user) {
    if (invalidFileNameChars.find(c) != std::string_view::npos) c = '_';
  }
  std::string path = savePath;
  if (path.back() != '/') path += '/';
  return path + sessionFileName + "_" + user;
}

// Folds ASCII letters only, so the result doesn't depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Writes the whole text beside the file and renames it over the file: a crash leaves the old or the new list.
void ReplaceFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw platform::Error("cannot write " + temporary);
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where the last call stopped.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(temporary.c_str());
      throw platform::Error("cannot write " + temporary);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete contents.
  const bool synced = ::fsync(fd) == 0;
  // close stands first in the condition so that it runs even when fsync failed; the rename happens
  // only if both succeeded.
  if (::close(fd) != 0 || !synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw platform::Error("cannot replace " + path);
  }
}

// Applies one journal line to the map. The delete check comes before the session check because a
// delete line carries no session to store.
void Replay(std::map<std::string, SessionInfo>& map, const ChatImplement::DeserializedSession& line) {
  if (!line.success || line.channelId.empty()) return;
  if (line.deleteFlag) {
    map.erase(line.channelId);
    return;
  }
  if (!line.session) return;
  const auto found = map.find(line.channelId);
  if (found == map.end()) {
    map.emplace(line.channelId, *line.session);
    return;
  }
  const SessionInfo& stored = found->second;
  // Lines for one channel with message times 5, 9 and 7 leave the entry of 9. The map may also
  // hold entries newer than the file, and these stay as well.
  if (line.session->hasLatestMessage &&
      (!stored.hasLatestMessage || stored.latestMessage.timeStamp < line.session->latestMessage.timeStamp)) {
    found->second = *line.session;
  }
}

// Runs on the file worker, while other threads may already be changing the list. Handler calls are
// passed to the main thread.
void LoadSessionFile(ChatState* s, const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::Error("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::map<std::string, SessionInfo> copy;
    {
      // Held for the whole replay, so no login or list change can come between two lines.
      std::lock_guard lock(s->sessionMutex);
      if (s->sessionFilePath != path) return;  // a newer login took over
      std::size_t at = 0;
      while (at < text.size()) {
        const auto end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        Replay(s->sessionList, ChatImplement::DeserializeSessionInfo(line));
        if (end == std::string::npos) break;
        at = end + 1;
      }
      // The copy lets serializing and disk work go on without blocking users of the list.
      copy = s->sessionList;
    }
    std::string compacted;
    // One line per remaining channel: three updates of one channel and an add plus delete of
    // another shrink from five lines to one.
    for (const auto& [channel, session] : copy) compacted += ChatImplement::SerializeSessionInfo(channel, &session) + "\n";
    {
      std::lock_guard lock(s->logWriteLock);
      ReplaceFile(path, compacted);
    }
    Utils::ThreadMgr::RunInMainThread([] { GlobalValues::chatClientHandler().OnSessionListInit(true, kInitOk); });
  } catch (const std::exception& e) {
    // If only the rewrite failed, the map is already filled although the handler is told false.
    const std::string text = std::string(kWriteBackFailed) + e.what();
    Logger::LogError(text);
    Utils::ThreadMgr::RunInMainThread([text] { GlobalValues::chatClientHandler().OnSessionListInit(false, text); });
  }
}

// Runs on the file worker. Errors end here as console output, so the change stays in memory even
// if its line is lost.
void AppendLine(ChatState* s, const std::string& path, const std::string& line) {
  try {
    if (path.empty()) throw platform::Error("the session list has no file");
    std::error_code ec;
    // The error code is ignored because a missing directory shows up as a failed open below.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Taken before the open, so the descriptor can't belong to a file that ReplaceFile is about to
    // rename over.
    std::lock_guard lock(s->logWriteLock);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw platform::Error("cannot open " + path);
    // One write of the whole line, so a line is in the journal whole or not at all.
    const std::string whole = line + "\n";
    const ssize_t n = ::write(fd, whole.data(), whole.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(whole.size())) throw platform::Error("cannot append to " + path);
  } catch (const std::exception& e) {
    platform::Console::Error(e.what());
  }
}

// Called with sessionMutex held, which puts lines in the queue in the order of the changes.
// SyncListToFile locks that mutex again, so it has to be one its owner can relock. With the cache
// off, changes stay in memory only.
void Append(ChatState& s, const std::string& channel, const SessionInfo* session, bool deleteFlag = false) {
  if (!s.sessionCacheEnable) return;
  ChatImplement::SyncListToFile(ChatImplement::SerializeSessionInfo(channel, session, deleteFlag));
}

}  // namespace

// Three escaped fields parted by tabs: channel, session JSON, delete flag. The reader splits at
// raw tabs and newlines, so the escaping must leave none inside a field.
std::string ChatImplement::SerializeSessionInfo(const std::string& channelId, const SessionInfo* session,
                                                bool deleteFlag) {
  return EscapeSessionField(channelId) + "\t" + EscapeSessionField(SessionInfoToJson(session)) + "\t" +
         EscapeSessionField(deleteFlag ? "True" : "False");
}

// Splits at the first two tabs and takes the rest as the flag. A line with fewer tabs, such as an
// empty one, comes back with success false, and Replay skips it.
ChatImplement::DeserializedSession ChatImplement::DeserializeSessionInfo(const std::string& line) {
  DeserializedSession result;
  std::vector<std::string_view> parts;
  std::string_view rest(line);
  while (parts.size() < 2) {
    const auto tab = rest.find('\t');
    if (tab == std::string_view::npos) break;
    parts.push_back(rest.substr(0, tab));
    rest.remove_prefix(tab + 1);
  }
  parts.push_back(rest);
  if (parts.size() != 3) return result;
  try {
    result.channelId = UnescapeSessionField(parts[0]);
    result.session = SessionInfoFromJson(UnescapeSessionField(parts[1]));
    const std::string flag = UnescapeSessionField(parts[2]);
    if (EqualsIgnoreCase(flag, "True")) {
      result.deleteFlag = true;
    } else if (!EqualsIgnoreCase(flag, "False")) {
      throw platform::FormatError("bad delete flag");
    }
    result.success = true;
  } catch (const std::exception& e) {
    Logger::LogLogic(std::string("deserialize sessionInfo fail! exception:") + e.what());
    // The channel or session may be set already when a later field fails; the reset keeps half a
    // record from getting out.
    result = DeserializedSession{};
  }
  return result;
}

// Without a cache, a path or an existing file it returns with an empty list and posts no
// OnSessionListInit.
void ChatImplement::InitSessionList(const std::string& userName) {
  ChatState& s = State();
  std::string savePath;
  {
    std::lock_guard lock(s.clientMutex);
    savePath = s.savePath;
  }
  const std::string path = SessionFilePathFor(savePath, userName);
  {
    // Path and list change under one lock, so a load still queued for the previous path sees the
    // difference and gives up.
    std::lock_guard lock(s.sessionMutex);
    s.sessionFilePath = path;
    s.sessionList.clear();
  }
  std::error_code ec;
  if (!s.sessionCacheEnable || path.empty() || !fs::exists(path, ec)) return;
  ChatState* state = &s;
  s.fileWorker.Post([state, path] { LoadSessionFile(state, path); });
}

// The path is read now, not when the worker runs, so a line queued before a change of user still
// goes to the file it belongs to.
void ChatImplement::SyncListToFile(const std::string& line) {
  ChatState& s = State();
  std::string path;
  {
    std::lock_guard lock(s.sessionMutex);
    path = s.sessionFilePath;
  }
  ChatState* state = &s;
  s.fileWorker.Post([state, path, line] { AppendLine(state, path, line); });
}

std::string ChatImplement::SessionFilePath() {
  ChatState& s = State();
  std::lock_guard lock(s.sessionMutex);
  return s.sessionFilePath;
}

void ChatImplement::FlushSessionFile() { State().fileWorker.Flush(); }

// Gives the live map, not a copy. The file worker changes it under sessionMutex, so callers need
// that mutex while they use the reference.
std::map<std::string, SessionInfo>& ChatImplement::GetSessionList() { return State().sessionList; }

void ChatImplement::UpdateSessionList(const ChatMessage& message) {
  ChatState& s = State();
  const std::string self = GetChatAccount();
  // The session is named after the other side: for account a, a message from a to b and one from b
  // to a both belong to b.
  const std::string channel = GetBareID(message.from) == self ? GetBareID(message.to) : GetBareID(message.from);
  bool added = false;
  {
    std::lock_guard lock(s.sessionMutex);
    const auto found = s.sessionList.find(channel);
    if (found != s.sessionList.end()) {
      SessionInfo& stored = found->second;
      // A message delivered twice or out of order changes nothing and notifies nobody.
      if (stored.hasLatestMessage && stored.latestMessage.timeStamp >= message.timeStamp) return;
      stored.latestMessage = message;
      stored.hasLatestMessage = true;
      Append(s, channel, &stored);
    } else {
      const SessionInfo session = SessionInfo::CreateSessionInfo(message);
      s.sessionList.emplace(channel, session);
      Append(s, channel, &session);
      added = true;
    }
  }
  auto& handler = GlobalValues::chatClientHandler();
  if (added) {
    handler.OnSessionListUpdate();
  } else {
    handler.OnSessionUpdate({channel});
  }
}

// Adds a session without a latest message; a channel already listed keeps its entry.
void ChatImplement::UpdateSessionList(const std::string& channelID) {
  if (channelID.empty()) return;
  ChatState& s = State();
  {
    std::lock_guard lock(s.sessionMutex);
    if (s.sessionList.contains(channelID)) return;
    const SessionInfo session = SessionInfo::CreateSessionInfo();
    s.sessionList.emplace(channelID, session);
    Append(s, channelID, &session);
  }
  GlobalValues::chatClientHandler().OnSessionListUpdate();
}

void ChatImplement::ClearLatestMessageInSession(const std::vector<std::string>* sessionIDs) {
  if (!sessionIDs) return;
  ChatState& s = State();
  std::vector<std::string> changed;
  {
    std::lock_guard lock(s.sessionMutex);
    for (const auto& id : *sessionIDs) {
      const auto found = s.sessionList.find(id);
      if (found == s.sessionList.end()) continue;
      // Only the flag is cleared and the session stays listed. The next message is then accepted
      // whatever its time.
      found->second.hasLatestMessage = false;
      Append(s, id, &found->second);
      changed.push_back(id);
    }
  }
  if (!changed.empty()) GlobalValues::chatClientHandler().OnSessionUpdate(changed);
}

// Maps session ids to their new meta; ids not in the list are skipped rather than added.
void ChatImplement::UpdateMetaInSessionInfo(const std::map<std::string, std::string>* metas) {
  if (!metas) return;
  ChatState& s = State();
  std::vector<std::string> changed;
  {
    std::lock_guard lock(s.sessionMutex);
    for (const auto& [id, meta] : *metas) {
      const auto found = s.sessionList.find(id);
      if (found == s.sessionList.end()) continue;
      found->second.meta = meta;
      Append(s, id, &found->second);
      changed.push_back(id);
    }
  }
  if (!changed.empty()) GlobalValues::chatClientHandler().OnSessionUpdate(changed);
}

void ChatImplement::DeleteSession(const std::vector<std::string>* channelIDs) {
  if (!channelIDs) return;
  ChatState& s = State();
  bool removed = false;
  {
    std::lock_guard lock(s.sessionMutex);
    for (const auto& id : *channelIDs) {
      // erase returns 0 for unknown ids and for the second copy of a repeated id, so each removal
      // writes one delete line.
      if (id.empty() || s.sessionList.erase(id) == 0) continue;
      Append(s, id, nullptr, true);
      removed = true;
    }
  }
  if (removed) GlobalValues::chatClientHandler().OnSessionListUpdate();
}

}  // namespace VSP::Chat
