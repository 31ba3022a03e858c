// A registry for the AV set-up's tests: every write becomes a line "reg <key>\<name>=<value>" of a
// log the test reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/AVSet.h"

namespace rk::testing {

struct LoggedRegistry : IAvSetRegistry {
  std::vector<std::string>& log;
  explicit LoggedRegistry(std::vector<std::string>& into) : log(into) {}
  bool WriteInt(const std::string& key, const std::string& name, std::int32_t v) override {
    log.push_back("reg " + key + "\\" + name + "=" + std::to_string(v));
    return true;
  }
};

}  // namespace rk::testing
