/*
 * Writes request headers in the layout chosen by a HeaderForm and reads headers back in the
 * standard layout only. Writing and parsing both go through the bounds-checked packet classes, so
 * a short buffer or message is never overrun.
 */
#include "shared/PacketHeader.h"

namespace rk {

void WriteHeader(PacketWriter& w, HeaderForm form, std::uint32_t type, const SessionWords& s) {
  const auto own = static_cast<std::uint32_t>(s.ownId);
  const auto room = static_cast<std::uint32_t>(s.roomId);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, type);
  switch (form) {
    case HeaderForm::Standard:
      w.U32(8, s.word1);
      w.U16(12, s.word2);
      w.U32(20, s.word3);
      w.U32(24, own);
      break;
    case HeaderForm::Login:
      w.U32(24, own);
      break;
    case HeaderForm::OwnIdFirst:
      w.U32(20, own);
      break;
    case HeaderForm::OwnIdWord3:
      w.U32(20, own);
      w.U32(24, s.word3);
      break;
    case HeaderForm::RoomInHeader:
      w.U32(8, s.word1);
      w.U16(12, s.word2);
      w.U32(20, own);
      w.U32(24, room);
      w.U32(28, s.word3);
      break;
    case HeaderForm::RoomFirst:
      w.U32(20, room);
      w.U32(24, own);
      w.U32(28, s.word3);
      break;
    case HeaderForm::Word3First:
      w.U32(20, s.word3);
      w.U32(24, own);
      break;
  }
}

// The two forms that also fill +28 push the payload to 32, while OwnIdFirst ends at 24, inside the
// usual 28 bytes.
std::size_t PayloadOffset(HeaderForm form) {
  switch (form) {
    case HeaderForm::OwnIdFirst: return 24;
    case HeaderForm::RoomInHeader:
    case HeaderForm::RoomFirst: return 32;
    default: return kPacketHeaderSize;
  }
}

std::optional<PacketHeader> ParseHeader(const PacketReader& msg) {
  // Works on a copy because the reading methods are not const; the caller's failure flag stays as
  // it was.
  PacketReader r = msg;
  if (!r.Has(0, 8)) return std::nullopt;
  PacketHeader h;
  h.magic = r.U32(0);
  h.type = r.U32(4);
  h.present = r.size() < kPacketHeaderSize ? r.size() : kPacketHeaderSize;
  // Fields cut off by a short message keep their zero defaults: with 26 bytes word3 is read but
  // ownId stays 0.
  if (r.Has(8, 4)) h.word1 = r.U32(8);
  if (r.Has(12, 2)) h.word2 = r.U16(12);
  if (r.Has(20, 4)) h.word3 = r.U32(20);
  if (r.Has(24, 4)) h.ownId = r.U32(24);
  return h;
}

}  // namespace rk
