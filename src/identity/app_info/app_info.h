// The identity every request to the maker's services carries: game id, app version, bundle id, environment, client
// id and client key. AppInfo is the abstract holder with static accessors over one instance; AppInfos is the one
// implementation, made before the first scene. The environment follows one integer, the over-the-air entrance type.
//
// The endpoints, host names, client keys and the transport's default keys are settings of the build
// ("app_settings.json" in the read-only data folder, or Configure). The keys are secrets: nothing here logs them.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace HRX {

enum class EnvironmentType : std::int32_t { None = 0, Beta = 1, Dev = 2, Gold = 3 };

class AppInfo {
 public:
  virtual ~AppInfo() = default;

  virtual std::string gameID() const = 0;
  virtual std::string version() const = 0;
  virtual std::string bundleID() const = 0;
  virtual std::string ulmUrl() const = 0;
  virtual std::string payUlmUrl() const = 0;
  virtual std::string entranceUrl() const = 0;
  virtual std::string env() const = 0;
  virtual std::string clientKey() const = 0;
  virtual std::string clientId() const = 0;
  virtual std::int32_t otaEnvType() const = 0;
  virtual void setOtaEnvType(std::int32_t value) = 0;

  // The instance's values; nullopt while no instance is set.
  static std::optional<std::string> GameID();
  static std::optional<std::string> Version();
  static std::optional<std::string> BundleID();
  static std::optional<std::string> UlmUrl();
  static std::optional<std::string> PayUlmUrl();
  static std::optional<std::string> EntranceUrl();
  static std::optional<std::string> Env();
  static std::optional<std::string> ClientKey();
  static std::optional<std::string> ClientID();
  // Need an instance (MissingObject otherwise). A write takes effect at the next read of the values above.
  static std::int32_t OtaEntranceType();
  static void SetOtaEntranceType(std::int32_t value);

 protected:
  static AppInfo* appInfo();
  static void setAppInfo(std::unique_ptr<AppInfo> info);
};

// The build's settings behind AppInfos.
struct AppSettings {
  std::string version = "1.0.0";
  std::string betaEntranceUrl;
  std::string devEntranceUrl;
  std::string goldEntranceUrl;
  std::string betaPayHost;
  std::string devPayHost;
  std::string goldPayHost;
  std::string ulmHost;
  std::string betaClientKey;
  std::string devClientKey;
  std::string goldClientKey;
  // The key texts the transport uses when its caller gives none: the game server's public key ("server_rsa_pub",
  // for a connection whose entrance gave no "sign") and the private key of the log port ("log_server_rsa_key").
  std::string serverRsaPub;
  std::string logServerRsaKey;

  // Reads the JSON object of the settings file; members it lacks keep their defaults. nullopt when the file is
  // missing or not such an object (the reason is logged, the values never).
  static std::optional<AppSettings> ReadFile(const std::string& path);
};

class AppInfos final : public AppInfo {
 public:
  explicit AppInfos(AppSettings settings) : settings_(std::move(settings)) {}

  // Makes the instance when there is none, with the settings given to Configure, else those of the settings file,
  // else the defaults; installs the settings' default keys in the transport.
  static void CheckInstance();
  // Settings for the instance that CheckInstance makes next (for the app's options and for tests).
  static void Configure(AppSettings settings);

  std::int32_t entranceType() const { return _otaEntranceType >= 1 ? _otaEntranceType : 3; }

  std::string gameID() const override { return "qel"; }
  std::string version() const override { return settings_.version; }
  std::string bundleID() const override { return "com.korvex.moorfell.gplay"; }
  std::string ulmUrl() const override;
  std::string payUlmUrl() const override;
  std::string entranceUrl() const override;
  std::string env() const override;
  std::string clientKey() const override;
  std::string clientId() const override;
  std::int32_t otaEnvType() const override { return _otaEntranceType; }
  void setOtaEnvType(std::int32_t value) override { _otaEntranceType = value; }

 private:
  AppSettings settings_;
  std::int32_t _otaEntranceType = 0;
};

}  // namespace HRX
