/*
 * Holds independent, stateless helpers that turn packet values and outside text into display text,
 * and check links, adapters and cursor masks. Text is handled as GBK bytes, so cutting and
 * escaping must not split a double-byte character. The one chain is EscapeHtmlAttr, which builds
 * on EscapeHtmlLine.
 */
#include "shared/APIUtils.h"

#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/PacketIO.h"

namespace rk {

std::string IpToStr(std::uint32_t a) {
  return Format("%d.%d.%d.%d", {a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF, (a >> 24) & 0xFF});
}

std::string EscapeHtmlLine(std::string_view text) {
  std::size_t crlf = text.find("\r\n");
  if (crlf != std::string_view::npos) text = text.substr(0, crlf);
  std::string out;
  out.reserve(text.size() + 16);
  // Going byte by byte is fine here, since the second byte of a GBK character is never as low as
  // '<' or '>'.
  for (char c : GbkNormalize(text)) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

std::string EscapeHtmlAttr(std::string_view text) {
  std::string line = EscapeHtmlLine(text);
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string MaskIp(std::string_view address) {
  std::size_t dot = address.rfind('.');
  if (dot == std::string_view::npos) return "***";
  return std::string(address.substr(0, dot + 1)) + "***";
}

std::string FixedFieldText(std::string_view field, std::size_t width) {
  PacketReader reader(field);
  std::string text = reader.TextToEnd(0, width);
  std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

void BrandName(std::int32_t platformType, std::string& text) {
  if (platformType == 1 || platformType == 2) text = "Vemora";
}

void PlatformName(std::int32_t platformType, std::string& text) {
  if (platformType == 1) text = "Platform1";
  else if (platformType == 2) text = "Platform2";
}

bool IsHighVip(std::int32_t role, std::int32_t vip) {
  // The high bits are dropped before comparing: role 0x164 counts as 100.
  role &= 0xFF;
  vip &= 0xFFFF;
  return vip == 1050 || vip == 1060 || vip == 1065 || vip == 1070 || role == 100 || role == 200;
}

std::string Ellipsize(std::string_view text, std::int32_t maxLen) {
  if (maxLen > 0 && text.size() < static_cast<std::size_t>(maxLen)) return std::string(text);
  // Widened so that a very negative maxLen cannot overflow. With maxLen 10 the cut aims at 7;
  // double-byte text steps 0, 2, 4, 6, 8 and ends up 11 bytes long. A maxLen of 3 or less gives
  // just "...".
  long long stop = static_cast<long long>(maxLen) - 3;
  std::size_t pos = 0;
  while (pos < text.size() && static_cast<long long>(pos) < stop) pos += GbkCharSize(text, pos);
  return std::string(text.substr(0, pos)) + "...";
}

std::string PickMacAddress(const std::vector<std::array<std::uint8_t, 6>>& adapters) {
  for (const auto& a : adapters) {
    std::string text = Format("%.2x-%.2x-%.2x-%.2x-%.2x-%.2x", {a[0], a[1], a[2], a[3], a[4], a[5]});
    // These patterns hold digits only, so the letter case of the hex text does not matter.
    if (text.find("00-50-56") != std::string::npos || text.find("00-53-45") != std::string::npos ||
        text == "00-00-00-00-00-00")
      continue;
    return text;
  }
  return {};
}

bool IsOpenableUrl(std::string_view url) {
  std::string head;
  for (std::size_t i = 0; i < url.size() && i < 8; ++i)
    head += static_cast<char>(url[i] >= 'A' && url[i] <= 'Z' ? url[i] - 'A' + 'a' : url[i]);
  std::size_t scheme = head.rfind("https://", 0) == 0 ? 8 : head.rfind("http://", 0) == 0 ? 7 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
  return true;
}

int CursorHeightFromMask(std::string_view bits, int width, int height, int bitsPerPixel, int hotSpotY,
                         int fallback) {
  if (bitsPerPixel != 1 || width <= 0 || height <= 0 || width > 1024 || height > 2048) return fallback;
  const std::size_t row = static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4);
  // One square mask, width rows high. A width of 32 gives 4 bytes per row and a block of 128.
  const std::size_t block = static_cast<std::size_t>(width) * row;
  if (bits.size() < block) return fallback;
  auto extentAfterFirst = [&](std::string_view area, unsigned char skip) -> std::size_t {
    for (std::size_t i = 0; i < area.size(); ++i)
      if (static_cast<unsigned char>(area[i]) != skip) return area.size() - i - 1;
    return 0;
  };
  // In a bottom-up DIB the last block is the top of the picture, the AND mask, and its first bytes
  // are its lowest row. The first byte other than 0xFF thus marks the lowest row with a drawn
  // pixel.
  std::string_view mask = bits.substr(bits.size() - block);
  std::size_t extent = extentAfterFirst(mask, 0xFF);
  // A cursor that only inverts the screen leaves the AND mask all ones; its shape is then in the
  // XOR mask, stored just before.
  if (extent == 0 && height >= 2 * width && bits.size() >= 2 * block)
    extent = extentAfterFirst(bits.substr(bits.size() - 2 * block, block), 0x00);
  // With 4-byte rows, a hit at byte 40 of 128 leaves 87, so row 21 from the top; a hot spot at 5
  // gives 16.
  return static_cast<int>(extent / row) - hotSpotY;
}

}  // namespace rk
