// The catalogue of the kernel's message ids that characters and items exchange.
#pragma once

#include <cstdint>

#include "kernel/singleton.h"

namespace GameEngine {

class MessageManager : public Singleton<MessageManager> {
 public:
  static constexpr std::int32_t MSG_LevelPass = 1;
  static constexpr std::int32_t MSG_PVPMatch = 2;
  static constexpr std::int32_t MSG_LevelStar = 3;
  static constexpr std::int32_t MSG_LevelState = 4;
  static constexpr std::int32_t MSG_ItemAdd = 10;
  static constexpr std::int32_t MSG_ItemProperty = 11;
  static constexpr std::int32_t MSG_ItemUse = 12;
  static constexpr std::int32_t MSG_ItemRemove = 13;
  static constexpr std::int32_t MSG_CharacterState = 20;
  static constexpr std::int32_t MSG_CharacterProperty = 21;
  static constexpr std::int32_t MSG_UI = 30;
  static constexpr std::int32_t MSG_Mission = 40;
  static constexpr std::int32_t MSG_PayReq = 50;
  static constexpr std::int32_t MSG_Pay = 51;
  static constexpr std::int32_t MSG_AccountLogin = 60;
  static constexpr std::int32_t MSG_AccountLogout = 61;
  static constexpr std::int32_t MSG_AccountChange = 62;
  static constexpr std::int32_t MSG_AccountExit = 63;
  static constexpr std::int32_t MSG_BuffAdd = 70;
  static constexpr std::int32_t MSG_BuffRemove = 71;
};

}  // namespace GameEngine
