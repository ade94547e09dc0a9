// The record a receive thread reads into: a buffer, the window of it that the next read fills, the last socket error
// and the object the record serves.
#pragma once

#include "platform/core/binary_io.h"

namespace HRX {

class IIOCP;

struct ReceiveRecord {
  platform::Bytes buffer;
  int offset = 0;  // first byte of the window
  int count = 0;   // bytes in the window
  int socketError = 0;
  IIOCP* owner = nullptr;

  // Points the window at [offset, offset + count) of the buffer.
  void SetBuffer(int windowOffset, int windowCount) {
    offset = windowOffset;
    count = windowCount;
  }
};

}  // namespace HRX
