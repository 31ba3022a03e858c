/*
 * Applies each fetched document to the list box and then adopts the merged items, so that an index
 * means the same entry in both. ClickUrl reads its address from those items.
 */
#include "client/NavigateManager.h"

namespace rk {

void NavigateManager::OnFetched(std::string_view text) {
  NavigateDocument doc;
  if (!ParseNavigation(text, doc)) return;
  list_.SetTotal(doc.total);
  NavigateMerge merge = MergeItems(items_, doc);
  for (const NavigateOp& op : merge.ops) {
    switch (op.kind) {
      case NavigateOp::Kind::Add:
        list_.Add(op.item.name, NavigateCaption(op.item.count), NavigateImageIndex(op.item.imageId));
        break;
      case NavigateOp::Kind::Update:
        // A change of the address alone makes no list call; it takes effect through items_, where
        // ClickUrl finds it.
        if (op.nameChanged) list_.SetTitle(op.index, op.item.name);
        if (op.imageChanged) list_.SetImage(op.index, NavigateImageIndex(op.item.imageId));
        if (op.countChanged) list_.SetCaption(op.index, NavigateCaption(op.item.count));
        break;
      case NavigateOp::Kind::Remove:
        list_.Remove(op.index);
        break;
    }
  }
  items_ = std::move(merge.items);
}

std::string NavigateManager::ClickUrl(std::size_t index, std::int32_t userId, std::string_view passwordMd5) const {
  if (index >= items_.size()) return {};
  return NavigateClickUrl(items_[index].url, userId, passwordMd5);
}

}  // namespace rk
