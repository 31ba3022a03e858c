// TNavigateManager without its window: keeps the current navigation items, turns each fetched
// document into changes of the hall's list box and total count, and gives the address an entry
// opens. The program drives it from its 30 s timer and NavigateFetcher; the list box is a seam.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/Navigation.h"

namespace rk {

// lstNavigate and lbCount.
class INavigateList {
 public:
  virtual ~INavigateList() = default;
  virtual void SetTotal(const std::string& text) = 0;
  virtual void Add(const std::string& title, const std::string& caption, int imageIndex) = 0;
  virtual void SetTitle(std::size_t index, const std::string& title) = 0;
  virtual void SetCaption(std::size_t index, const std::string& caption) = 0;
  virtual void SetImage(std::size_t index, int imageIndex) = 0;
  virtual void Remove(std::size_t index) = 0;
};

class NavigateManager {
 public:
  explicit NavigateManager(INavigateList& list) : list_(list) {}

  // A fetched document: a broken one changes nothing; otherwise the total and the merge.
  void OnFetched(std::string_view text);
  const std::vector<NavigateItem>& items() const { return items_; }
  // The address entry index opens (identity appended), "" for no entry.
  std::string ClickUrl(std::size_t index, std::int32_t userId, std::string_view passwordMd5) const;

 private:
  INavigateList& list_;
  std::vector<NavigateItem> items_;  // in list box order
};

}  // namespace rk
