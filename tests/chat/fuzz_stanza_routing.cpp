// Received stanzas through the chat's routing, with a session list and pending requests in place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chat/client/chat_implement.h"
#include "platform/core/run_local.h"
#include "platform/xmpp/xml_element.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using VSP::Chat::ChatImplement;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto stanza = platform::xmpp::ParseElement(text);
  if (!stanza) return 0;
  ChatImplement::Init(nullptr, "", 15, 15, false, false);
  ChatImplement::SetSessionCacheEnable(false);
  ChatImplement::UpdateSessionList(std::string("hall@conference.localhost"));
  for (const auto kind : {ChatImplement::CallbackName::OnEnterMucRoom, ChatImplement::CallbackName::OnGetHistoryMessage,
                          ChatImplement::CallbackName::OnGetMucRoomMember}) {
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
  ChatImplement::RespondsGetBlackListItemCallBack(*stanza);
  ChatImplement::RespondsGetAllBlackListCallBack(*stanza);
  ChatImplement::Update();
  platform::EndRun();
  return 0;
}
