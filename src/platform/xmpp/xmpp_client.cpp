/*
 * Runs a libstrophe client connection on a thread that Loop starts in its constructor and joins in
 * its destructor. Connect, Disconnect, Send and SendIq become closures queued by Post; Run takes
 * them in batches, gives the library a slice of time, releases a connection that has ended and
 * then checks the deadlines. Connection state and waiting requests belong to the loop thread,
 * while the queue, the stanza handler, the bound address and the stop flag are shared under one
 * mutex. A completion callback is moved out of its slot before it is called, so it cannot run
 * twice.
 */
#include "platform/xmpp/xmpp_client.h"

#include <strophe.h>

#include <array>
#include <csignal>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/core/clock.h"

namespace platform::xmpp {

namespace detail {
XmlElement FromStanza(xmpp_stanza_t* stanza, int depth);
}

namespace {

constexpr unsigned long kRunSliceMillis = 20;
constexpr std::int64_t kNanosPerMilli = 1'000'000;

void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The library and its TLS layer write to the socket without asking the system not to signal, so a write to a
    // connection the server has dropped would end the process with a broken-pipe signal instead of failing the
    // write. The failed write is how the connection learns of the drop.
    std::signal(SIGPIPE, SIG_IGN);
    xmpp_initialize();
  });
}

std::int64_t NowNanos() { return GetClock().MonotonicNanos(); }

std::mutex g_defaultCaMutex;
std::string g_defaultCaFile;

bool IsAuthenticationData(std::string_view text) {
  return text.find("xmpp-sasl") != std::string_view::npos || text.starts_with("<auth") ||
         text.starts_with("<response") || text.starts_with("<challenge") || text.starts_with("<success");
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Without a slash, find gives npos and substr returns the whole address; "name@domain/resource"
// becomes "name@domain".
std::string_view Bare(std::string_view address) { return address.substr(0, address.find('/')); }

// Whether an answer from `from` may answer an iq sent to `asked`, for the account bound as `self`. Ids alone are not
// enough: any account can send an iq result to this one. An iq to no one (or to the account itself) is answered by
// the server on the account's behalf: no sender, the account's own address or the server's domain.
bool AnswersFrom(std::string_view asked, std::string_view from, std::string_view self) {
  const std::string sender = Lower(from);
  const std::string selfBare = Lower(Bare(self));
  const bool toSelf = asked.empty() || Lower(asked) == selfBare;
  // For another party the sender must equal the whole address asked, resource included; only the
  // case of letters is ignored.
  if (!toSelf) return sender == Lower(asked);
  // For "name@domain" the search gives 4, so the view starts at 5 and reads "domain". Without an
  // "@", npos + 1 wraps to 0 and the whole text counts as the domain. The view points into
  // selfBare, which has to outlive it.
  const std::string_view domain = std::string_view(selfBare).substr(selfBare.find('@') + 1);
  return sender.empty() || sender == selfBare || sender == Lower(self) || sender == domain;
}

}  // namespace

struct XmppClient::Loop {
  struct PendingIq {
    IqDone done;
    std::int64_t deadline;
    std::string to;  // whom the iq was sent to; only they may answer it
  };

  // The thread starts last, once the log and the context it uses are set up. The library keeps a
  // pointer to `log`, so a Loop must stay at one address, which the unique_ptr in XmppClient
  // provides.
  explicit Loop(TrafficHook trafficHook) : hook(std::move(trafficHook)) {
    InitializeLibrary();
    log.handler = &Loop::OnLog;
    log.userdata = this;
    ctx = xmpp_ctx_new(nullptr, &log);
    thread = std::thread([this] { Run(); });
  }

  // The connection and the context are released only after the join, since until then the loop
  // thread may be inside the library. Commands still queued are destroyed unrun, and callbacks
  // still waiting are not called.
  ~Loop() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
    ReleaseConnection();
    if (ctx) xmpp_ctx_free(ctx);
  }

  void Post(std::function<void()> command) {
    {
      std::lock_guard lock(mutex);
      commands.push_back(std::move(command));
    }
    wake.notify_all();
  }

  void Run() {
    for (;;) {
      std::deque<std::function<void()>> batch;
      {
        std::unique_lock lock(mutex);
        // With a connection the loop does not wait here, because xmpp_run_once already waits up to
        // one slice for the socket; a command posted meanwhile runs after that. Without one, Post
        // or the destructor cuts the wait short, and its limit of 20 ms keeps the deadlines
        // checked.
        if (!conn) wake.wait_for(lock, std::chrono::milliseconds(kRunSliceMillis), [this] { return stop || !commands.empty(); });
        if (stop) return;
        // The batch runs without the lock: a command may call a callback that posts again, and one
        // thread must not lock this mutex twice.
        batch.swap(commands);
      }
      for (auto& command : batch) command();
      if (conn && ctx) xmpp_run_once(ctx, kRunSliceMillis);
      // OnConnection runs inside xmpp_run_once and can only set this flag; releasing the
      // connection there would free it under the library's own call.
      if (releaseWanted) ReleaseConnection();
      CheckDeadlines();
    }
  }

  void CheckDeadlines() {
    const std::int64_t now = NowNanos();
    if (connectDone && now >= connectDeadline) {
      ReleaseConnection();
      FinishConnect("the connection timed out");
    }
    if (disconnectDone && now >= disconnectDeadline) {
      ReleaseConnection();
      auto done = std::move(disconnectDone);
      disconnectDone = nullptr;
      done(false);
    }
    for (auto it = pendingIqs.begin(); it != pendingIqs.end();) {
      if (now < it->second.deadline) {
        ++it;
        continue;
      }
      auto done = std::move(it->second.done);
      it = pendingIqs.erase(it);
      if (done) done(std::nullopt);
    }
  }

  void FinishConnect(const std::optional<std::string>& error) {
    if (!connectDone) return;
    auto done = std::move(connectDone);
    connectDone = nullptr;
    done(error);
  }

  void FailPendingIqs() {
    auto pending = std::move(pendingIqs);
    pendingIqs.clear();
    for (auto& [id, iq] : pending) {
      if (iq.done) iq.done(std::nullopt);
    }
  }

  void ReleaseConnection() {
    releaseWanted = false;
    connected = false;
    {
      std::lock_guard lock(mutex);
      boundJid.clear();
    }
    if (!conn) return;
    xmpp_conn_t* old = conn;
    conn = nullptr;  // events the release raises are about a connection nobody waits for
    xmpp_conn_release(old);
  }

  void StartConnect(const XmppConfig& config, ConnectDone done) {
    // The old connection goes first, so the callbacks waiting on it run when nothing of it is
    // left. The new callback is stored only after the old one was answered, or it would get the
    // old one's error.
    ReleaseConnection();
    FinishConnect("a new connection was started");
    FailPendingIqs();
    connectDone = std::move(done);
    // The cast comes before the multiplication because 15 seconds are already 15 * 1000 *
    // 1'000'000 = 15'000'000'000 nanoseconds, more than 32 bits hold.
    connectDeadline = NowNanos() + static_cast<std::int64_t>(config.timeoutSeconds) * 1000 * kNanosPerMilli;
    conn = xmpp_conn_new(ctx);
    if (!conn) {
      FinishConnect("the connection cannot be made");
      return;
    }
    xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    xmpp_conn_set_jid(conn, config.jid.c_str());
    xmpp_conn_set_pass(conn, config.password.c_str());
    const std::string caFile = config.caFile.empty() ? XmppClient::DefaultCaFile() : config.caFile;
    if (!caFile.empty()) xmpp_conn_set_cafile(conn, caFile.c_str());
    const char* host = config.host.empty() ? nullptr : config.host.c_str();
    if (xmpp_connect_client(conn, host, static_cast<unsigned short>(config.port), &Loop::OnConnection, this) !=
        XMPP_EOK) {
      ReleaseConnection();
      FinishConnect("the server cannot be reached");
    }
  }

  void StartDisconnect(bool sendFooter, int timeoutMillis, Done done) {
    FinishConnect("the connection was closed");
    if (!conn || !sendFooter || !connected) {
      ReleaseConnection();
      FailPendingIqs();
      if (done) done(true);
      return;
    }
    if (disconnectDone) {
      auto earlier = std::move(disconnectDone);
      earlier(false);
    }
    // A non-empty disconnectDone marks a disconnect in progress, so a caller without a callback
    // gets one that does nothing; with an empty slot CheckDeadlines would not watch the time-out.
    disconnectDone = done ? std::move(done) : Done([](bool) {});
    disconnectDeadline = NowNanos() + static_cast<std::int64_t>(timeoutMillis) * kNanosPerMilli;
    xmpp_disconnect(conn);
  }

  static void OnConnection(xmpp_conn_t* c, xmpp_conn_event_t event, int error, xmpp_stream_error_t*, void* data) {
    auto* self = static_cast<Loop*>(data);
    if (c != self->conn) return;
    if (event == XMPP_CONN_CONNECT) {
      xmpp_handler_add(c, &Loop::OnStanza, nullptr, nullptr, nullptr, self);
      {
        std::lock_guard lock(self->mutex);
        const char* bound = xmpp_conn_get_bound_jid(c);
        self->boundJid = bound ? bound : "";
      }
      // Set after the address is stored, so a thread that sees the session up does not read the
      // address too early.
      self->connected = true;
      self->FinishConnect(std::nullopt);
      return;
    }
    if (event != XMPP_CONN_DISCONNECT && event != XMPP_CONN_FAIL) return;
    self->connected = false;
    self->releaseWanted = true;
    self->FinishConnect("the server closed the connection (error " + std::to_string(error) + ")");
    self->FailPendingIqs();
    if (self->disconnectDone) {
      auto done = std::move(self->disconnectDone);
      self->disconnectDone = nullptr;
      done(true);
    }
  }

  static int OnStanza(xmpp_conn_t* c, xmpp_stanza_t* stanza, void* data) {
    auto* self = static_cast<Loop*>(data);
    if (c != self->conn) return 1;
    XmlElement element = detail::FromStanza(stanza, 0);
    if (element.name != "message" && element.name != "presence" && element.name != "iq") return 1;
    StanzaHandler handler;
    {
      std::lock_guard lock(self->mutex);
      // Copied so that the handler runs without the lock and may itself call SetStanzaHandler or
      // BoundJid, which take it.
      handler = self->stanzaHandler;
    }
    if (handler) handler(element);
    const std::string type = element.AttributeOr("type");
    if (element.name == "iq" && (type == "result" || type == "error")) {
      const auto found = self->pendingIqs.find(element.AttributeOr("id"));
      std::string bound;
      {
        std::lock_guard lock(self->mutex);
        bound = self->boundJid;
      }
      // An answer of the right id from the wrong sender is passed over, and the request goes on
      // waiting until the right one comes or its deadline passes.
      if (found != self->pendingIqs.end() && AnswersFrom(found->second.to, element.AttributeOr("from"), bound)) {
        auto done = std::move(found->second.done);
        self->pendingIqs.erase(found);
        if (done) done(element);
      }
    }
    return 1;
  }

  static void OnLog(void* data, xmpp_log_level_t, const char*, const char* message) {
    auto* self = static_cast<Loop*>(data);
    if (!self->hook || !message) return;
    const std::string_view text(message);
    const bool sent = text.starts_with("SENT: ");
    if (!sent && !text.starts_with("RECV: ")) return;
    const std::string_view piece = text.substr(6);
    self->hook(sent, IsAuthenticationData(piece) ? std::string_view() : piece);
  }

  TrafficHook hook;
  xmpp_log_t log{};
  xmpp_ctx_t* ctx = nullptr;
  xmpp_conn_t* conn = nullptr;  // loop thread only
  bool releaseWanted = false;
  std::atomic<bool> connected{false};
  ConnectDone connectDone;
  std::int64_t connectDeadline = 0;
  Done disconnectDone;
  std::int64_t disconnectDeadline = 0;
  std::map<std::string, PendingIq> pendingIqs;

  std::mutex mutex;  // guards what follows
  std::condition_variable wake;
  std::deque<std::function<void()>> commands;
  StanzaHandler stanzaHandler;
  std::string boundJid;
  bool stop = false;
  std::thread thread;
};

XmppClient::XmppClient(TrafficHook hook) : loop_(std::make_unique<Loop>(std::move(hook))) {}

XmppClient::~XmppClient() = default;

void XmppClient::SetConfig(XmppConfig config) { config_ = std::move(config); }

void XmppClient::SetStanzaHandler(StanzaHandler handler) {
  std::lock_guard lock(loop_->mutex);
  loop_->stanzaHandler = std::move(handler);
}

void XmppClient::Connect(ConnectDone done) {
  Loop* loop = loop_.get();
  loop->Post([loop, config = config_, done = std::move(done)]() mutable { loop->StartConnect(config, std::move(done)); });
}

void XmppClient::Disconnect(bool sendFooter, int timeoutMillis, Done done) {
  Loop* loop = loop_.get();
  loop->Post([loop, sendFooter, timeoutMillis, done = std::move(done)]() mutable {
    loop->StartDisconnect(sendFooter, timeoutMillis, std::move(done));
  });
}

bool XmppClient::Send(const XmlElement& stanza) {
  if (!loop_->connected) return false;
  Loop* loop = loop_.get();
  // The stanza is turned into text before it is queued, so the caller may change or drop it at
  // once. If the connection ends before the command runs, the text is dropped although the call
  // returned true.
  loop->Post([loop, text = stanza.ToString()] {
    if (loop->conn && loop->connected) xmpp_send_raw(loop->conn, text.data(), text.size());
  });
  return true;
}

bool XmppClient::SendIq(const XmlElement& iq, IqDone done, int timeoutMillis) {
  const std::string id = iq.AttributeOr("id");
  if (!loop_->connected || id.empty()) return false;
  const int millis = timeoutMillis < 0 ? config_.timeoutSeconds * 1000 : timeoutMillis;
  Loop* loop = loop_.get();
  loop->Post([loop, id, millis, to = iq.AttributeOr("to"), text = iq.ToString(), done = std::move(done)]() mutable {
    // The session may have ended since the check at the top of SendIq; that call has already
    // returned true, so the callback gets its empty answer here.
    if (!loop->conn || !loop->connected) {
      if (done) done(std::nullopt);
      return;
    }
    // The time-out counts from this point, not from the call.
    loop->pendingIqs[id] = {std::move(done), NowNanos() + static_cast<std::int64_t>(millis) * kNanosPerMilli, to};
    xmpp_send_raw(loop->conn, text.data(), text.size());
  });
  return true;
}

bool XmppClient::IsConnected() const { return loop_->connected; }

std::string XmppClient::BoundJid() const {
  std::lock_guard lock(loop_->mutex);
  return loop_->boundJid;
}

void XmppClient::SetDefaultCaFile(std::string path) {
  std::lock_guard lock(g_defaultCaMutex);
  g_defaultCaFile = std::move(path);
}

std::string XmppClient::DefaultCaFile() {
  std::lock_guard lock(g_defaultCaMutex);
  return g_defaultCaFile;
}

std::string XmppClient::NextId() {
  static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::random_device device;
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const unsigned word = device();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
  }
  std::string text;
  // Sixteen bytes make six groups of three, the last with a single byte and two zeros, so 24
  // characters come out. 128 bits need 22 of them, as 21 * 6 is only 126; the last two encode
  // nothing but the added zeros and are cut.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned a = bytes[i];
    const unsigned b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const unsigned c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const unsigned triple = (a << 16) | (b << 8) | c;
    for (int k = 3; k >= 0; --k) text += kBase64[(triple >> (6 * k)) & 63];
  }
  text.resize(22);
  return text;
}

}  // namespace platform::xmpp
