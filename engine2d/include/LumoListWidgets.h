// The list widgets of LumoGameEngine.dll: popup menus (LumoMenu2, LumoMenu3 and its items), scroll
// bars, the scroll tip and the scroll window, the combo boxes, the report list and the progress bars.
// Included from LumoGameEngine.h. Every widget is a LumoLayer; notifications go to the parent (or
// the receiver named) with SendMessageA and the codes of LumoLayerMessage. Widgets are not
// copyable: each owns its sub-layers.
#pragma once
#include "engine2d/include/LumoGameEngine.h"
#include "engine2d/include/LumoTextWidgets.h"

#include <vector>

#if !defined(LUMO_BUILDING_ENGINE) && !defined(LUMO_USING_ENGINE)
#define LUMO_USING_ENGINE
#endif
#include "engine2d/widgets/CString.h"

using CString = rk::e2d::CString;

namespace rk::e2d {
class ScrollBarModel;
class ScrollWndModel;
class ColumnTopArrayModel;
}  // namespace rk::e2d

// ---- Menus -------------------------------------------------------------------------------------

// Which corner of a LumoMenu2 lies on its anchor point; other values put the menu at (0, 0).
enum AnchorType { AnchorTopLeft = 0, AnchorTopRight = 1, AnchorBottomLeft = 2, AnchorBottomRight = 3 };

// The font a menu asks the engine's font cache for.
struct FontInfo {
  int height;
  UINT width;
  UINT weight;
  int italic;
  const char* face;
};

// One item as a host passes it to LumoMenu2: an icon path (empty: none) and the text, both GBK.
struct MenuItem {
  char iconPath[260];
  char text[256];
};
static_assert(sizeof(MenuItem) == 516);

// A list menu placed at an anchor, as wide as its widest text plus two item heights unless a width
// is given. The hovered item is chosen with a press: 0x50A (index, address of its text) or (-1, 0)
// goes to the receiver and the menu hides. It hides when it loses the focus.
class LUMO_CLASS LumoMenu2 : public LumoLayer {
 public:
  LumoMenu2(Lumo* engine, const CPoint& point, AnchorType anchor, int width, const FontInfo& font, iLumoLayer* parent,
            MenuItem* items, int count, iLumoLayer* receiver, int itemHeight);
  ~LumoMenu2() override;
  LumoMenu2(const LumoMenu2&) = delete;
  LumoMenu2& operator=(const LumoMenu2&) = delete;

  void OnDraw() override;
  void OnLostFocus(iLumoLayer* taker) override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;

  // Showing moves the menu to the top of its parent's sub-layers and gives it the focus.
  void Show(bool show);
  void Reset(const CPoint& point, AnchorType anchor, int width, int itemHeight, const FontInfo& font, MenuItem* items,
             int count);
  int InsertItem(MenuItem& item, unsigned position);
  void DeleteItem(unsigned index);
  unsigned GetCount() const;
  void GetItemText(unsigned index, CString& text);
  void SetItemData(unsigned index, int data);
  int GetItemData(unsigned index);
  int FindString(const char* text);
  int GetCurSel() const;
  iLumoLayer* GetMsReciver() const;

  static CRect GetLayerRect(iLumoLayer* layer);
  static CRect MesureMenuRect(iLumoLayer* layer, const MenuItem* items, unsigned count, LumoFont* font, int width,
                              int itemHeight);
  static void AdjustMenuRect(CRect& rect, const CPoint& point, AnchorType anchor);

  struct Impl;

 private:
  void OnItemChanged(int index, bool inserted);
  void ReAdjustLayerRect();
  Impl* impl_;
};

// An item of a LumoMenu3: it has a height and draws itself between topLeft.x and right.
class LUMO_CLASS MenuItemBase {
 public:
  explicit MenuItemBase(int height);
  virtual ~MenuItemBase();
  virtual void Enable(bool enable) = 0;
  virtual void SetSelect(bool select) = 0;
  virtual bool CanBeClicked() const = 0;
  virtual MenuItemBase* Clone() const = 0;  // a new copy the caller owns
  virtual void DrawTo(iLumoLayer* layer, const CPoint& topLeft, int right) = 0;
  int GetHeight() const { return height_; }

 protected:
  MenuItemBase(const MenuItemBase&) = default;
  MenuItemBase& operator=(const MenuItemBase&) = default;
  int height_;
};

// An icon (optional) and a text; gold when enabled, grey and never clicked when disabled; the
// selected band behind it while hovered.
class LUMO_CLASS MenuItemIconAndTxt : public MenuItemBase {
 public:
  MenuItemIconAndTxt(const char* iconPath, const char* text, int height);
  ~MenuItemIconAndTxt() override;
  void Enable(bool enable) override;
  void SetSelect(bool select) override;
  bool CanBeClicked() const override;
  MenuItemBase* Clone() const override;
  void DrawTo(iLumoLayer* layer, const CPoint& topLeft, int right) override;
  const char* GetText() const { return text_; }
  bool IsEnabled() const { return enabled_ != 0; }
  bool IsSelected() const { return selected_ != 0; }

 protected:
  MenuItemIconAndTxt(const MenuItemIconAndTxt&) = default;

 private:
  char iconPath_[256];
  char text_[256];
  BYTE enabled_ = 1, selected_ = 0, clickable_ = 1;
  iLumoImage* icon_ = nullptr;
  iLumoImage* selectedBg_ = nullptr;
  LumoFont* font_ = nullptr;
  D3DXCOLOR colour_, disabledColour_;
};

// A separator line; never clicked.
class LUMO_CLASS MenuItemSeprateLine : public MenuItemBase {
 public:
  MenuItemSeprateLine();
  explicit MenuItemSeprateLine(int height);
  ~MenuItemSeprateLine() override;
  void Enable(bool enable) override;
  void SetSelect(bool select) override;
  bool CanBeClicked() const override;
  MenuItemBase* Clone() const override;
  void DrawTo(iLumoLayer* layer, const CPoint& topLeft, int right) override;

 protected:
  MenuItemSeprateLine(const MenuItemSeprateLine&) = default;

 private:
  iLumoImage* line_ = nullptr;
};

// A menu of owned items (clones of what is passed in) under stable ids, drawn in ascending id order
// on a nine-grid background ("MenuBg.png"). A click on a clickable hovered item sends 0x50A (id, 0)
// to the parent and hides the menu; it hides when it loses the focus.
class LUMO_CLASS LumoMenu3 : public LumoLayer {
 public:
  LumoMenu3(iLumoLayer* parent, unsigned width, const D3DXCOLOR& background);
  ~LumoMenu3() override;
  LumoMenu3(const LumoMenu3&) = delete;
  LumoMenu3& operator=(const LumoMenu3&) = delete;

  void OnDraw() override;
  void OnLostFocus(iLumoLayer* taker) override;
  void OnLeftClick(UINT keys, POINTS local) override;
  void OnMouseMove(UINT keys, POINTS local) override;

  int AppandItem(const MenuItemBase& item);
  // Items stay in id order: the new item goes last whatever the position.
  int InsertItem(const MenuItemBase& item, unsigned position);
  void DeleteItem(int id);  // destroys the item
  void ResetItem(int id, const MenuItemBase& item);
  using iLumoLayer::Enable;
  void Enable(int id, bool enable);
  void Clear();
  void Pop(const CPoint& point);
  void Shrink();
  void ResetBgImg(const char* path);

  struct Impl;

 protected:
  int GetSelectedItem() const;

 private:
  void Show(bool show);
  int CalcHeight() const;
  void OnHeightChanged();
  Impl* impl_;
};

// ---- Scroll bars -------------------------------------------------------------------------------

// A bar 13 pixels thick: two arrow buttons, a track and a thumb dragged along it. Positions run from
// 0 to all length - page length; every change sends 0x501 (horizontal) or 0x502 (vertical) with
// (all length, position) to the parent, and the end of a thumb drag sends 0x500.
class LUMO_CLASS LumoScrollBar : public LumoLayer {
 public:
  LumoScrollBar(iLumoLayer* parent, const CPoint& position, unsigned length, bool horizontal);
  ~LumoScrollBar() override;
  LumoScrollBar(const LumoScrollBar&) = delete;
  LumoScrollBar& operator=(const LumoScrollBar&) = delete;

  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnLeftClick(UINT keys, POINTS local) override;
  void OnWheel(UINT keys, short delta, POINTS client) override;
  void OnSizeChanged(int dw, int dh) override;

  void SetAllLen(unsigned n);
  unsigned GetAllLen() const;
  void SetPageLen(unsigned n);
  unsigned GetPageLen() const;
  void SetLineLen(unsigned n);
  unsigned GetLineLen() const;
  void SetCurPos(unsigned p);
  unsigned GetCurPos() const;
  void SetCurPosToStart();
  void SetCurPosToEnd();
  void LineDec();
  void LineInc();
  void PageDec();
  void PageInc();
  // Replaces the pictures; each must have the size of the one it replaces. Replacements made
  // before a failed check stay.
  bool SetBg(const char* decreaseButton, const char* increaseButton, const char* thumbNormal, const char* thumbHover,
             const char* thumbGrip, const char* background);

  struct Impl;

 protected:
  // A bar over a model another widget owns (that widget's list or window keeps the lengths).
  LumoScrollBar(iLumoLayer* parent, const CPoint& position, rk::e2d::ScrollBarModel& model);
  // Brings the thumb to the model's place and size.
  void Sync();

 private:
  void Build(iLumoLayer* parent, const CPoint& position);
  void OnLineDec() { LineDec(); }
  void OnLineInc() { LineInc(); }
  void OnPageDec() { PageDec(); }
  void OnPageInc() { PageInc(); }
  // After a change made here: a bar over another's model tells its parent too.
  void Changed();
  Impl* impl_;
};

// A horizontal slider 23 pixels high; moving the knob sends 0x141F (integer part of the offset
// fraction: 0, or 1 at the right end, 0) to the parent.
class LUMO_CLASS ScrollTip : public LumoLayer {
 public:
  ScrollTip(iLumoLayer* parent, const CPoint& position, int width);
  ~ScrollTip() override;
  ScrollTip(const ScrollTip&) = delete;
  ScrollTip& operator=(const ScrollTip&) = delete;

  void OnDraw() override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnTouchMov(UINT keys, SIZE delta) override;

  // offset / travel; 0 when the knob has no travel.
  float GetOffset();
  void SetOffset(float f);

  struct Impl;

 private:
  Impl* impl_;
};

enum WindowScrollType { ScrollNone = 0, ScrollHori = 1, ScrollVert = 2, ScrollBoth = 3 };

// The base of scrollable content layers: one or two bars, the visible (show) size, the content
// (draw) size and the position; subclasses hear the changes.
class LUMO_CLASS LumoScrollWnd : public LumoLayer {
 public:
  LumoScrollWnd(iLumoLayer* parent, const CRect& rect, WindowScrollType type, const D3DXCOLOR& background);
  ~LumoScrollWnd() override;
  LumoScrollWnd(const LumoScrollWnd&) = delete;
  LumoScrollWnd& operator=(const LumoScrollWnd&) = delete;

  void OnDraw() override;  // the one-pixel frame; subclasses call it after their content
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnWheel(UINT keys, short delta, POINTS client) override;

  virtual void OnHScrollPosChanged() = 0;
  virtual void OnVScrollPosChanged() = 0;
  virtual void OnDrawWidthChanged() = 0;
  virtual void OnDrawHeightChanged() = 0;

  void SetDrawWidth(int w);
  void SetDrawHeight(int h);

  struct Impl;

 protected:
  // A window over the scrolling model of a subclass's own model (sizes, bars and position there).
  LumoScrollWnd(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background, rk::e2d::ScrollWndModel& model);
  void GetShowSize(CSize& size);
  void GetDrawSize(CSize& size);
  void GetCurPos(CPoint& pos);
  void SetCurPos(const CPoint& pos);
  void MoveScrollToBegin(WindowScrollType type);
  void MoveScrollToEnd(WindowScrollType type);
  LumoScrollBar* GetHBar();
  LumoScrollBar* GetVBar();

 private:
  void Build();
  // Calls the position handlers for what the model's position did since the last call.
  void Follow();
  Impl* impl_;
};

// ---- Progress bars -----------------------------------------------------------------------------

// A bar of three-part pictures (caps and middle across) filled to a percentage 0..99; 100 and
// above, and negative values, are ignored. A picture that does not load draws nothing.
class LUMO_CLASS LumoProgressBar : public LumoLayer {
 public:
  // Null paths take "progressBg.png" and "progressFront.png" of the texture folder.
  LumoProgressBar(iLumoLayer* parent, const CPoint& position, int width, const char* backgroundPath,
                  const char* frontPath);
  ~LumoProgressBar() override;
  LumoProgressBar(const LumoProgressBar&) = delete;
  LumoProgressBar& operator=(const LumoProgressBar&) = delete;

  void OnDraw() override;
  void SetProgress(int p);
  int GetProgress();

  struct Impl;

 private:
  static CSize CalcBarSize(iLumoLayer* parent, const char* backgroundPath, int width);
  Impl* impl_;
};

// A bar that shows activity: two looks alternate every 200 ms (layer timer 1) from construction to
// destruction. Its width is 46 plus whole 13-pixel steps; the progress is only stored.
class LUMO_CLASS LumoFakeProgressBar : public LumoLayer {
 public:
  LumoFakeProgressBar(iLumoLayer* parent, const CPoint& position, int width);
  ~LumoFakeProgressBar() override;
  LumoFakeProgressBar(const LumoFakeProgressBar&) = delete;
  LumoFakeProgressBar& operator=(const LumoFakeProgressBar&) = delete;

  void OnDraw() override;
  void OnTimer(UINT id, UINT count) override;
  void SetProgress(int p);
  int GetProgress();

  struct Impl;

 private:
  Impl* impl_;
};

// ---- List window -------------------------------------------------------------------------------

// What a column's cells hold: 0 unsigned, 1 signed, 2 signed 64-bit numbers, 3 texts, 4 images
// with a frame and a sort key.
enum ColumnType { ColumnUnsignedNum = 0, ColumnNum = 1, ColumnBigNum = 2, ColumnTxt = 3, ColumnImage = 4 };

class LUMO_CLASS ColumnInfo {
 public:
  ColumnInfo(ColumnType type, unsigned width, const char* title);  // title cut to 31 bytes
  ColumnType GetType() const { return type_; }
  unsigned GetWidth() const { return width_; }
  void SetWidth(int width);  // 0 or less becomes 1
  const char* GetTitle() const { return title_; }

 private:
  ColumnType type_;
  unsigned width_;
  char title_[32];
};
static_assert(sizeof(ColumnInfo) == 40);

// One cell. Numbers compare by value, texts whole as signed bytes, images by their sort keys;
// cells of different types compare equal.
class LUMO_CLASS ColumnItem {
 public:
  explicit ColumnItem(unsigned value);
  explicit ColumnItem(int value);
  explicit ColumnItem(__int64 value);
  explicit ColumnItem(const char* text);  // cut to 255 bytes
  ColumnItem(iLumoImage* image, int frame, int sortKey);
  ColumnItem(const ColumnItem& other);
  ColumnItem& operator=(const ColumnItem& other);
  virtual ~ColumnItem();
  virtual void DrawTo(LumoRender& render, const LumoFont& font, CRect& cell, bool selected);
  virtual void DrawTo(LumoLayer* layer, LumoFont* font, CRect& cell, bool selected);

  ColumnType GetType() const { return type_; }
  unsigned GetUnsignedNum() const { return unsigned_; }
  int GetNum() const { return signed_; }
  __int64 GetBigNum() const { return big_; }
  const char* GetTxt() const { return text_; }
  iLumoImage* GetImage() const { return image_; }
  int GetFrame() const { return frame_; }
  bool operator<(const ColumnItem& other) const;
  bool operator>(const ColumnItem& other) const;

 private:
  ColumnType type_;
  unsigned unsigned_ = 0;
  int signed_ = 0;
  __int64 big_ = 0;
  char text_[256] = {};
  iLumoImage* image_ = nullptr;
  int frame_ = 0;
};

class ColumnTopArray;

// One row: copies of its cells, the host's data and the selected flag.
class LUMO_CLASS RowItem {
 public:
  RowItem(const ColumnTopArray* header, ColumnItem* cells, unsigned count, void* data);
  RowItem(const RowItem& other);
  RowItem& operator=(const RowItem& other);
  virtual ~RowItem();
  // Draws the cells whose span meets clipLeft..clipRight, from row.left along the column widths.
  virtual void DrawTo(LumoLayer* layer, LumoFont* font, const CRect& row, int clipLeft, int clipRight);

  void Reset(ColumnItem* cells, unsigned count, void* data);
  void SetData(void* data) { data_ = data; }
  void* GetData() const { return data_; }
  void SetSelected(bool selected) { selected_ = selected; }
  bool IsSelected() const { return selected_; }
  const std::vector<ColumnItem>& GetItems() const { return cells_; }

 private:
  const ColumnTopArray* header_;
  std::vector<ColumnItem> cells_;
  void* data_;
  bool selected_ = false;
};

// The list's column header (21 pixels high): titles, dividers dragged to resize (0x505 to the list)
// and titles clicked to sort (0x506).
class LUMO_CLASS ColumnTopArray : public LumoLayer {
 public:
  ~ColumnTopArray() override;
  ColumnTopArray(const ColumnTopArray&) = delete;
  ColumnTopArray& operator=(const ColumnTopArray&) = delete;

  void OnDraw() override;
  void OnLeftClick(UINT keys, POINTS local) override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnLMouseUp(UINT keys, POINTS local) override;
  void OnTouchMov(UINT keys, SIZE delta) override;
  void OnTouchEnd(UINT keys, SIZE delta) override;

  unsigned GetColumnCount() const;
  unsigned GetColumnWidth(unsigned column) const;
  // The three pictures (background 3 x 1, divider, pressed column): each must load and have the
  // size of the one it replaces.
  bool SetBg(const char* background, const char* divider, const char* pressed);

  struct Impl;

 private:
  friend class LumoListWnd;
  ColumnTopArray(iLumoLayer* list, const CRect& rect, const char* background, const char* divider,
                 rk::e2d::ColumnTopArrayModel& model);
  Impl* impl_;
};

// The report list: a header of typed columns, rows of 19 pixels, both scroll bars, Ctrl for
// multi-selection, sorting by title clicks (one direction flag for every list, flipped by each
// sort). A left or right click on a row sends 0x1422 / 0x1408 with the address of the selection
// record (size, x, y, n, then row and data for each selected row, 32-bit little-endian; valid
// during the call); a double click sends 0x507 (row, data).
class LUMO_CLASS LumoListWnd : public LumoLayer {
 public:
  // Null header paths take "ColumnTopArrayBg.png" and "ColumnTopArraySep.png".
  LumoListWnd(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background, const char* headerBgPath,
              const char* headerDividerPath);
  ~LumoListWnd() override;
  LumoListWnd(const LumoListWnd&) = delete;
  LumoListWnd& operator=(const LumoListWnd&) = delete;

  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnLeftClick(UINT keys, POINTS local) override;
  void OnRightClick(UINT keys, POINTS local) override;
  void OnLMouseDblClick(UINT keys, POINTS local) override;
  void OnWheel(UINT keys, short delta, POINTS client) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnRMouseDown(UINT keys, POINTS local) override;
  void OnSizeChanged(int dw, int dh) override;

  bool Init(ColumnInfo* columns, unsigned count);
  // False when the cells do not match the columns in number and types.
  bool InsertRow(unsigned position, ColumnItem* cells, unsigned count, void* data);
  bool AppandRow(ColumnItem* cells, unsigned count, void* data);
  bool ResetRow(unsigned index, ColumnItem* cells, unsigned count, void* data);
  bool DelteRow(unsigned index);
  void Clear();
  void SelectAll();
  unsigned GetRowCount() const;
  void* GetRowData(unsigned index) const;
  bool GetRow(unsigned index, std::vector<ColumnItem>& cells) const;
  int FindRowByColumn(int column, unsigned key);
  int FindRowByColumn(int column, int key);
  bool SetColumnTopBg(const char* background, const char* divider, const char* pressed);
  bool SetScrollBarBgH(const char* decreaseButton, const char* increaseButton, const char* thumbNormal,
                       const char* thumbHover, const char* thumbGrip, const char* background);
  bool SetScrollBarBgV(const char* decreaseButton, const char* increaseButton, const char* thumbNormal,
                       const char* thumbHover, const char* thumbGrip, const char* background);
  int MesureDrawHeight() const;
  int MesureDrawWidth() const;
  // The selected rows in the order they were selected.
  std::vector<unsigned> GetSelection() const;

  struct Impl;

 private:
  void OnRowChanged();
  void OnColumnChanged();
  void EnsureRowVisible(unsigned row);
  Impl* impl_;
};

// ---- Combo boxes -------------------------------------------------------------------------------
// Both are edit boxes ("EditBox2", LumoTextWidgets.h) with a drop button at the right edge.

// 0 opens the list below the box, any other value above it.
enum ComboDropType { ComboDropDown = 0, ComboDropUp = 1 };

// Strings addressed by index in a LumoMenu2 list; choosing one puts its text into the box.
class LUMO_CLASS LumoComboBox : public LumoEditBox2 {
 public:
  LumoComboBox(LumoLayer* parent, CRect rect, const char* buttonImagePath, DXBT_IMAGE_SORT buttonSort,
               D3DXCOLOR textColour, ComboDropType dropType, const char* backgroundPath, const char* focusFramePath);
  ~LumoComboBox() override;

  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnSizeChanged(int dw, int dh) override;

  int AddString(const char* text);  // at the end; returns its index
  void DeleteString(unsigned index);
  unsigned GetItemData(unsigned index);
  void SetItemData(unsigned index, unsigned data);
  unsigned GetCount();
  int FindString(const char* text);
  unsigned GetCurSel();  // 0xFFFFFFFF: none
  void SetCurSel(unsigned index);
  LumoMenu2* GetList() const { return list_; }

 private:
  LumoButton* button_;
  LumoMenu2* list_;
  unsigned cur_ = 0xFFFFFFFF;
};

// 1 opens the list upward, 0 downward.
enum ComboBoxMenuDropType { ComboMenuDown = 0, ComboMenuUp = 1 };

// Items with stable ids, optional icons, row buttons and host data in a drop list that grows to a
// maximum number of rows, then scrolls, and opens with a short stretch. Tells its parent 0x1421:
// (5, 0) drop button clicked, (1, id) a row's button clicked, (3, id) a row chosen.
class LUMO_CLASS LumoComboBox2 : public LumoEditBox2 {
 public:
  // menuWidth <= 0: the box's width. buttonImagePath null: "dropdown.png" (five states down).
  LumoComboBox2(iLumoLayer* parent, const CRect& rect, ComboBoxMenuDropType dropType, int menuWidth, unsigned maxRows,
                LumoFont* font, D3DXCOLOR textColour, const char* buttonImagePath);
  ~LumoComboBox2() override;

  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnSizeChanged(int dw, int dh) override;
  void OnTxtChanged() override;

  // Paths may be null (no icon, no row button); returns the new id.
  int AddMenuItem(const char* iconPath, const char* text, const char* buttonImagePath);
  bool DeleteMenuItem(int id);  // true when an item was deleted
  unsigned GetMenuItemCount() const;
  int GetMenuItemID(unsigned index) const;
  void* GetMenuItemData(int id) const;
  void SetMenuItemData(int id, void* data);
  int GetCurSelItem() const;
  void SetCurSelItem(int id);
  using iLumoLayer::Enable;
  void Enable(bool enable);
  void SetMenuBgImg(const char* backgroundPath, const char* framePath);
  void SetMenuItemSelectBgImg(const char* path);
  void SetMenuTextColor(const D3DXCOLOR& colour);
  void SetMenuTextSelectColor(const D3DXCOLOR& colour);
  // The drop list layer (a sub-layer of the box).
  LumoLayer* GetDropMenu() const;

  struct Impl;

 private:
  Impl* impl_;
};

// The indexes (row order) of the items whose data is data; returns how many.
LUMO_CLASS int FindComboBoxItemData(const LumoComboBox2& box, void* data, std::vector<unsigned>& indexes);
