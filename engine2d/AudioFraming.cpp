/*
 * Recognises and measures MP3, Ogg and WAV data from bytes in memory, without decoding any sound.
 * Detection tries the plain signatures first and falls back on an MPEG sync, for which
 * FindMpegSync takes a frame's length from ParseMpegFrame and looks for a matching header right
 * behind it. Nothing is kept between calls, and input that is too short or malformed gives 0,
 * npos, false or an empty optional.
 */
#include "engine2d/AudioFraming.h"

#include <algorithm>

#include "shared/PacketIO.h"

namespace rk::e2d {

namespace {

// In kbit/s, by the header's four-bit index; the zeros at 0 and 15 are not read, since
// ParseMpegFrame rejects both indices.
const std::uint16_t kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // V1 L1
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // V1 L2
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // V1 L3
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // V2 L1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // V2 L2, L3
};
const std::uint32_t kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

}  // namespace

// The size is stored as four bytes of seven bits each and leaves out the 10-byte header and the
// optional footer. Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the tag takes 267 bytes, or 277
// with a footer.
std::size_t Id3v2Size(std::string_view b) {
  if (b.size() < 10 || b.substr(0, 3) != "ID3") return 0;
  std::uint32_t size = 0;
  for (int i = 6; i < 10; ++i) {
    const auto c = static_cast<std::uint8_t>(b[i]);
    if (c & 0x80) return 0;
    size = size << 7 | c;
  }
  const bool footer = (static_cast<std::uint8_t>(b[5]) & 0x10) != 0;
  return 10 + static_cast<std::size_t>(size) + (footer ? 10 : 0);
}

// The bytes FF FB 90 00 give version 1, layer 3, bit rate index 9 (128 kbit/s) and 44100 Hz
// without padding: 144 * 128000 / 44100 = 417 bytes, 1152 samples, two channels.
std::optional<MpegFrame> ParseMpegFrame(std::string_view b) {
  if (b.size() < 4) return std::nullopt;
  const std::uint32_t h = std::uint32_t{static_cast<std::uint8_t>(b[0])} << 24 |
                          std::uint32_t{static_cast<std::uint8_t>(b[1])} << 16 |
                          std::uint32_t{static_cast<std::uint8_t>(b[2])} << 8 | static_cast<std::uint8_t>(b[3]);
  if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
  const unsigned versionBits = (h >> 19) & 3, layerBits = (h >> 17) & 3;
  const unsigned brIndex = (h >> 12) & 15, srIndex = (h >> 10) & 3, pad = (h >> 9) & 1;
  if (versionBits == 1 || layerBits == 0 || brIndex == 0 || brIndex == 15 || srIndex == 3) return std::nullopt;
  MpegFrame f;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - static_cast<int>(layerBits);
  const int table = f.version == 1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
  f.bitrate = kBitrates[table][brIndex] * 1000u;
  f.sampleRate = kRates[f.version == 1 ? 0 : f.version == 2 ? 1 : 2][srIndex];
  f.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
  if (f.layer == 1) {
    f.length = (12 * f.bitrate / f.sampleRate + pad) * 4;
    f.samples = 384;
  } else if (f.layer == 2 || f.version == 1) {
    f.length = 144 * f.bitrate / f.sampleRate + pad;
    f.samples = 1152;
  } else {
    f.length = 72 * f.bitrate / f.sampleRate + pad;
    f.samples = 576;
  }
  if (f.length < 4) return std::nullopt;
  return f;
}

std::size_t FindMpegSync(std::string_view b, std::size_t from) {
  for (std::size_t i = from; i + 4 <= b.size(); ++i) {
    if (static_cast<std::uint8_t>(b[i]) != 0xFF) continue;
    auto f = ParseMpegFrame(b.substr(i));
    if (!f) continue;
    const std::uint64_t next = std::uint64_t{i} + f->length;
    if (next == b.size()) return i;
    if (next > b.size()) continue;  // a frame cut short confirms nothing
    // Bit rate and channel count may differ between neighbouring frames; version, layer and sample
    // rate must agree.
    if (auto g = ParseMpegFrame(b.substr(static_cast<std::size_t>(next)));
        g && g->version == f->version && g->layer == f->layer && g->sampleRate == f->sampleRate) {
      return i;
    }
  }
  return std::string_view::npos;
}

int DetectAudioFormat(std::string_view head) {
  if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE") return 3;
  if (head.size() >= 4 && head.substr(0, 4) == "OggS") return 2;
  if (Id3v2Size(head) > 0) return 1;
  // Only a confirmed frame at offset 0 counts. One of 417 bytes needs the next header as well, so
  // 421 bytes, unless the data ends exactly with it.
  if (FindMpegSync(head.substr(0, std::min<std::size_t>(head.size(), 4096))) == 0) return 1;
  return 0;
}

bool StartsStream(int format, std::string_view block) {
  switch (format) {
    case 3: return block.size() >= 4 && block.substr(0, 4) == "RIFF";
    case 1: return block.size() >= 3 && block.substr(0, 3) == "ID3";
    // Every Ogg page begins with "OggS"; the flag in byte 5 tells the first page of a stream from
    // those that follow.
    case 2:
      return block.size() >= 6 && block.substr(0, 4) == "OggS" && (static_cast<std::uint8_t>(block[5]) & 0x02) != 0;
    default: return false;
  }
}

std::optional<WavInfo> ParseWavHeader(std::string_view bytes) {
  rk::PacketReader r(bytes);
  if (!r.Has(0, 12) || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  WavInfo info;
  bool haveFmt = false;
  // Kept in 64 bits so that a chunk size near 4 GiB cannot wrap the position back into the data.
  std::uint64_t pos = 12;
  while (r.Has(pos, 8)) {
    const std::string_view id = bytes.substr(static_cast<std::size_t>(pos), 4);
    const std::uint64_t size = r.U32(static_cast<std::size_t>(pos + 4));
    const std::uint64_t body = pos + 8;
    if (id == "fmt ") {
      if (size < 16 || !r.Has(body, 16)) return std::nullopt;
      const auto at = static_cast<std::size_t>(body);
      info.formatTag = r.U16(at);
      info.channels = r.U16(at + 2);
      info.sampleRate = r.U32(at + 4);
      info.byteRate = r.U32(at + 8);
      info.blockAlign = r.U16(at + 12);
      info.bitsPerSample = r.U16(at + 14);
      if (info.channels == 0 || info.sampleRate == 0 || info.blockAlign == 0) return std::nullopt;
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) return std::nullopt;
      info.dataOffset = body;
      info.dataSize = std::min<std::uint64_t>(size, bytes.size() - body);
      return info;
    }
    // Chunks are padded to an even length: one of 5 bytes with its body at 20 is followed by the
    // next at 26.
    pos = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace rk::e2d
