// Received stanzas through the chat's routing, with a session list and pending requests in place: the bytes as they
// are, and laid over a room's message, since the XML parser lies outside the fuzzer's view and random bytes seldom
// parse.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/client/chat_implement.h"
#include "platform/core/run_local.h"
#include "platform/xmpp/xml_element.h"

namespace {

// The fuzz bytes are laid over this text. Its sender, without the "/a", is the room that Route
// puts in the session list, so the unchanged message belongs to a known session.
constexpr std::string_view kRoomMessage =
    "<message from='hall@conference.localhost/a' to='b@localhost' type='groupchat' id='id1'>"
    "<body>hi</body></message>";

void Route(const std::string& text) {
  using VSP::Chat::ChatImplement;
  // Text that does not parse ends here, before any chat state is set up, so this path has nothing
  // to tear down.
  const auto stanza = platform::xmpp::ParseElement(text);
  if (!stanza) return;
  ChatImplement::Init(nullptr, "", 15, 15, false, false);
  // With the cache off, the session added next stays in memory and no journal is written.
  ChatImplement::SetSessionCacheEnable(false);
  ChatImplement::UpdateSessionList(std::string("hall@conference.localhost"));
  ChatImplement::GetHistoryMessage("b@localhost", std::string("m0"), true, 10);  // queryID0, the account's archive
  for (const auto kind : {ChatImplement::CallbackName::OnEnterMucRoom, ChatImplement::CallbackName::OnGetHistoryMessage,
                          ChatImplement::CallbackName::OnGetMucRoomMember}) {
    // The id is "id" plus the kind's number. The callback captures kind by value because it may
    // run after the loop has moved on.
    ChatImplement::RegisterStanzaCallback("id" + std::to_string(static_cast<int>(kind)), kind,
                                          [kind](const ChatImplement::CallbackArgs& args) {
                                            if (!args.stanza) return;
                                            if (kind == ChatImplement::CallbackName::OnGetHistoryMessage) {
                                              ChatImplement::OnGetHistoryMessageOver(*args.stanza, "queryID0", "x");
                                            } else if (kind == ChatImplement::CallbackName::OnGetMucRoomMember) {
                                              ChatImplement::OnGetMucRoomMember(*args.stanza);
                                            }
                                          });
  }
  ChatImplement::OnReceiveStanza(*stanza);
  // Both black list readers are called directly, so they see each parsed stanza whatever the
  // routing made of it.
  ChatImplement::RespondsGetBlackListItemCallBack(*stanza);
  ChatImplement::RespondsGetAllBlackListCallBack(*stanza);
  // Pumps before the run ends, so that work queued by the calls above still belongs to this input.
  ChatImplement::Update();
  platform::EndRun();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Route(std::string(reinterpret_cast<const char*>(data), size));
  std::string overlaid(kRoomMessage);
  // XOR keeps the template where the input byte is 0 and changes it elsewhere: 1 over the leading
  // '<' (0x3C) gives '=' (0x3D). Input past the template's end is ignored, and a short input
  // leaves the tail intact.
  for (std::size_t i = 0; i < size && i < overlaid.size(); ++i) overlaid[i] = static_cast<char>(overlaid[i] ^ data[i]);
  Route(overlaid);
  return 0;
}
