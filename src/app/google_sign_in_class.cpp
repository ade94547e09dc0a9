#include "app/google_sign_in_class.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "sdk/auth/google_login_proxy.h"
#include "sdk/core/sdk_core.h"

namespace hrx::app {

// The library's state and its answering thread. Calls from the proxy queue an answer; the thread calls the
// listener, which may be gone by then (its class uninstalled), so a failed call is only logged.
struct GoogleSignInClass::Library {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> answers;
  bool stopping = false;
  bool initialised = false;
  std::string listener;
  GoogleSignInScript script;
  std::thread thread;

  void Post(std::function<void()> answer) {
    {
      std::lock_guard lock(mutex);
      answers.push_back(std::move(answer));
    }
    wake.notify_one();
  }

  void Run() {
    for (;;) {
      std::function<void()> answer;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !answers.empty(); });
        if (stopping) return;
        answer = std::move(answers.front());
        answers.pop_front();
      }
      answer();
    }
  }

  static void Call(const std::string& target, const char* method, platform::ValueList args) {
    try {
      platform::JavaClass::CallStatic(target, method, args);
    } catch (const std::exception& e) {
      platform::Console::Warning(std::string("Google sign-in: the listener is gone: ") + e.what());
    }
  }

  static std::string Extension(const GoogleSignInScript& s) {
    return nlohmann::ordered_json{{"displayName", s.displayName},
                                  {"givenName", s.givenName},
                                  {"familyName", s.familyName},
                                  {"photoUrl", s.photoUrl},
                                  {"phoserverAuthCodetoUrl", s.serverAuthCode}}
        .dump();
  }

  void Initialize(const platform::ValueList& args) {
    std::string target = args.size() > 2 && args[2].Is<std::string>() ? args[2].As<std::string>() : std::string();
    const std::string clientId = args.size() > 1 && args[1].Is<std::string>() ? args[1].As<std::string>() : "";
    bool ok = false;
    {
      std::lock_guard lock(mutex);
      listener = target;
      ok = script.initSucceeds && !clientId.empty();
      initialised = ok;
    }
    Post([target, ok] {
      Call(target, "onInitResult", {ok, ok ? "success" : "Google sign-in: no client id or no services", ""});
    });
  }

  void Login() {
    std::string target;
    GoogleSignInScript s;
    bool ready = false;
    {
      std::lock_guard lock(mutex);
      target = listener;
      s = script;
      ready = initialised;
    }
    if (!ready) {
      Post([target] { Call(target, "onLoginResult", {false, "", "", "", "Google sign-in is not initialised"}); });
      return;
    }
    switch (s.login) {
      case GoogleSignInScript::Outcome::kAccount:
        Post([target, s] { Call(target, "onLoginResult", {true, s.accountId, s.idToken, s.email, Extension(s)}); });
        break;
      case GoogleSignInScript::Outcome::kCancelled:
        Post([target] {
          Call(target, "onLoginResult", {false, "", "", "", "signInResult:failed code=12501 (sign-in cancelled)"});
        });
        break;
      case GoogleSignInScript::Outcome::kConfigurationFault:
        Post([target] {
          Call(target, "onLoginResult", {false, "", "", "", "signInResult:failed code=12500 (sign-in failed)"});
        });
        break;
    }
  }

  void Logout() {
    std::string target;
    {
      std::lock_guard lock(mutex);
      target = listener;
    }
    Post([target] { Call(target, "onLogoutResult", {true, "signed out"}); });
  }
};

GoogleSignInClass::GoogleSignInClass(GoogleSignInScript script) : library_(std::make_shared<Library>()) {
  using platform::JavaClass;
  using platform::Value;
  using platform::ValueList;
  // The listener hands its answers to the SDKs' main-thread queue, which must outlive this thread.
  VSP::ThreadManager::EnsureQueue();
  library_->script = std::move(script);
  Library* library = library_.get();
  library_->thread = std::thread([library] { library->Run(); });
  const std::weak_ptr<Library> weak = library_;
  const std::string name(VSP::SDKAuthGoogle::kInterfaceClass);
  JavaClass::Install(name, "Initialize", [weak](const ValueList& args) {
    if (auto l = weak.lock()) l->Initialize(args);
    return Value();
  });
  JavaClass::Install(name, "Login", [weak](const ValueList&) {
    if (auto l = weak.lock()) l->Login();
    return Value();
  });
  JavaClass::Install(name, "Logout", [weak](const ValueList&) {
    if (auto l = weak.lock()) l->Logout();
    return Value();
  });
}

GoogleSignInClass::~GoogleSignInClass() {
  platform::JavaClass::Uninstall(VSP::SDKAuthGoogle::kInterfaceClass);
  {
    std::lock_guard lock(library_->mutex);
    library_->stopping = true;
  }
  library_->wake.notify_one();
  library_->thread.join();
}

std::unique_ptr<GoogleSignInClass> InstallLocalGoogleSignIn(const std::string& accountId, const std::string& idToken) {
  GoogleSignInScript script;
  script.accountId = accountId;
  script.idToken = idToken;
  script.email = accountId + "@players.example";
  script.displayName = "Captain Wren";
  script.givenName = "Wren";
  return std::make_unique<GoogleSignInClass>(std::move(script));
}

void GoogleSignInClass::SetScript(GoogleSignInScript script) {
  std::lock_guard lock(library_->mutex);
  library_->script = std::move(script);
}

}  // namespace hrx::app
