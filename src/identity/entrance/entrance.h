// The entrance client: one HTTP GET that tells the client who it is and where to go. The JSON answer is flattened
// into the entrance information, a map from text keys to text values that the whole client reads (server
// addresses, versions, switches, the game server's public key), and announced through OnEntrance. All state is
// static; a persistent scene object "Entrance" carries the component for the run. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/core/ordered_map.h"
#include "platform/scene/scene_object.h"

namespace HRX {

using EntranceInfo = platform::OrderedMap<std::string, std::string>;

// Names of entrance keys that readers look up.
struct EntranceKey {
  static constexpr std::string_view serverOpenTime = "open_ts";  // the server's opening time
  static constexpr std::string_view rsaPK = "sign";              // the game server's public key, XML key-value text
};

class Entrance : public platform::Behaviour {
  HRX_OBJECT(Entrance, platform::Behaviour, "HRX::Entrance")

 public:
  Entrance() = default;

  static constexpr std::string_view EnvironmentPrefKey = "EntranceType";

  // Raised with the entrance information after every answer that was read whole.
  static platform::Event<const EntranceInfo&>& OnEntrance();
  static bool NeedDoEntranceReq();
  static void SetNeedDoEntranceReq(bool value);
  static const std::string& EntranceURL();
  // Why the last request got no answer ("No answer from <address>: <cause>"), empty once one was read; and whether
  // that cause was the request's time-out.
  static const std::string& LastFailure();
  static bool LastTimedOut();

  // One entrance request. An answer that is not a JSON object raises Cancelled; one whose flattening repeats a key
  // raises DuplicateKey; a package without its build code raises MissingObject. No answer is no error:
  // NeedDoEntranceReq tells.
  static platform::Task<> EntranceReq();
  // The configuration road to the same answer, over the configuration service and its name service.
  static platform::Task<> UlmEntranceReq();

  // nullopt before the first answer or for a key the answer lacks.
  static std::optional<std::string> GetEntranceInfo(std::string_view key);
  // Sets one entry, making the map when no answer has been read yet.
  static void SetEntranceInfo(std::string_view key, std::string_view value);
  // The map itself; null before the first answer.
  static const EntranceInfo* Info();

  static std::string GetPlatform() { return "android"; }
  static std::string GetApiVer() { return "2"; }
  // "/_res_version.txt" of the persistent folder when it holds text, else "0".
  static std::string GetResBuildCode();
  // The package's built-in "build_code" text; MissingObject when the package lacks it.
  static std::string GetOriginalResBuildCode();
  static std::string GetPid();
  static std::string GetChannel();
  static std::string ClientIP();
  static std::optional<std::string> GatewayAddress();
  // Once true, true for the run.
  static bool IsReleaseRes();
  static std::string EntranceUlmUrl();

  static Entrance* entrance();
  // Makes the persistent scene object when there is none (the engine does so after the first scene has loaded).
  static void EnsureInstance();

  // The query part that names the build: "client_id=" + game id + ":" + version + "." + resource build code.
  static std::string ClientPart();

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

// Flattens one JSON answer into `info` (cleared first). Raises Cancelled for text that is not a JSON object and
// DuplicateKey for a repeated key (the entries added before it stay).
void ReadEntranceAnswer(std::string_view text, EntranceInfo& info);

}  // namespace HRX
