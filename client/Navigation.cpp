/*
 * Turns a fetched text into navigation items, works out how an existing list must change to match
 * them, and builds the captions and addresses that go with them. ParseNavigation peels off the
 * wrapper, bounds size and nesting, and lets OnResponse and ReadEntry fill a fresh document that
 * is handed over only on success. MergeItems compares it with the current items by itemId and
 * returns the resulting items and the steps leading there. The steps must be applied in order,
 * since each index counts on the earlier ones.
 */
#include "client/Navigation.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/TextCodec.h"

namespace rk {

namespace {

using Json = nlohmann::json;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Nesting depth of brackets outside strings; stops counting past limit.
bool DepthWithin(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The test for depth > 0 keeps the unsigned counter from wrapping on a stray closing
      // bracket; mismatched pairs are left to the JSON parser.
      --depth;
    }
  }
  return true;
}

std::string ToGbk(const std::string& utf8) {
  // ASCII text is the same in both encodings, so it is returned without a conversion.
  for (unsigned char c : utf8)
    if (c >= 0x80) return Utf8ToGbk(utf8);
  return utf8;
}

// A member as the text formatting would give it: strings as they are, integers in decimal.
std::string MemberText(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (it->is_string()) return ToGbk(it->get_ref<const std::string&>());
  if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();
  return {};
}

// A whole decimal number within [min, max], given as a JSON integer or as a text of one.
bool MemberNumber(const Json& object, const char* key, std::int64_t min, std::int64_t max, std::int64_t& value) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  // Tested first because is_number_integer also holds for unsigned values, and one above the int64
  // range would wrap in the signed read below. min needs no test here, as the callers' minimums
  // are negative.
  if (it->is_number_unsigned()) {
    const std::uint64_t v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(max)) return false;
    value = static_cast<std::int64_t>(v);
    return true;
  }
  if (it->is_number_integer()) {
    value = it->get<std::int64_t>();
    return value >= min && value <= max;
  }
  if (!it->is_string()) return false;
  std::string_view s = it->get_ref<const std::string&>();
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // At most twelve digits keep v far below the int64 limit, so it cannot overflow before the range
  // test. A lone "-" is empty by now and refused; "-12" gives v = 12, then -12.
  if (s.empty() || s.size() > 12) return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return value >= min && value <= max;
}

bool ReadEntry(const Json& e, NavigateItem& item) {
  if (!e.is_object()) return false;
  constexpr std::int64_t i32min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t i32max = std::numeric_limits<std::int32_t>::max();
  std::int64_t id, kind, image, count;
  if (!MemberNumber(e, "itemid", i32min, i32max, id) || !MemberNumber(e, "kindid", i32min, i32max, kind) ||
      !MemberNumber(e, "imgid", std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                    image) ||
      !MemberNumber(e, "count", i32min, i32max, count))
    return false;
  // item is written only after all four numbers have passed. A missing name or url becomes an
  // empty text and does not refuse the entry.
  item.itemId = static_cast<std::int32_t>(id);
  item.kindId = static_cast<std::int32_t>(kind);
  item.imageId = static_cast<std::int16_t>(image);
  item.count = static_cast<std::int32_t>(count);
  item.name = std::string(GbkCut(MemberText(e, "name"), kNavigateNameBytes));
  item.url = std::string(GbkCut(MemberText(e, "url"), kNavigateUrlBytes));
  return true;
}

// The argument object of the response call.
void OnResponse(const Json& a, NavigateDocument& doc) {
  doc.total = MemberText(a, "total");
  auto area = a.find("area");
  if (area == a.end() || !area->is_array()) return;
  // An empty array sets this too, which makes MergeItems remove every current item; without the
  // flag the list stays as it is.
  doc.hasArea = true;
  std::unordered_set<std::int32_t> seen;
  long long skipped = 0;
  for (const auto& e : *area) {
    NavigateItem item;
    if (!ReadEntry(e, item)) {
      ++skipped;
      continue;
    }
    // An ID is recorded only for a readable entry, so a skipped one does not block a later good
    // entry with the same ID.
    if (!seen.insert(item.itemId).second) continue;
    doc.items.push_back(std::move(item));
  }
  if (skipped) WriteLog(Format("navigation: %d entries skipped (a field is not a number)", {skipped}));
}

}  // namespace

bool ParseNavigation(std::string_view text, NavigateDocument& doc) {
  if (text.size() > kMaxNavigationBytes) {
    WriteLog(Format("navigation document refused: %d bytes", {static_cast<long long>(text.size())}));
    return false;
  }
  std::string_view t = Trim(text);
  if (t.size() >= 3 && static_cast<unsigned char>(t[0]) == 0xEF && static_cast<unsigned char>(t[1]) == 0xBB &&
      static_cast<unsigned char>(t[2]) == 0xBF)
    t = Trim(t.substr(3));
  constexpr std::string_view name = "response";
  if (t.substr(0, name.size()) != name) return false;
  t = Trim(t.substr(name.size()));
  // Blanks are trimmed again after each part taken off, so "response ( {} ) ;" passes. Only one
  // semicolon is dropped.
  if (!t.empty() && t.back() == ';') t = Trim(t.substr(0, t.size() - 1));
  if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
  t = t.substr(1, t.size() - 2);
  if (!DepthWithin(t, kMaxNavigationDepth)) return false;
  try {
    // With exceptions switched off, bad JSON comes back as a discarded value; the catch below is
    // for other failures, such as memory running out.
    const Json arg = Json::parse(t.begin(), t.end(), nullptr, false);
    if (arg.is_discarded() || !arg.is_object()) return false;
    NavigateDocument parsed;
    OnResponse(arg, parsed);
    doc = std::move(parsed);
    return true;
  } catch (const std::exception& e) {
    WriteLog(std::string("navigation document: ") + e.what());
    return false;
  }
}

NavigateMerge MergeItems(const std::vector<NavigateItem>& current, const NavigateDocument& doc) {
  NavigateMerge out;
  if (!doc.hasArea) {
    out.items = current;
    return out;
  }
  std::unordered_map<std::int32_t, std::size_t> where;
  where.reserve(current.size());
  // emplace keeps the first position of an ID, so a repeat within current is not marked as fetched
  // and gets removed below.
  for (std::size_t i = 0; i < current.size(); ++i) where.emplace(current[i].itemId, i);
  std::vector<bool> fetched(current.size(), false);
  fetched.reserve(current.size() + doc.items.size());
  std::vector<NavigateItem> list;
  list.reserve(current.size() + doc.items.size());
  list.assign(current.begin(), current.end());
  for (const NavigateItem& f : doc.items) {
    auto it = where.find(f.itemId);
    if (it == where.end()) {
      NavigateOp op;
      op.kind = NavigateOp::Kind::Add;
      op.index = list.size();
      op.item = f;
      where.emplace(f.itemId, list.size());
      fetched.push_back(true);
      list.push_back(f);
      out.ops.push_back(std::move(op));
      continue;
    }
    fetched[it->second] = true;
    NavigateItem& c = list[it->second];
    NavigateOp op;
    op.kind = NavigateOp::Kind::Update;
    op.index = it->second;
    op.nameChanged = c.name != f.name;
    op.imageChanged = c.imageId != f.imageId;
    op.countChanged = c.count != f.count;
    op.urlChanged = c.url != f.url;
    if (!(op.nameChanged || op.imageChanged || op.countChanged || op.urlChanged)) continue;
    c.name = f.name;
    c.imageId = f.imageId;
    c.count = f.count;
    c.url = f.url;
    op.item = c;
    out.ops.push_back(std::move(op));
  }
  // Going backwards keeps the smaller indexes valid while entries disappear. With current A, B, C
  // and a document of C, D, the steps are add D at 3, remove 1 (B), remove 0 (A), which leaves C,
  // D. Additions come first, so their indexes still count the entries about to go.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (fetched[i]) continue;
    NavigateOp op;
    op.kind = NavigateOp::Kind::Remove;
    op.index = i;
    op.item = list[i];
    out.ops.push_back(std::move(op));
  }
  out.items.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    if (fetched[i]) out.items.push_back(std::move(list[i]));
  return out;
}

std::string NavigateCaption(std::int32_t count) {
  return count < 0 ? std::string() : "当前在线人数:" + std::to_string(count);
}

std::string NavigateClickUrl(std::string_view url, std::int32_t userId, std::string_view passwordMd5) {
  std::string out(url);
  // For user 7, "page?x=1" continues with "&UserID=7" and "page" with "?UserID=7".
  out += GbkContains(url, "?") ? "&" : "?";
  out += "UserID=" + std::to_string(userId) + "&UserPass=";
  out += passwordMd5;
  return out;
}

std::string PercentEncode(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The byte 0xD6 gives 13 and 6, hence "%D6". c is unsigned, so the shift yields 0 to 15 and
      // stays inside the table.
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string SearchUrl(std::string_view pattern, std::string_view searchText, std::int32_t userId,
                      std::string_view passwordMd5) {
  // The order of the arguments is fixed: encoded text, user ID (as text), MD5. The pattern has to
  // take them accordingly.
  return Format(pattern, {PercentEncode(searchText), std::to_string(userId), passwordMd5});
}

std::string RegisterUrl(std::string_view pattern, int mode, std::int32_t promotionId) {
  return Format(pattern, {mode, promotionId});
}

}  // namespace rk
