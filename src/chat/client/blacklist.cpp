/*
 * Builds the XMPP privacy-list requests that block characters, sends them, and turns the server's
 * answers into calls on the chat handler. A request goes out through Answer with a fixed id, and
 * its answer handler later runs on the main thread and ignores an answer with a different id.
 * Reading the lists or storing a new one can lead on to an activation request. The characters last
 * submitted wait in shared state under blacklistMutex until the set answer reports them.
 */
#include "chat/client/chat_state.h"
#include "chat/utils/thread_mgr.h"

namespace VSP::Chat {

using detail::ChatState;
using detail::State;

namespace {

constexpr const char* kPrivacyNs = "jabber:iq:privacy";
constexpr const char* kListName = "mutelist";
// Splits into three parts like a real account, so only its order of 0 keeps it out of the
// characters read back.
constexpr const char* kPlaceholder = "gateway2|invalidgameid|invaliduser@localhost";

// The id is how the answer handler recognises its answer, so the literal passed here must equal
// the one in the matching Responds method. The query is added here, which lets callers dereference
// Child without a null check.
XmlElement PrivacyIq(const char* type, const char* id) {
  XmlElement iq("iq");
  iq.SetAttribute("type", type).SetAttribute("id", id).SetAttribute("from", ChatImplement::GetChatAccount());
  iq.Add("query", kPrivacyNs);
  return iq;
}

// The answer handlers report on the main thread, like the rest of the chat's results.
void Answer(XmlElement iq, void (*handler)(const std::optional<XmlElement>&)) {
  ChatImplement::SendIq(iq, [handler](const std::optional<XmlElement>& answer) {
    // Captured by value, because the queued call may run after this callback has returned and its
    // reference has ended.
    Utils::ThreadMgr::RunInMainThread([handler, answer] { handler(answer); });
  });
}

// Compares only the id, so an answer of type error passes too and the handlers look at the type
// themselves where it matters. A missing answer gives false before anything is dereferenced.
bool IsResult(const std::optional<XmlElement>& answer, const char* id) {
  return answer && answer->AttributeOr("id") == id;
}

}  // namespace

bool ChatImplement::IsActiveBlackList() { return State()._isActiveBlackList; }

// Keeps a list without blocked characters from being empty, which the privacy-list protocol takes
// as a request to remove it.
XmlElement ChatImplement::CreatDefaultItem() {
  XmlElement item("item");
  item.SetAttribute("type", "jid").SetAttribute("value", kPlaceholder).SetAttribute("action", "deny");
  item.SetAttribute("order", "0");
  return item;
}

XmlElement ChatImplement::CreatItem(const std::string& jid) {
  XmlElement item("item");
  item.SetAttribute("type", "jid").SetAttribute("value", jid).SetAttribute("action", "deny");
  item.SetAttribute("order", "1");
  return item;
}

// Client g1 and character c7 give gateway2|g1|c7@localhost. RespondsGetBlackListItemCallBack takes
// this form apart, so the two must change together.
XmlElement ChatImplement::CreatItem(const std::string& clientID, const std::string& characterID) {
  return CreatItem("gateway2|" + clientID + "|" + characterID + "@localhost");
}

void ChatImplement::GetBlackListAsync() { Answer(PrivacyIq("get", "getAllblacklist"), &RespondsGetAllBlackListCallBack); }

void ChatImplement::ActiveBlackListAsync() {
  XmlElement iq = PrivacyIq("set", "activeblacklist");
  iq.Child("query", kPrivacyNs)->Add("active").SetAttribute("name", kListName);
  Answer(std::move(iq), &RespondsActiveBlackListCallBack);
}

void ChatImplement::GetBlackListItemAsync() {
  XmlElement iq = PrivacyIq("get", "getlacklistItem");
  iq.Child("query", kPrivacyNs)->Add("list").SetAttribute("name", kListName);
  Answer(std::move(iq), &RespondsGetBlackListItemCallBack);
}

// The list is built from these characters alone and replaces the stored list of that name, so
// callers pass the full set, not just the additions.
void ChatImplement::AddBlacklist(const std::string& clientID, const std::vector<std::string>& characterIDList) {
  XmlElement list("list");
  list.SetAttribute("name", kListName);
  list.Add(CreatDefaultItem());
  for (const auto& id : characterIDList) list.Add(CreatItem(clientID, id));
  {
    // Stored before the request goes out so the answer handler can find it; the lock is released
    // before sending.
    ChatState& s = State();
    std::lock_guard lock(s.blacklistMutex);
    s._currentCharacterList = characterIDList;
  }
  SetBlackListAsync(list);
}

void ChatImplement::SetBlackListAsync(const XmlElement& list) {
  XmlElement iq = PrivacyIq("set", "setblacklist");
  iq.Child("query", kPrivacyNs)->Add(list);
  Answer(std::move(iq), &RespondsSetBlackListCallBack);
}

void ChatImplement::RespondsGetAllBlackListCallBack(const std::optional<XmlElement>& answer) {
  if (!IsResult(answer, "getAllblacklist")) return;
  auto& handler = GlobalValues::chatClientHandler();
  const XmlElement* query = answer->Child("query", kPrivacyNs);
  if (answer->AttributeOr("type") != "result" || !query || !query->Child("list")) {
    handler.OnActiveBlackList(false, false, "无黑名单或服务器错误");
    return;
  }
  const XmlElement* active = query->Child("active");
  // An active element with no attributes, or just xmlns, names no list. Activation is then
  // requested, and its own answer handler reports the outcome instead of this one.
  if (!active || active->attributes.empty() ||
      (active->attributes.size() == 1 && active->HasAttribute("xmlns"))) {
    ActiveBlackListAsync();
    return;
  }
  State()._isActiveBlackList = true;
  handler.OnActiveBlackList(true, true, "激活黑名单成功");
}

void ChatImplement::RespondsActiveBlackListCallBack(const std::optional<XmlElement>& answer) {
  if (!IsResult(answer, "activeblacklist")) return;
  auto& handler = GlobalValues::chatClientHandler();
  if (answer->AttributeOr("type") != "result") {
    handler.OnActiveBlackList(false, false, "无黑名单");
    return;
  }
  State()._isActiveBlackList = true;
  handler.OnActiveBlackList(true, true, "激活黑名单成功");
}

void ChatImplement::RespondsGetBlackListItemCallBack(const std::optional<XmlElement>& answer) {
  if (!IsResult(answer, "getlacklistItem")) return;
  std::vector<std::string> characters;
  const XmlElement* query = answer->Child("query", kPrivacyNs);
  const XmlElement* list = query ? query->Child("list") : nullptr;
  if (list) {
    for (const auto& item : list->children) {
      const std::string* order = item.Attribute("order");
      const std::string* value = item.Attribute("value");
      // Order 1 marks the entries made by CreatItem; this drops the placeholder.
      if (!order || !value || *order != "1") continue;
      const std::string account = value->substr(0, value->find('@'));
      std::vector<std::string> parts;
      std::size_t at = 0;
      for (;;) {
        // For gateway2|g1|c7 the bars are at 8 and 11, so parts start at 0, 9 and 12 and the
        // character is parts[2], c7. Empty parts are kept, so the positions hold.
        const auto bar = account.find('|', at);
        parts.push_back(account.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      if (parts.size() >= 3) characters.push_back(parts[2]);
    }
  }
  const bool hasBlackList = !characters.empty();
  // An empty result leaves the flag as it was.
  if (hasBlackList) State()._isActiveBlackList = true;
  GlobalValues::chatClientHandler().OnGetBlackListCallBack(hasBlackList, characters, "");
}

void ChatImplement::RespondsSetBlackListCallBack(const std::optional<XmlElement>& answer) {
  if (!IsResult(answer, "setblacklist")) return;
  auto& handler = GlobalValues::chatClientHandler();
  if (answer->AttributeOr("type") != "result") {
    handler.OnSetBlackListCallBack(false, nullptr, "设置黑名单失败");
    return;
  }
  std::vector<std::string> list;
  {
    ChatState& s = State();
    std::lock_guard lock(s.blacklistMutex);
    // Copied so the handler below runs with the mutex released and may itself submit a new list,
    // which takes the same mutex.
    list = s._currentCharacterList.value_or(std::vector<std::string>{});
  }
  handler.OnSetBlackListCallBack(true, &list, "设置黑名单成功");
  // A stored list filters nothing for this session until it is activated, so the first successful
  // set goes on to activate it.
  if (!State()._isActiveBlackList) ActiveBlackListAsync();
}

}  // namespace VSP::Chat
