#include "windows/extern_receiver.h"

#include "interp/engine.h"

namespace ixo {

ExternReceiver& ExternReceiverOf(Engine& engine) { return engine.extensions.Get<ExternReceiver>(); }

TextStep ReceiveTextStep(ExternReceiver& receiver, uint32_t sender, uint32_t value) {
  if (receiver.current_sender == 0) {
    if (value != kTextTransferStart) return TextStep::kIgnored;
    receiver.current_sender = sender;
    receiver.text.clear();
    return TextStep::kTaken;
  }
  if (sender != receiver.current_sender) return TextStep::kIgnored;
  if (value == kTextTransferFinish) {
    receiver.remote_handle = sender;
    receiver.current_sender = 0;
    return TextStep::kFinished;
  }
  if (receiver.text.size() >= kMaxReceivedText) {
    // A sender that never stops must not block every other sender for good.
    receiver.remote_handle = sender;
    receiver.current_sender = 0;
    return TextStep::kCutOff;
  }
  // The text ends at its first zero byte: a zero character adds nothing.
  const char character = static_cast<char>(value & 0xFF);
  if (character != '\0') receiver.text.push_back(character);
  return TextStep::kTaken;
}

void ReceiveNumbers(ExternReceiver& receiver, uint32_t first, uint32_t second) {
  receiver.numbers = {static_cast<uint16_t>(first), static_cast<uint16_t>(first >> 16),
                      static_cast<uint16_t>(second), static_cast<uint16_t>(second >> 16)};
}

}  // namespace ixo
