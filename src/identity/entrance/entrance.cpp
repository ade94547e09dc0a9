/*
 * Asks the entrance service for its configuration and keeps the answer as flat key-value texts for
 * the rest of the game. EntranceReq makes one request to the built-in address; UlmEntranceReq
 * tries the remembered address and, when that fails, looks up a new one through the config and
 * locate services. Both fetch through one helper that records the last failure, and both hand a
 * good answer to the same reader, which replaces the old values and then raises the event. All of
 * this lives in per-run state shared by the static methods, while the component is a persistent
 * scene object.
 */
#include "identity/entrance/entrance.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <nlohmann/json.hpp>

#include <deque>

#include "identity/app_info/app_info.h"
#include "platform/assets/resources.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/core/utf8.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/scene/scene.h"

namespace HRX {

HRX_REGISTER(Entrance);

namespace {

using json = nlohmann::ordered_json;

constexpr double kFetchTimeoutSeconds = 5;
constexpr double kFailurePauseSeconds = 1;
// The preference holds the last located address, which UlmEntranceReq tries first, also in later
// runs.
constexpr std::string_view kUlmUrlPref = "Entrance_EntranceUlmURL";

struct EntranceState {
  platform::Event<const EntranceInfo&> onEntrance;
  // Lowered when EntranceReq starts and raised again by failures; this code only keeps it, and the
  // caller decides when to ask again.
  bool needDoEntranceReq = true;
  std::string entranceURL;
  std::string lastFailure;  // why the last request got no answer; empty after an answer
  bool lastTimedOut = false;
  // Filled by the first successful GetPid; empty means not read yet.
  std::string _pid;
  bool mIsReleaseRes = false;
  // Absent until the first answer is read or SetEntranceInfo is called.
  std::optional<EntranceInfo> mEntranceInfo;
  platform::Handle<Entrance> entrance;
};

platform::RunLocal<EntranceState> g_entrance;

[[maybe_unused]] const bool g_hooked = [] {
  platform::Scene::AddAfterFirstLoadHook([] { Entrance::EnsureInstance(); });
  return true;
}();

// Gives scalars one text form, so a JSON 1 and the string "1" compare equal later, while true
// becomes "True". Arrays and deeper objects stay JSON text through dump().
std::string TextOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_number_integer()) return platform::FormatInt(v.get<std::int64_t>());
  if (v.is_number_unsigned()) return platform::FormatUInt(v.get<std::uint64_t>());
  if (v.is_number_float()) return platform::FormatDouble(v.get<double>());
  return v.dump();
}

// One GET with the entrance's time-out; nullopt after a one-second pause for no usable answer, whose cause (the
// refused connection, the HTTP status, the time-out, an empty answer) is logged as a warning.
platform::Task<std::optional<std::string>> Fetch(std::string url) {
  // The coroutine owns its copy of url, which is used again after the request has finished.
  auto request = platform::WebRequest::Get(url, kFetchTimeoutSeconds);
  co_await request;
  if (!request->Succeeded() || request->Body().empty()) {
    // The warning names the address without its query, which carries the client and package ids.
    const std::string address = url.substr(0, url.find('?'));
    g_entrance->lastFailure = "No answer from " + address + ": " +
                              (request->Succeeded() ? std::string("the answer is empty") : request->ErrorText());
    g_entrance->lastTimedOut = request->GetResult() == platform::WebRequest::Result::kTimeout;
    platform::Console::Warning(g_entrance->lastFailure);
    // The pause comes before the caller learns of the failure, so its next request, or the next
    // round of UlmEntranceReq, cannot follow at once.
    co_await platform::WaitRealSeconds(kFailurePauseSeconds);
    co_return std::nullopt;
  }
  g_entrance->lastFailure.clear();
  g_entrance->lastTimedOut = false;
  co_return request->Text();
}

// Whether the bytes read as text: UTF-8 without control characters but tabs and line ends.
bool IsText(std::string_view bytes) {
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) return false;
  }
  // The conversion alters bytes that are not valid UTF-8, so equality means there was nothing to
  // repair.
  return platform::ToValidUtf8(bytes) == bytes;
}

// An answer as the log shows it: the text itself, or only its size when it is not text.
std::string Printable(const std::string& answer) {
  if (IsText(answer)) return answer;
  return "(" + std::to_string(answer.size()) + " bytes that are not text)";
}

std::string BundlePart() { return "bundle_id=" + AppInfo::BundleID().value_or(""); }

// Takes the first IPv4 address outside 127.x.x.x in the system's interface order. Loopback remains
// the result when the list cannot be read or has no other address.
std::string LocalIPv4() {
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may come without an address, so the null test must precede the look at its
    // family.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    if (std::string_view(text).starts_with("127.")) continue;
    found = text;
    // Leaves by break, not return, so that the list is still freed below.
    break;
  }
  freeifaddrs(list);
  return found;
}

void ReadInto(std::string_view text) {
  auto& state = *g_entrance;
  if (!state.mEntranceInfo) state.mEntranceInfo.emplace();
  // Raises on a bad answer, in which case the listeners are not called.
  ReadEntranceAnswer(text, *state.mEntranceInfo);
  state.onEntrance.Invoke(*state.mEntranceInfo);
}

}  // namespace

// Clears first, so values of an earlier answer never mix with the new ones. When it raises, info
// is left empty or holds the entries read before the duplicate.
void ReadEntranceAnswer(std::string_view text, EntranceInfo& info) {
  info.Clear();
  const json answer = json::parse(text.begin(), text.end(), nullptr, false);
  if (!answer.is_object()) {
    throw platform::Cancelled(answer.is_discarded() ? "The operation was canceled: the entrance answer is not JSON"
                                                    : "The operation was canceled: the entrance answer is not a JSON object");
  }
  for (const auto& [k, v] : answer.items()) {
    // A null member is left out, so a lookup finds it as missing rather than as the text "null".
    if (v.is_null()) continue;
    if (v.is_object()) {
      for (const auto& [j, u] : v.items()) {
        if (u.is_null()) continue;
        // One level is flattened: {"gate": {"addr": "x"}} is stored as gate_addr = "x", the key
        // GatewayAddress reads.
        const std::string key = k + "_" + j;
        // Flattening can make two different members meet: "a_b" at the top and "b" inside "a" both
        // become a_b.
        if (info.Contains(key)) throw platform::DuplicateKey("An item with the same key has already been added. Key: " + key);
        info.Add(key, TextOf(u));
      }
      continue;
    }
    if (info.Contains(k)) throw platform::DuplicateKey("An item with the same key has already been added. Key: " + k);
    info.Add(k, TextOf(v));
  }
}

platform::Event<const EntranceInfo&>& Entrance::OnEntrance() { return g_entrance->onEntrance; }
bool Entrance::NeedDoEntranceReq() { return g_entrance->needDoEntranceReq; }
void Entrance::SetNeedDoEntranceReq(bool value) { g_entrance->needDoEntranceReq = value; }
const std::string& Entrance::EntranceURL() { return g_entrance->entranceURL; }
const std::string& Entrance::LastFailure() { return g_entrance->lastFailure; }
bool Entrance::LastTimedOut() { return g_entrance->lastTimedOut; }

std::string Entrance::ClientPart() {
  return "client_id=" + AppInfo::GameID().value_or("") + ":" + AppInfo::Version().value_or("") + "." +
         GetResBuildCode();
}

platform::Task<> Entrance::EntranceReq() {
  // Lowered before the first await, so the flag already reads false while the request is under
  // way.
  g_entrance->needDoEntranceReq = false;
  const std::string parts[] = {
      ClientPart(),
      BundlePart(),
      "account_channel=" + GetChannel(),
      "review_version=" + GetOriginalResBuildCode(),
      "Platform=" + GetPlatform(),
      "pkgid=" + GetPid(),
      "api=" + GetApiVer(),
      platform::Format("ts={0}", platform::GetClock().UtcTicks()),
  };
  std::string url = AppInfo::EntranceUrl().value_or("") + "?";
  for (std::size_t i = 0; i < std::size(parts); ++i) url += (i ? "&" : "") + parts[i];
  g_entrance->entranceURL = url;
  platform::Console::Error("EntranceReq: EntranceUrl:" + url);
  const auto answer = co_await Fetch(url);
  platform::Console::Error("EntranceReq result=" + Printable(answer.value_or("")));
  if (!answer || answer->empty()) {
    // Raised again so that the caller can see that another request is due.
    g_entrance->needDoEntranceReq = true;
    co_return;
  }
  ReadInto(*answer);
}

// Each round tries the remembered address, then fetches the service list, asks the gold services
// in turn where the gateway is, saves that address and starts over with it. It ends with an
// answer, with a lookup that leads nowhere, or when the lookup returns the address just tried.
platform::Task<> Entrance::UlmEntranceReq() {
  while (true) {
    // Read anew in each round, which is how the address saved further down comes into use; the
    // copy is kept for the comparison there.
    const std::string tried = EntranceUlmUrl();
    if (auto answer = co_await Fetch(tried + "?" + ClientPart() + "&" + BundlePart())) {
      ReadInto(*answer);
      co_return;
    }
    auto config = co_await Fetch(AppInfo::UlmUrl().value_or("") + "?" + ClientPart());
    if (!config) {
      g_entrance->needDoEntranceReq = true;
      co_return;
    }
    const json services = json::parse(*config, nullptr, false);
    if (!services.is_object()) {
      g_entrance->needDoEntranceReq = true;
      co_return;
    }
    // Names are asked in the order of the service list, since ordered_json keeps the order of
    // members.
    std::deque<std::string> names;
    for (const auto& [key, value] : services.items()) {
      if (!value.is_object()) continue;
      auto env = value.find("env");
      auto servers = value.find("servers");
      // Only services whose env is "gold" and whose "servers" is an object count, whatever the
      // entrance type of the app.
      if (env == value.end() || TextOf(*env) != "gold" || servers == value.end() || !servers->is_object()) continue;
      auto name = servers->find("name");
      if (name != servers->end() && !TextOf(*name).empty()) names.push_back(TextOf(*name));
    }
    bool located = false;
    while (!located) {
      if (names.empty()) {
        g_entrance->needDoEntranceReq = true;
        co_return;
      }
      const std::string n = names.front();
      names.pop_front();
      auto locate = co_await Fetch(n + "/locate?" + ClientPart() + "&service=gateway");
      // No answer from one name moves on to the next; an answer that is not a JSON object ends the
      // search instead.
      if (!locate) continue;
      const json where = json::parse(*locate, nullptr, false);
      if (!where.is_object()) {
        g_entrance->needDoEntranceReq = true;
        co_return;
      }
      // The presence tests have to come first: operator[] on a const JSON object requires that the
      // key exists.
      if (!where.contains("schema") || !where.contains("host") || !where.contains("https_port") || !where.contains("path") ||
          TextOf(where["schema"]).find("https") == std::string::npos) {
        co_return;
      }
      const std::string path = TextOf(where["path"]);
      const std::string url = platform::Format("https://{1}:{2}{3}/client/config", "", TextOf(where["host"]),
                                               TextOf(where["https_port"]), path.empty() ? "" : "/" + path);
      platform::Preferences::SetString(kUlmUrlPref, url);
      // The name service pointing again at the address that has just failed would send the road round for ever.
      if (url == tried) {
        g_entrance->needDoEntranceReq = true;
        co_return;
      }
      // Ends the inner loop only; the outer one goes on to request the new address.
      located = true;
    }
  }
}

// nullopt covers both the time before any values exist and a key that is not among them.
std::optional<std::string> Entrance::GetEntranceInfo(std::string_view key) {
  const auto& info = g_entrance->mEntranceInfo;
  if (!info) return std::nullopt;
  const std::string* value = info->Find(std::string(key));
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Adds or overwrites one value without raising OnEntrance; the next answer read clears it with the
// rest.
void Entrance::SetEntranceInfo(std::string_view key, std::string_view value) {
  auto& info = g_entrance->mEntranceInfo;
  if (!info) info.emplace();
  info->Set(std::string(key), std::string(value));
}

const EntranceInfo* Entrance::Info() { return g_entrance->mEntranceInfo ? &*g_entrance->mEntranceInfo : nullptr; }

std::string Entrance::GetResBuildCode() {
  auto text = platform::ReadFileText(platform::Paths::PersistentData() / "_res_version.txt");
  // A missing file and an empty one both count as build "0".
  return text && !text->empty() ? *text : "0";
}

std::string Entrance::GetOriginalResBuildCode() {
  auto bytes = platform::Resources::LoadText("build_code");
  if (!bytes) throw platform::MissingObject("The package carries no build_code text");
  return std::string(bytes->begin(), bytes->end());
}

std::string Entrance::GetPid() {
  auto& state = *g_entrance;
  if (!state._pid.empty()) return state._pid;
  // The partner SDK publishes the package id in the package's meta data.
  auto bytes = platform::Resources::LoadText("partner_pid");
  // Neither a missing text nor one that is no number is cached, so the next call tries again.
  if (!bytes) return state._pid;
  auto pid = platform::ParseInt32(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!pid) return state._pid;
  // 0 is replaced by "2060001", for which GetChannel returns an empty channel.
  state._pid = *pid == 0 ? "2060001" : platform::FormatInt(*pid);
  return state._pid;
}

std::string Entrance::GetChannel() {
  const std::string pid = GetPid();
  if (pid == "2060001") return "";
  if (pid == "2060002") return "mq_eu";
  if (pid == "2060003") return "mq_sea";
  if (pid == "2060005") return "android_thirdpay";
  if (pid == "2060006") return "tiru7";
  // An id not listed above is its own channel, and an empty id gives an empty channel.
  return pid;
}

std::string Entrance::ClientIP() {
  // The address the server reported wins; the local interface is only the fallback.
  if (auto ip = GetEntranceInfo("client_ip")) return *ip;
  return LocalIPv4();
}

std::optional<std::string> Entrance::GatewayAddress() { return GetEntranceInfo("gate_addr"); }

bool Entrance::IsReleaseRes() {
  auto& state = *g_entrance;
  // Once true, the result stays true for the run, even if a later answer lacks the key; while
  // false, it is looked up at each call.
  if (!state.mIsReleaseRes) {
    state.mIsReleaseRes = GetEntranceInfo("clientMemoryFree") == std::optional<std::string>("1");
  }
  return state.mIsReleaseRes;
}

std::string Entrance::EntranceUlmUrl() {
  // A saved address takes precedence over the one of the current entrance type, which serves only
  // until one is saved.
  return platform::Preferences::GetString(kUlmUrlPref, AppInfo::EntranceUrl().value_or(""));
}

Entrance* Entrance::entrance() { return g_entrance->entrance.Get(); }

void Entrance::EnsureInstance() {
  // Relies on OnCreate having stored the handle, which keeps a second call from making another
  // object.
  if (entrance()) return;
  auto& object = platform::SceneObject::Create("Entrance");
  platform::SceneObject::MarkPersistent(object);
  object.AddComponent<Entrance>();
}

void Entrance::OnCreate() { g_entrance->entrance = this; }

void Entrance::OnDestroy() {
  // Exists() is asked first because the run's state may be gone before the component. The
  // comparison keeps an older component from clearing the handle of a newer one.
  if (g_entrance.Exists() && g_entrance->entrance.Get() == this) g_entrance->entrance.Reset();
}

}  // namespace HRX
