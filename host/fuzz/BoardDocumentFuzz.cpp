// libFuzzer target of the board-document reader: any text is read or refused without a fault,
// and a board that reads writes a text that reads back to the same text.
#include "BravikHost.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  bravik::DocumentError Error;
  if (!bravik::OpenBoardText(Text, "/nonexistent/fuzz.vpcb", &Error)) {
    if (Error.Line < 1 || Error.Column < 1 || Error.Message.empty()) {
      std::fprintf(stderr, "a refusal without its place: %s\n", Error.Text().c_str());
      std::abort();
    }
    return 0;
  }
  const std::string Written = bravik::BoardText();
  if (!bravik::OpenBoardText(Written, "/nonexistent/fuzz.vpcb", &Error) ||
      bravik::BoardText() != Written) {
    std::fprintf(stderr, "the written form does not read back the same: %s\n",
                 Error.Text().c_str());
    std::abort();
  }
  bravik::CloseBoard();
  return 0;
}
