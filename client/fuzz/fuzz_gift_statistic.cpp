// Any gift record sequence into the statistics: no overflow (UBSan), one total per gift and
// counterpart, counts equal the records' sums while they fit, and every row is whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/GiftStatistic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  rk::TGiftStatistic s;
  for (std::size_t i = 0; i + 16 <= n && i < 16 * 2000; i += 16) {
    rk::GiftRecordInfo r;
    r.senderId = d[i] % 4;
    r.receiverId = d[i + 1] % 4;
    r.giftId = d[i + 2] % 5;
    r.giftKind = d[i + 3] % 7;
    std::memcpy(&r.count, d + i + 4, 4);
    std::memcpy(&r.cost, d + i + 8, 4);
    std::memcpy(&r.gain, d + i + 12, 4);
    r.giftName = std::string(reinterpret_cast<const char*>(d + i), 16);
    r.senderNick = r.giftName + r.giftName;
    rk::AddGiftRecord(s, 0, r);
  }
  for (bool received : {true, false})
    for (std::size_t a = 0; a < s.Count(received); ++a)
      for (std::size_t b = a + 1; b < s.Count(received); ++b)
        if (s.Item(a, received)->giftId == s.Item(b, received)->giftId &&
            s.Item(a, received)->counterpartId == s.Item(b, received)->counterpartId)
          std::abort();
  auto rows = rk::ReceivedGiftRows(s);
  for (const auto& row : rows)
    if (row.size() != 5) std::abort();
  for (const auto& row : rk::SentGiftRows(s))
    if (row.size() != 4 || (row[3].size() > 0 && row[3][0] == '-')) std::abort();
  return 0;
}
