// Pinyin and the user search over any bytes: outputs stay within their limits and the matcher agrees
// with a plain boundary-respecting search of the lower-cased texts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/GbkToPinyin.h"
#include "client/UserSearch.h"
#include "shared/GbkText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int flags = data[0] & 7, maxLen = data[1];
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::size_t cut = rest.find('\0');
  std::string query = cut == std::string::npos ? std::string() : rest.substr(0, cut);
  std::string text = cut == std::string::npos ? rest : rest.substr(cut + 1);

  std::string p = rk::GbkToPinyin(text, flags, maxLen);
  if (p.size() > static_cast<std::size_t>(maxLen)) std::abort();
  if (!(flags & rk::kPinyinKeepOthers))
    for (char c : p)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '?')) std::abort();

  rk::TDataCollectionItem item("1", text, query);
  std::string q = rk::LowerAscii(query);
  if (q.size() != query.size()) std::abort();
  bool expect = rk::GbkContains(rk::LowerAscii(item.Text()), q) || rk::GbkContains(rk::LowerAscii(item.Initials()), q) ||
                rk::GbkContains(rk::LowerAscii(item.FullPinyin()), q) || rk::GbkContains(rk::LowerAscii(item.Extra()), q);
  if (item.Matches(q) != expect) std::abort();
  if (!item.Matches(rk::LowerAscii(query))) std::abort();  // the extra text holds the query itself
  return 0;
}
