/*
 * Walks GBK text one character at a time so that cutting, searching and replacing keep double-byte
 * characters whole. GbkCharSize classifies the bytes, and the other functions step by its result.
 * Starting positions must lie on a character boundary, since a walk begun on a trail byte can pair
 * the bytes wrongly.
 */
#include "shared/GbkText.h"

namespace rk {
namespace {
bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
}  // namespace

std::size_t GbkCharSize(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (IsLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
      IsTrail(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

std::string GbkNormalize(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (b < 0x80) {
      ++i;
    } else if (GbkCharSize(out, i) == 2) {
      i += 2;
    } else {
      // Only the bad byte is replaced and the next one is judged afresh, so 0x81 0x20 becomes "? "
      // and the length stays the same.
      out[i++] = '?';
    }
  }
  return out;
}

std::string_view GbkCut(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t n = GbkCharSize(text, pos);
    if (pos + n > maxBytes) break;
    pos += n;
  }
  return text.substr(0, pos);
}

std::size_t GbkFind(std::string_view text, std::string_view marker, std::size_t from) {
  if (marker.empty()) return from <= text.size() ? from : std::string_view::npos;
  // A byte search finds candidates; the walk over characters, which only ever moves forward,
  // keeps those that begin on a character boundary.
  std::size_t boundary = from;
  while (boundary < text.size()) {
    // For bytes 81 5C 5C and a backslash marker, the first hit is 1, but the walk steps from 0 to
    // 2. The search resumes there and returns 2.
    std::size_t hit = text.find(marker, boundary);
    if (hit == std::string_view::npos) return hit;
    while (boundary < hit) boundary += GbkCharSize(text, boundary);
    if (boundary == hit) return hit;
  }
  return std::string_view::npos;
}

std::string GbkReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = GbkFind(text, from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // Continuing after the match keeps inserted text from being searched again.
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace rk
