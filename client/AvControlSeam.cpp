/*
 * Builds the exception text for a failed AV control call from the method's name and the result
 * code in hexadecimal.
 */
#include "client/AvControlSeam.h"

#include <cstdio>

namespace rk {
namespace {
std::string Message(const std::string& method, std::uint32_t hr) {
  char code[16];
  // Takes 11 of the 16 bytes: "0x", eight digits and the closing zero.
  std::snprintf(code, sizeof code, "0x%08X", unsigned(hr));
  return "AV control " + method + " failed: " + code;
}
}  // namespace

AvError::AvError(const std::string& method, std::uint32_t hr) : std::runtime_error(Message(method, hr)), hr_(hr) {}

}  // namespace rk
