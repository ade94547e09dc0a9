// The Google sign-in companion library as this host provides it: the static methods "Initialize", "Login" and
// "Logout" of its interface class, answered through the listener that "Initialize" is given, on a thread of the
// library's own, as on a phone. A scripted account stands in for the Google account: a login yields it, or the
// cancellation (status 12501) or the configuration fault (status 12500) that the script names. Installing makes the
// class exist; the object uninstalls it and joins its thread when it goes.
#pragma once

#include <memory>
#include <string>

namespace hrx::app {

struct GoogleSignInScript {
  enum class Outcome { kAccount, kCancelled, kConfigurationFault };

  Outcome login = Outcome::kAccount;
  bool initSucceeds = true;
  // The scripted account. The ID token is the channel token the account service checks; it is made by whoever
  // scripts the account, never built in.
  std::string accountId;
  std::string idToken;
  std::string email;
  std::string displayName;
  std::string givenName;
  std::string familyName;
  std::string photoUrl;
  std::string serverAuthCode;
};

class GoogleSignInClass {
 public:
  explicit GoogleSignInClass(GoogleSignInScript script);
  ~GoogleSignInClass();
  GoogleSignInClass(const GoogleSignInClass&) = delete;
  GoogleSignInClass& operator=(const GoogleSignInClass&) = delete;

  // What the next calls answer; any thread.
  void SetScript(GoogleSignInScript script);

 private:
  struct Library;
  std::shared_ptr<Library> library_;
};

// The library of a local run: it yields the local Google account `accountId` with `idToken`, which the local account
// services know.
std::unique_ptr<GoogleSignInClass> InstallLocalGoogleSignIn(const std::string& accountId, const std::string& idToken);

}  // namespace hrx::app
