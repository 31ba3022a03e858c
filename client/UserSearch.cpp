/*
 * Turns a change of the search box into a list of found IDs. EditChange lets the owner fill the
 * emptied collection through OnFill, and ShowResult then hands each match to OnFound. Items keep
 * lower-cased copies of their texts, so a search has only the query left to lower-case.
 */
#include "client/UserSearch.h"

#include "client/GbkToPinyin.h"
#include "shared/GbkText.h"

namespace rk {

// Steps by whole characters because a GBK trail byte can lie between 'A' and 'Z'; changing it
// would produce another character.
std::string LowerAscii(std::string_view gbk) {
  std::string out(gbk);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = GbkCharSize(out, i);
    if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
    i += n;
  }
  return out;
}

TDataCollectionItem::TDataCollectionItem(std::string id, std::string text, std::string extra)
    : id_(std::move(id)), extra_(std::move(extra)), lowExtra_(LowerAscii(extra_)) {
  SetText(std::move(text));
}

void TDataCollectionItem::SetText(std::string text) {
  text_ = std::move(text);
  initials_ = GbkToPinyin(text_, kPinyinMarkUnknown, 255);
  full_ = GbkToPinyin(text_, kPinyinFull, 255);
  lowText_ = LowerAscii(text_);
  lowInitials_ = LowerAscii(initials_);
  lowFull_ = LowerAscii(full_);
}

bool TDataCollectionItem::Matches(std::string_view q) const {
  return GbkContains(lowText_, q) || GbkContains(lowInitials_, q) || GbkContains(lowFull_, q) ||
         GbkContains(lowExtra_, q);
}

TDataCollection::TDataCollection(ISearchBox* box) : box_(box) {}

TDataCollectionItem& TDataCollection::AddItem(std::string id, std::string text, std::string extra) {
  return items_.emplace_back(std::move(id), std::move(text), std::move(extra));
}

std::vector<std::string> TDataCollection::Find(std::string_view text) const {
  std::vector<std::string> ids;
  std::string q = LowerAscii(text);
  for (const auto& item : items_)
    if (item.Matches(q)) ids.push_back(item.ID());
  return ids;
}

void TDataCollection::Refill() {
  items_.clear();
  if (OnFill) OnFill(*this);
}

void TDataCollection::ShowResult() {
  std::string text = box_ ? box_->Text() : std::string();
  // With no box or no text there is no search: the mode is reported as showing all and OnFound is
  // not called.
  if (text.empty()) {
    if (OnSearchMode) OnSearchMode(true);
    return;
  }
  if (OnSearchMode) OnSearchMode(false);
  // Matches are taken before any is reported: a handler may refill the collection.
  std::vector<std::string> ids = Find(text);
  if (ids.empty()) {
    if (OnSearchMode) OnSearchMode(false);
    return;
  }
  for (const auto& id : ids)
    if (OnFound) OnFound(id);
}

void TDataCollection::Refresh() {
  // Without OnFill the items stay, since Refill would empty them with nobody to add new ones.
  if (!OnFill) return;
  Refill();
  ShowResult();
}

void TDataCollection::EditChange() {
  // searching_ stops a handler that changes the box from starting a nested search; Guard resets it
  // even when a handler throws.
  if (searching_ || !box_ || !OnFill) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(searching_);
  if (OnChange) OnChange();
  // Without the focus only OnChange runs, so text set by the program starts no search.
  if (box_->Focused()) {
    Refill();
    ShowResult();
  }
}

}  // namespace rk
