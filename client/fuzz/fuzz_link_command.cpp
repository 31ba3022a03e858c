// Chat links as the view hands them over: commands name someone else, disarmed ids are the two
// prompt forms with a number, and forwarded text carries no markup.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/RoomCommands.h"
#include "shared/TextNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string href(reinterpret_cast<const char*>(data), size);
  rk::LinkCommand c = rk::DecideLinkCommand(href, 7);
  using K = rk::LinkCommand::Kind;
  if ((c.kind == K::LocateUser || c.kind == K::AnswerVideo || c.kind == K::RequestVideo) && (c.id <= 0 || c.id == 7))
    std::abort();
  if (c.kind == K::ForwardText && c.text.find_first_of("<>") != std::string::npos) std::abort();
  if (!c.disarmId.empty()) {
    std::string prefix = c.disarmKeepText ? "action_" : "need_arrow_";
    if (c.disarmId.rfind(prefix, 0) != 0 || !rk::ParseTextNumber(c.disarmId.substr(prefix.size()))) std::abort();
  }
  return 0;
}
