// The sample logic's sign-in: once the service locator has answered, it signs in with an anonymous account (made on
// the first run and kept, so later runs sign in silently), takes the account's first character and shows its
// nickname near the bottom of the screen. Lives on the logic's persistent root object and pumps the SDKs' main-thread
// queue each frame.
#pragma once

#include <string>

#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace Game {

class SignIn : public platform::Behaviour {
  HRX_OBJECT(SignIn, platform::Behaviour, "Game::SignIn")

 public:
  platform::Handle<platform::Text> label;

 private:
  void OnCreate() override;
  void OnFrame() override;

  void OnLocated(bool success);
  void SignInAnonymous();
  void ChooseCharacter();
  void Show(std::string text);

  bool located_ = false;
};

}  // namespace Game
