/*
 * Binds the shared formatter to one engine's clock, files, program folder and recharge page, and
 * copies gift, castle and cheque records field by field into the structs the formatter takes. A
 * missing clock or file system is replaced by a null object, so formatting code needs no null
 * checks.
 */
#include "engine/EngineFormat.h"

#include "shared/ConstUtils.h"

namespace rk {

// ctx_ may refer to nullClock_ and nullFiles_; they are declared before it, so they are built
// first and destroyed last.
TEngineFormat::TEngineFormat(const EngineEnv& env)
    : ctx_(env.programDir, env.clock ? *env.clock : static_cast<IClock&>(nullClock_),
           env.files ? *env.files : static_cast<IFileSystem&>(nullFiles_),
           // The recharge page: the setting when given, else the constant table's entry 4.
           [url = env.rechargeUrl] { return url.empty() ? GetConst(4) : url; }) {}

std::string TEngineFormat::TimeText() const { return FormatClockTime(ctx_.clock.Now()); }

GiftBroadcastInfo TEngineFormat::Info(const GiftBroadcastRecord& r) {
  GiftBroadcastInfo g;
  g.roomId = r.roomId;
  g.senderId = r.senderId;
  g.senderNick = r.senderNick.Get();
  g.receiverId = r.receiverId;
  g.receiverNick = r.receiverNick.Get();
  g.giftId = r.giftId;
  g.count = r.count;
  g.giftName = r.giftName.Get();
  g.date = r.date;
  g.extraText = r.extraText.Get();
  g.platformType = r.platformType;
  // Any nonzero wire value counts as true.
  g.otherPlatform = r.otherPlatform != 0;
  return g;
}

CastleInfo TEngineFormat::Info(const CastleRecord& r) {
  CastleInfo c;
  c.lordId = r.lordId;
  c.lordNick = r.lordNick.Get();
  c.queenId = r.queenId;
  c.queenNick = r.queenNick.Get();
  c.captureDate = r.date;
  c.cavalry = r.cavalry;
  return c;
}

ChequeInfo TEngineFormat::Info(const ChequeRecord& r) {
  ChequeInfo c;
  c.pictureId = r.pictureId;
  c.amount = r.amount;
  c.senderId = r.senderId;
  c.senderNick = r.senderNick.Get();
  c.receiverId = r.receiverId;
  c.receiverNick = r.receiverNick.Get();
  c.date = r.date;
  return c;
}

}  // namespace rk
