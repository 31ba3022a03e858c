// The navigation list's document and merge. The document is "response( <object> )" whose object
// holds "total" (number or text) and "area", an array of entries with itemid, name, kindid, imgid,
// count and url. Texts arrive as UTF-8 and are kept as GBK; names are cut to 50 bytes, addresses to
// 200 (never splitting a character).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

inline constexpr std::size_t kMaxNavigationBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxNavigationDepth = 64;
inline constexpr std::size_t kNavigateNameBytes = 50;
inline constexpr std::size_t kNavigateUrlBytes = 200;

struct NavigateItem {
  std::int32_t itemId = 0;
  std::string name;
  std::int32_t kindId = 0;
  std::int16_t imageId = 0;
  std::int32_t count = 0;
  std::string url;

  bool operator==(const NavigateItem&) const = default;
};

struct NavigateDocument {
  std::string total;                // text for lbCount
  bool hasArea = false;             // an "area" array was there (even an empty one)
  std::vector<NavigateItem> items;  // document order; a repeated item ID keeps the first
};

// Parses a fetched document. False (doc untouched) for one over kMaxNavigationBytes, nested deeper
// than kMaxNavigationDepth, without the response( ) wrapper, not JSON or whose argument is not an
// object. Entries that are not objects, or whose itemid, kindid, imgid or count is not a whole
// decimal number within its width (number or text), are skipped.
bool ParseNavigation(std::string_view text, NavigateDocument& doc);

// One change of the list box, in the order the changes are to be made. Index: the entry's position
// in the list box at that moment.
struct NavigateOp {
  enum class Kind { Add, Update, Remove };
  Kind kind = Kind::Add;
  std::size_t index = 0;
  NavigateItem item;  // Add: the new item; Update: the item after the change
  bool nameChanged = false, imageChanged = false, countChanged = false, urlChanged = false;
};

struct NavigateMerge {
  std::vector<NavigateItem> items;  // the current items afterwards, in list box order
  std::vector<NavigateOp> ops;
};

// New entries are appended, changed ones updated (the kind ID is kept), vanished ones removed from
// the last to the first. A document without an "area" array changes nothing.
NavigateMerge MergeItems(const std::vector<NavigateItem>& current, const NavigateDocument& doc);

// "当前在线人数:" + count; "" for a negative count.
std::string NavigateCaption(std::int32_t count);
// The image list index of an entry (image ID - 1).
inline int NavigateImageIndex(std::int16_t imageId) { return imageId - 1; }

// An entry's address with the identity appended ("?" or "&" + "UserID=<id>&UserPass=<md5>"); the
// address is never used as a format.
std::string NavigateClickUrl(std::string_view url, std::int32_t userId, std::string_view passwordMd5);

// Percent-encoding of the bytes of a GBK text: letters, digits and "-_.~" stay.
std::string PercentEncode(std::string_view bytes);
// The hall search page: constant entry 11 with the encoded search text, the user ID and the MD5.
std::string SearchUrl(std::string_view pattern, std::string_view searchText, std::int32_t userId,
                      std::string_view passwordMd5);
// The sign-up page: constant entry 6 with the mode and the promotion ID.
std::string RegisterUrl(std::string_view pattern, int mode, std::int32_t promotionId);

}  // namespace rk
