// The shared formatter bound to the engine's surroundings (program folder, clock, files, pay page),
// with the engine's records turned into the formatter's inputs. Nicks, gift names and location
// texts go in as the server sent them: the formatter escapes them.
#pragma once
#include <cstdint>
#include <string>

#include "engine/EngineEnv.h"
#include "shared/FormatInfo.h"
#include "shared/Records.h"

namespace rk {

class TEngineFormat {
 public:
  explicit TEngineFormat(const EngineEnv& env);
  TEngineFormat(const TEngineFormat&) = delete;
  TEngineFormat& operator=(const TEngineFormat&) = delete;

  const FormatContext& Context() const { return ctx_; }
  std::string TimeText() const;  // "hh:mm:ss" now

  static GiftBroadcastInfo Info(const GiftBroadcastRecord& r);
  static CastleInfo Info(const CastleRecord& r);
  static ChequeInfo Info(const ChequeRecord& r);

 private:
  class NullClock : public IClock {
    std::uint32_t TickCount() override { return 0; }
    LocalTime Now() override { return {}; }
  };
  class NullFiles : public IFileSystem {
    bool FileExists(const std::string&) override { return false; }
    bool ReadFile(const std::string&, std::string&) override { return false; }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
  };
  NullClock nullClock_;
  NullFiles nullFiles_;
  FormatContext ctx_;
};

}  // namespace rk
