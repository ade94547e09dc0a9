// The settings of the service SDKs that differ between builds: the locator's base URL per environment, the chat host
// used when the locator names none, the key under which the locator lists the chat server, the password the
// anonymous account falls back on, and the host of the build report. They come from "app_settings.json" in the
// read-only data folder (its "sdk" object), or from Configure. Main thread.
#pragma once

#include <optional>
#include <string>

namespace VSP {

struct SDKSettings {
  std::string goldLocatorUrl;  // full URLs: scheme and host, no trailing slash
  std::string betaLocatorUrl;
  std::string devLocatorUrl;
  std::string defaultChatHost;
  std::string chatServerKey = "chatserver";
  // Six decimal digits, sent for an anonymous sign-in that has no channel token; none is built in.
  std::string AnonymousFallbackPassword;
  // Host (and port) of the build-report endpoint, always reached over HTTPS; empty: no report is sent.
  std::string buildReportHost;

  // The settings of this run: those given to Configure, else the settings file's, else the defaults.
  static const SDKSettings& Current();
  static void Configure(SDKSettings settings);
  // Reads the "sdk" object of a settings file; members it lacks keep their defaults. nullopt when the file is missing
  // or not a JSON object (logged; the values never are).
  static std::optional<SDKSettings> ReadFile(const std::string& path);
};

}  // namespace VSP
