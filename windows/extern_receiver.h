// What an engine receives from other engines through private messages: a text
// sent one character at a time, and four 16-bit numbers at once. One receiver
// serves every window of the engine.
//
// A text transfer is a start message, one message per character and a finish
// message, each carrying the sender's main window handle in its first word; the
// second word is the start or finish mark or a character code. One transfer is
// received at a time: while it is open, messages of other senders are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ixo {

class Engine;

inline constexpr uint32_t kTextTransferStart = 65000;
inline constexpr uint32_t kTextTransferFinish = 66000;
// The longest text received; one more character cuts the transfer off.
inline constexpr size_t kMaxReceivedText = 64999;

struct ExternReceiver {
  // The text of the transfer in progress, or of the last one; never holds a zero byte.
  std::string text;
  // The sender of the transfer in progress, 0 while none is.
  uint32_t current_sender = 0;
  // The sender of the last transfer that ended, finished or cut off.
  uint32_t remote_handle = 0;
  std::array<uint16_t, 4> numbers{};
};

ExternReceiver& ExternReceiverOf(Engine& engine);

enum class TextStep {
  kIgnored,   // not part of the transfer this receiver takes
  kTaken,     // started the transfer or added to it
  kFinished,  // the sender finished: the text is complete
  kCutOff,    // the text was full: the transfer ended without its finish
};

TextStep ReceiveTextStep(ExternReceiver& receiver, uint32_t sender, uint32_t value);

// The first word holds numbers 0 and 1 (low half, high half), the second 2 and 3.
void ReceiveNumbers(ExternReceiver& receiver, uint32_t first, uint32_t second);

}  // namespace ixo
