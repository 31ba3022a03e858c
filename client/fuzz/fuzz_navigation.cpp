// Any bytes as a navigation document: parsing and two merges keep the list consistent.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "client/Navigation.h"

namespace {

// Replays the merge operations on a bare item count and compares the result with the merged list.
// An index is judged against the size at that moment, so operations must be valid in the order
// given: an add goes at the end, others hit an existing item. Item ids must be unique and texts
// within their limits.
void Check(const std::vector<rk::NavigateItem>& before, const rk::NavigateMerge& m) {
  std::size_t size = before.size();
  for (const auto& op : m.ops) {
    if (op.kind == rk::NavigateOp::Kind::Add) {
      if (op.index != size) __builtin_trap();
      ++size;
    } else if (op.kind == rk::NavigateOp::Kind::Remove) {
      if (op.index >= size) __builtin_trap();
      --size;
    } else if (op.index >= size) {
      __builtin_trap();
    }
  }
  if (size != m.items.size()) __builtin_trap();
  std::set<std::int32_t> ids;
  for (const auto& item : m.items)
    if (!ids.insert(item.itemId).second || item.name.size() > rk::kNavigateNameBytes ||
        item.url.size() > rk::kNavigateUrlBytes)
      __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rk::NavigateDocument doc;
  if (!rk::ParseNavigation(text, doc)) return 0;
  const rk::NavigateMerge first = rk::MergeItems({}, doc);
  Check({}, first);
  // The same document again changes nothing.
  const rk::NavigateMerge again = rk::MergeItems(first.items, doc);
  Check(first.items, again);
  if (!again.ops.empty()) __builtin_trap();
  // A document that has its area but no items exercises merging an empty list into a filled one.
  rk::NavigateDocument none;
  none.hasArea = true;
  Check(first.items, rk::MergeItems(first.items, none));
  return 0;
}
