/*
 * Fits GBK text into a byte budget, leaving the search for the character boundary to GbkCut.
 */
#include "ui/TextLimit.h"

#include "shared/GbkText.h"

namespace rk::ui {

std::string LimitBytes(std::string_view text, std::size_t maxBytes) {
  if (maxBytes == 0) return std::string(text);
  return std::string(GbkCut(text, maxBytes));
}

std::string FitInsertion(std::size_t currentBytes, std::size_t replacedBytes, std::string_view inserted,
                         std::size_t maxBytes) {
  if (maxBytes == 0) return std::string(inserted);
  // Keeps the unsigned subtraction from wrapping: 3 current and 9 replaced bytes give kept 0.
  if (replacedBytes > currentBytes) replacedBytes = currentBytes;
  const std::size_t kept = currentBytes - replacedBytes;
  if (kept >= maxBytes) return {};
  return std::string(GbkCut(inserted, maxBytes - kept));
}

}  // namespace rk::ui
