// TGiftManager: the gift display queue. Deliveries wait here and the engine's timer takes one
// picture per line, round-robin over the pending deliveries, with a running total per receiver and
// gift. Entries keep user ids; the engine looks the users up when it takes a batch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/Platform.h"

namespace rk {

struct GiftBatch {
  std::int32_t senderId = 0;
  std::int32_t receiverId = 0;
  std::int32_t giftId = -1;  // -1: nothing was taken
  std::string giftName;
  std::int32_t value = 0;
  std::int16_t kind = 0;
  std::int32_t pictures = 0;
  std::int32_t total = 0;  // receiver's running total after this batch
  std::int32_t count = 0;  // count of the delivery that opened the entry
};

class TGiftManager {
 public:
  // programDir ends with a path separator. The seams may be null: no flash player is started.
  TGiftManager(IFileSystem* files, IProcessLauncher* launcher, std::string programDir);

  void AddGift(std::int32_t senderId, std::int32_t receiverId, const std::string& giftName,
               std::int16_t kind, std::int32_t value, std::int32_t count, std::int32_t startTotal,
               std::int32_t giftId);
  void TakeBatch(GiftBatch& batch);
  // Takes out the first pending entry that names the user as sender or receiver.
  void TakeUserGift(std::int32_t userId, GiftBatch& batch);
  void DropTotals(std::int32_t userId);
  // Every pending entry of the user and the user's totals: a user leaves the room.
  void DrainUser(std::int32_t userId);
  void PlayFlashGift(std::int32_t giftId);
  void Clear();

  std::size_t PendingCount() const { return pending_.size(); }

 private:
  struct PendingGift {
    std::int32_t senderId, receiverId, giftId;
    std::string giftName;
    std::int32_t value;
    std::int16_t kind;
    std::int32_t count, remaining;
  };
  struct ReceiverGiftTotal {
    std::int32_t giftId;
    std::string giftName;
    std::int32_t total;
  };
  struct ReceiverTotals {
    std::int32_t receiverId;
    std::vector<ReceiverGiftTotal> gifts;
  };
  ReceiverGiftTotal& TotalFor(std::int32_t receiverId, std::int32_t giftId,
                              const std::string& giftName, std::int32_t startTotal);
  static void CopyToBatch(const PendingGift& entry, GiftBatch& batch);

  IFileSystem* files_;
  IProcessLauncher* launcher_;
  std::string programDir_;
  std::int32_t batchSize_ = 1;
  std::size_t cursor_ = 0;
  std::vector<PendingGift> pending_;
  std::vector<ReceiverTotals> totals_;
};

}  // namespace rk
