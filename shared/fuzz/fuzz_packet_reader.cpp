// Arbitrary bytes through the packet reader, the catalogue's length check and the record copies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/MessageTypes.h"
#include "shared/OleDate.h"
#include "shared/PacketHeader.h"
#include "shared/Records.h"

namespace {

template <typename T>
void TouchRecord(rk::PacketReader& r, std::size_t offset) {
  T rec = rk::ZeroRecord<T>();
  if (rk::ReadRecord(r, offset, rec)) {
    rk::PacketWriter w(sizeof(T) + 4);
    rk::WriteRecord(w, 4, rec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rk::PacketReader msg(data, size);
  auto header = rk::ParseHeader(msg);
  const std::uint32_t type = header ? header->type : 0;
  const bool enough = rk::MessageLongEnough(msg);
  if (const rk::ReceivedType* t = rk::FindReceivedType(type)) {
    auto need = rk::RequiredLength(*t, msg);
    if (enough && (!need || *need > size)) __builtin_trap();  // the check must agree with the length
  }

  // Every reader call at every small offset, driven by the input itself.
  rk::PacketReader r(data, size);
  for (std::size_t off = 0; off < size && off < 64; ++off) {
    const std::size_t width = data[off];
    (void)r.U8(off);
    (void)r.U16(off);
    (void)r.I16(off);
    (void)r.U32(off);
    (void)r.I32(off);
    (void)rk::OleDateToDateTime(r.F64(off));
    (void)r.FixedText(off, width);
    (void)r.TextToEnd(off, width);
    (void)r.TextToEnd(off);
    (void)r.LongText(off);
    (void)r.ZeroTerminated(off, width);
    std::uint8_t tmp[8];
    (void)r.Bytes(off, tmp, width % 9);
  }

  const std::size_t at = size ? data[0] : 0;
  TouchRecord<rk::SessionRecord>(r, at);
  TouchRecord<rk::RoomRecord>(r, at);
  TouchRecord<rk::RoomNotices>(r, at);
  TouchRecord<rk::UserRecord>(r, at);
  TouchRecord<rk::GiftBroadcastRecord>(r, at);
  TouchRecord<rk::CastleRecord>(r, at);
  TouchRecord<rk::ChequeRecord>(r, at);

  // Fields of the records taken from a received user list: entries read as the handlers will.
  if (type == rk::MSG_USER_LIST && enough) {
    const std::int32_t count = r.I32(28);
    for (std::int32_t i = 0; i < count; ++i) {
      rk::UserRecord u = rk::ZeroRecord<rk::UserRecord>();
      if (!rk::ReadRecord(r, 32 + static_cast<std::size_t>(i) * sizeof(rk::UserRecord), u)) __builtin_trap();
      (void)u.nick.Get();
    }
  }
  // Requests built from the input: every write is bounds-checked against the exact size.
  if (size >= 2) {
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const rk::SentType& t = rk::SentTypes()[data[0] % rk::SentTypes().size()];
    rk::PacketWriter w = rk::StartRequest(t.code, {1, 2, 3, 4, 5}, t.hasLongText ? text.size() : 0);
    if (!w.ok()) __builtin_trap();
    const std::size_t at = data[1];
    w.FixedText(at, data[1] % 64, text);
    w.FixedTextGbk(at, data[1] % 64, text);
    w.ZeroTerminated(at, data[1] % 64, text);
    w.LongText(at, text);
    w.F64(at, 1.0);
  }
  return 0;
}
