// TGiftManager: the gift display queue. Deliveries wait here and the engine's timer takes one
// picture per line, round-robin over the pending deliveries, with a running total per receiver and
// gift. Entries keep user ids; the engine looks the users up when it takes a batch. Entries (by
// key and by user) and totals are found through maps and both are capped: a room flooded with distinct deliveries
// shows the first kMaxPending of them, and totals past kMaxTotals count from the delivered start.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>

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
  static constexpr std::size_t kMaxPending = 4096;
  static constexpr std::size_t kMaxTotals = 16384;

  // programDir ends with a path separator. The seams may be null: no flash player is started.
  TGiftManager(IFileSystem* files, IProcessLauncher* launcher, std::string programDir);
  TGiftManager(const TGiftManager&) = delete;  // the cursor and the index point into the list
  TGiftManager& operator=(const TGiftManager&) = delete;

  void AddGift(std::int32_t senderId, std::int32_t receiverId, const std::string& giftName,
               std::int16_t kind, std::int32_t value, std::int32_t count, std::int32_t startTotal,
               std::int32_t giftId);
  void TakeBatch(GiftBatch& batch);
  // Takes out the first pending entry that names the user as sender or receiver.
  void TakeUserGift(std::int32_t userId, GiftBatch& batch);
  void DropTotals(std::int32_t userId);
  // Every pending entry of the user and the user's totals: a user leaves the room.
  void DrainUser(std::int32_t userId);
  // Starts the flash player for the gift's movie, unless the player started last still runs.
  void PlayFlashGift(std::int32_t giftId);
  void Clear();

  std::size_t PendingCount() const { return pending_.size(); }
  std::size_t TotalCount() const { return totalCount_; }

 private:
  using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // sender, receiver, gift
  struct PendingGift {
    std::int32_t senderId, receiverId, giftId;
    std::string giftName;
    std::int32_t value;
    std::int16_t kind;
    std::int32_t count, remaining;
    std::int32_t startTotal;  // the delivered start, for a receiver whose total could not be kept
    std::uint64_t seq;        // arrival order
  };
  struct ReceiverGiftTotal {
    std::string giftName;
    std::int32_t total;
  };
  using Pending = std::list<PendingGift>;

  ReceiverGiftTotal* TotalFor(std::int32_t receiverId, std::int32_t giftId, const std::string& giftName,
                              std::int32_t startTotal);
  Pending::iterator Erase(Pending::iterator it);
  static void CopyToBatch(const PendingGift& entry, GiftBatch& batch);

  IFileSystem* files_;
  IProcessLauncher* launcher_;
  std::string programDir_;
  std::int32_t batchSize_ = 1;
  Pending pending_;                      // in arrival order, served round-robin
  Pending::iterator cursor_;             // the next entry to serve (end: from the first)
  std::map<Key, Pending::iterator> index_;
  std::map<std::int32_t, std::map<std::uint64_t, Pending::iterator>> byUser_;  // sender or receiver, by arrival
  std::uint64_t nextSeq_ = 0;
  std::map<std::int32_t, std::map<std::int32_t, ReceiverGiftTotal>> totals_;  // receiver, gift
  std::size_t totalCount_ = 0;
};

}  // namespace rk
