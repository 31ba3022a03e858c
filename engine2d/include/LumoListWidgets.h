// The list widgets of LumoGameEngine.dll: popup menus (LumoMenu2, LumoMenu3 and its items), scroll
// bars, the scroll tip and the scroll window, the combo boxes, the report list and the progress bars.
// Included from LumoGameEngine.h. Every widget is a LumoLayer; notifications go to the parent (or
// the receiver named) with SendMessageA and the codes of LumoLayerMessage. Widgets are not
// copyable: each owns its sub-layers.
#pragma once
#include "engine2d/include/LumoGameEngine.h"

#include <vector>

#if !defined(LUMO_BUILDING_ENGINE) && !defined(LUMO_USING_ENGINE)
#define LUMO_USING_ENGINE
#endif
#include "engine2d/widgets/CString.h"

using CString = rk::e2d::CString;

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
