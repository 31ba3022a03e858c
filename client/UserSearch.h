// Search-as-you-type over the room's users: items hold a user's display and extra texts with the
// pinyin of the display text; a change of the bound box refills the items through the owner and
// reports the IDs that contain the typed text.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// The edit box a collection is bound to (its Win32 side or a test's fake).
class ISearchBox {
 public:
  virtual ~ISearchBox() = default;
  virtual std::string Text() const = 0;  // GBK
  virtual bool Focused() const = 0;
};

class TDataCollectionItem {
 public:
  TDataCollectionItem(std::string id, std::string text, std::string extra);
  void SetText(std::string text);  // recomputes both pinyin forms

  const std::string& ID() const { return id_; }
  const std::string& Text() const { return text_; }
  const std::string& Extra() const { return extra_; }
  const std::string& Initials() const { return initials_; }
  const std::string& FullPinyin() const { return full_; }

  // query must already be lower-cased with LowerAscii.
  bool Matches(std::string_view query) const;

 private:
  std::string id_, text_, extra_, initials_, full_;
  std::string lowText_, lowExtra_, lowInitials_, lowFull_;
};

// ASCII letters of single-byte characters lower-cased; double-byte characters kept whole.
std::string LowerAscii(std::string_view gbk);

class TDataCollection {
 public:
  explicit TDataCollection(ISearchBox* box);
  TDataCollection(const TDataCollection&) = delete;
  TDataCollection& operator=(const TDataCollection&) = delete;

  TDataCollectionItem& AddItem(std::string id, std::string text, std::string extra);
  void Clear() { items_.clear(); }
  const std::deque<TDataCollectionItem>& Items() const { return items_; }

  // Refill and search again with the box's current text.
  void Refresh();
  // IDs of the items matching text, in item order.
  std::vector<std::string> Find(std::string_view text) const;

  // The bound box's events.
  void EditChange();
  void EditEnter() { if (OnEnter) OnEnter(); }
  void EditExit() { if (OnExit) OnExit(); }
  void EditKeyDown(unsigned short key, unsigned shift) { if (OnKeyDown) OnKeyDown(key, shift); }
  void EditKeyUp(unsigned short key, unsigned shift) { if (OnKeyUp) OnKeyUp(key, shift); }

  std::function<void(TDataCollection&)> OnFill;        // after emptying: the owner adds items
  std::function<void(bool showingAll)> OnSearchMode;   // false: a search is under way
  std::function<void(const std::string& id)> OnFound;  // one call per match, in item order
  std::function<void()> OnChange, OnEnter, OnExit;
  std::function<void(unsigned short key, unsigned shift)> OnKeyDown, OnKeyUp;

 private:
  void Refill();
  void ShowResult();

  ISearchBox* box_;
  std::deque<TDataCollectionItem> items_;
  bool searching_ = false;
};

}  // namespace rk
