// One XMPP client connection over TLS. The connection's loop runs on a thread of its own for the client's whole life;
// every call may come from any thread and only queues work for that loop, so the library is touched by one thread
// alone. Callbacks (received stanzas, connect results, iq answers, the traffic hook) run on the loop's thread: they
// should hand work on and return. A callback may call the client again, but must not destroy it; the destructor
// waits for a running callback to end and calls none after it.
//
// Every wait has an end: a connect fails after the configured time-out, an iq gets its answer or nothing after its
// own time-out, a disconnect gives up after its time-out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xmpp/xml_element.h"

namespace platform::xmpp {

struct XmppConfig {
  std::string jid;       // account, "name@domain"
  std::string password;  // never logged
  std::string host;      // server address to connect to; the domain of `jid` when empty
  int port = 5222;
  int timeoutSeconds = 15;  // connect time-out, and the default time-out of iq requests
  std::string caFile;       // PEM file of the certificates trusted for the server; DefaultCaFile() when empty
};

class XmppClient {
 public:
  // The traffic hook sees each piece of the stream that goes out or comes in, before anything else handles it.
  // `text` is empty for a piece of the authentication exchange, which is never shown.
  using TrafficHook = std::function<void(bool outbound, std::string_view text)>;
  using StanzaHandler = std::function<void(const XmlElement& stanza)>;
  // nullopt on success, else the reason.
  using ConnectDone = std::function<void(const std::optional<std::string>& error)>;
  // The answer of the same id, or nullopt when none came in time or the connection ended.
  using IqDone = std::function<void(const std::optional<XmlElement>& answer)>;
  using Done = std::function<void(bool ok)>;

  explicit XmppClient(TrafficHook hook = {});
  ~XmppClient();
  XmppClient(const XmppClient&) = delete;
  XmppClient& operator=(const XmppClient&) = delete;

  // Takes effect at the next Connect.
  void SetConfig(XmppConfig config);
  const XmppConfig& Config() const { return config_; }
  // Sees every received top-level stanza (message, presence, iq) once the session is up.
  void SetStanzaHandler(StanzaHandler handler);

  // Opens a new stream (closing one that is open): TCP, TLS, authentication, resource binding. `done` runs once.
  void Connect(ConnectDone done);
  // Closes the stream, with its closing tag when `sendFooter`; `done` runs once it is closed or `timeoutMillis` passed.
  void Disconnect(bool sendFooter, int timeoutMillis, Done done = {});
  // Queues a stanza; false when no session is up (nothing is sent then).
  bool Send(const XmlElement& stanza);
  // Sends an iq (it must carry an id) and waits for the answer of that id; -1 takes the configured time-out.
  bool SendIq(const XmlElement& iq, IqDone done, int timeoutMillis = -1);
  bool IsConnected() const;
  // The full address the server bound for this session, "" while none.
  std::string BoundJid() const;

  // The certificates trusted where a config names none (a local run trusts its own chat server's certificate);
  // empty: the system's.
  static void SetDefaultCaFile(std::string path);
  static std::string DefaultCaFile();

  // A fresh stanza id: 22 characters of Base64 over 128 random bits.
  static std::string NextId();

 private:
  struct Loop;
  XmppConfig config_;
  std::unique_ptr<Loop> loop_;
};

}  // namespace platform::xmpp
