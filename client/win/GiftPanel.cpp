/*
 * Shows the catalogue's gifts in tabbed icon grids above a strip with recipient, count and
 * balances, and turns a click on a gift into one of several callbacks. Press records a cell,
 * Release checks that the mouse is still on it, and Give passes the cell and the count text to
 * model_, whose answer selects the callback. Grids and recipient box are filled from the model, so
 * their indices match its lists. The remembered press and hint cells are shared by the mouse
 * handlers, with -1 meaning none.
 */
#include "client/win/GiftPanel.h"

#include <commctrl.h>

#include <utility>

#include "ui/Look.h"
#include "ui/win/Make.h"

namespace rk {

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kSelectedCell = 16310705;
constexpr int kLine = 16;  // label height

using ui::Make;

// kNoColor leaves the label with its default text colour.
ui::Label* LineLabel(ui::Control* parent, const char* name, const char* text, int x, int y, int w, COLORREF colour = ui::kNoColor) {
  auto* l = Make<ui::Label>(parent, name);
  l->SetText(text);
  l->SetBounds(x, y, w, kLine);
  if (colour != ui::kNoColor) l->SetTextColor(colour);
  return l;
}

// Six equal tabs of kTabWidth pixels.
void FixTabWidth(ui::PageControl& pages) {
  // The real tab control is a child window of the page control and is looked up by class. If it is
  // not found, the tabs keep their default widths.
  HWND tabs = FindWindowExW(pages.hwnd(), nullptr, WC_TABCONTROLW, nullptr);
  if (!tabs) return;
  // The style must be set before the size: without TCS_FIXEDWIDTH the tab control fits each tab to
  // its caption and ignores the width sent.
  SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_FIXEDWIDTH);
  SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(TGiftPanel::kTabWidth, 20));
}

}  // namespace

TGiftPanel::TGiftPanel(ui::Control* parent) : ui::Panel(parent) {
  Name = "pnlGift";
  SetBounds(0, 0, kWidth, kHeight);

  pnlCaption = Make<ui::Panel>(this, "pnlCaption");
  pnlCaption->SetBounds(0, 0, kWidth, kCaptionHeight);
  pnlCaption->SetAlign(ui::Align::Top);
  lblCaption = LineLabel(pnlCaption, "lblCaption", "礼物", 6, 4, 150);
  btnRoll = Make<ui::Button>(pnlCaption, "btnRoll", "▲");
  btnRoll->SetHint("收起");

  pnlGiftValue = Make<ui::Panel>(this, "pnlGiftValue");
  pnlGiftValue->SetBounds(0, kHeight - kValueHeight, kWidth, kValueHeight);
  pnlGiftValue->SetAlign(ui::Align::Bottom);
  LineLabel(pnlGiftValue, "lblTo", "赠与", 6, 5, 24, kRed);
  cmbUser = Make<ui::ComboBox>(pnlGiftValue, "cmbUser", false);
  cmbUser->SetBounds(31, 3, 110, 200);
  LineLabel(pnlGiftValue, "lblCount", "数量", 143, 5, 26, kRed);
  cmbCount = Make<ui::ComboBox>(pnlGiftValue, "cmbCount", true);
  cmbCount->SetBounds(170, 3, 65, 22 + 12 * 16);  // twelve lines dropped down
  for (const char* q : TGiftPanelModel::kQuantities) cmbCount->AddItem(q);
  cmbCount->SetText("1");
  LineLabel(pnlGiftValue, "lblPoints", "积分：", 6, 28, 33);
  lbPoints = LineLabel(pnlGiftValue, "lbPoints", "0", 39, 28, 120);
  LineLabel(pnlGiftValue, "lblGold", "金币：", 6, 44, 33, kRed);
  lbGold = LineLabel(pnlGiftValue, "lbGold", "0", 39, 44, 120);
  lnkExchange = Make<ui::LinkLabel>(pnlGiftValue, "lnkExchange");
  lnkExchange->SetText("积分兑换");
  lnkExchange->SetBounds(170, 28, 60, kLine);
  lnkMyGift = Make<ui::LinkLabel>(pnlGiftValue, "lnkMyGift");
  lnkMyGift->SetText("消费明细");
  lnkMyGift->SetBounds(170, 44, 60, kLine);

  pcGift = Make<ui::PageControl>(this, "pcGift");
  FixTabWidth(*pcGift);
  // The pages get the height that caption and value strip leave over.
  pcGift->SetBounds(0, kCaptionHeight, kWidth, kHeight - kCaptionHeight - kValueHeight);
  for (int t = 0; t < TGiftPanelModel::kTabs; ++t) {
    ui::Panel* page = pcGift->AddPage(TGiftPanelModel::kTabCaptions[t]);
    // The grids all carry the same name; Tag and the index in lvGift tell them apart.
    IconGrid* grid = Make<IconGrid>(page, "lvGift");
    grid->Tag = t;
    grid->SetAlign(ui::Align::Client);
    grid->SetSpacing(43, 54);
    grid->SetPictureWidth(TGiftPictureList::kSize);
    grid->SetScrollSteps(kScrollLine, kScrollPage);
    grid->DrawPicture = [this](HDC dc, int picture, int x, int y) {
      if (pictures_.Handle()) ImageList_Draw(pictures_.Handle(), picture, dc, x, y, ILD_TRANSPARENT);
    };
    grid->OnDrawItem = [this, t](HDC dc, int index, const RECT& cell, bool selected) {
      return DrawItem(t, dc, index, cell, selected);
    };
    // t is captured by value, so one set of mouse methods serves every grid and still knows its
    // tab.
    grid->OnPress = [this, t](int x, int y, int button, unsigned keys) { Press(t, x, y, button, keys); };
    grid->OnRelease = [this, t](int x, int y, int button, unsigned keys) { Release(t, x, y, button, keys); };
    grid->OnHover = [this, t](int x, int y) { Hover(t, x, y); };
    grid->OnLeave = [this] {
      pressTab_ = pressIndex_ = -1;  // a press carried off the grid sends nothing
      HideHint();
    };
    lvGift[static_cast<std::size_t>(t)] = grid;
  }
  pcGift->SetAlign(ui::Align::Client);
  pcGift->SetActivePage(0);
  // A remembered press or hint belongs to the tab being left, so both are dropped.
  pcGift->OnChange = [this] {
    pressTab_ = pressIndex_ = -1;
    HideHint();
  };

  // Goes straight to the model, not through the panel's SelectRecipient, which would clear and
  // refill the box while it is still reporting its selection.
  cmbUser->OnSelect = [this] {
    const int i = cmbUser->itemIndex();
    if (i >= 0) model_.SelectRecipient(static_cast<std::int32_t>(cmbUser->ItemData(i)), cmbUser->Item(i));
  };
  // Setting the key to 0 swallows it.
  cmbCount->editRules().OnKeyPress = [](char16_t& key) {
    if (!QuantityKeyAllowed(key)) key = 0;
  };
  btnRoll->OnClick = [this] { SetRolledUp(!rolledUp_); };
  lnkExchange->OnClick = [this] {
    if (OnExchange) OnExchange();
  };
  lnkMyGift->OnClick = [this] {
    if (OnMyGift) OnMyGift();
  };
  ApplyLook();
  Realign();
  // Measured after Realign, when the caption has its final width. With a client width of 240 the
  // button runs from 221 to 238, leaving 2 pixels at the right edge.
  RECT rc;
  GetClientRect(pnlCaption->hwnd(), &rc);
  btnRoll->SetBounds(rc.right - 19, 2, 17, 17);
}

TGiftPanel::~TGiftPanel() = default;

// Serves both the constructor and each later change of skin; the controls hold plain colours, so a
// new skin shows only after this has run.
void TGiftPanel::ApplyLook() {
  ui::Look look(skin_);
  SetColor(look.Color(ui::LookColor::Face));
  pnlCaption->SetColor(look.Color(ui::LookColor::ButtonDown));
  lblCaption->SetTextColor(look.Color(ui::LookColor::ButtonText));
  pnlGiftValue->SetColor(look.Color(ui::LookColor::Face));
  for (IconGrid* g : lvGift) g->SetColor(look.Color(ui::LookColor::Window));
  Invalidate();
}

void TGiftPanel::SetSkinData(const std::string& skin) {
  skin_ = skin;
  ApplyLook();
}

void TGiftPanel::SetGifts(std::shared_ptr<const GiftCatalog> catalog) {
  // Hint and press refer to cells of the old catalogue, so both are dropped before the grids are
  // cleared and the catalogue is replaced.
  HideHint();
  pressTab_ = pressIndex_ = -1;
  for (IconGrid* g : lvGift) g->Clear();
  catalog_ = std::move(catalog);
  // An empty catalogue stands in for null, so model and pictures are reset the same way as with a
  // real one.
  const GiftCatalog none;
  model_.SetGifts(catalog_ ? *catalog_ : none);
  pictures_.Build(catalog_ ? *catalog_ : none);
  for (int t = 0; t < TGiftPanelModel::kTabs; ++t) {
    IconGrid* g = lvGift[static_cast<std::size_t>(t)];
    const auto& items = model_.Tab(t);
    // Items are added in the model's order, so grid index i is model index i; GiftOf and Give
    // depend on that.
    for (std::size_t i = 0; i < items.size(); ++i) g->AddItem(items[i].caption, items[i].picture, static_cast<std::intptr_t>(i));
    g->SetSpacing(43, 54);
  }
  pcGift->SetActivePage(0);
}

// Accepts any tab and index, so Hover can pass on the -1 that ItemAt gives between cells. The
// pointer leads into the model's list and must not be kept across SetGifts.
const GiftInfo* TGiftPanel::GiftOf(int tab, int index) const {
  if (tab < 0 || tab >= TGiftPanelModel::kTabs || index < 0 || index >= static_cast<int>(model_.Tab(tab).size())) return nullptr;
  return &model_.Tab(tab)[static_cast<std::size_t>(index)].gift;
}

void TGiftPanel::ShowRecipients() {
  // The box shows the model's list; item data carries the user ID.
  const auto& names = model_.RecipientItems();
  const auto& ids = model_.RecipientIds();
  // names and ids run in parallel. The box is rebuilt whole, and the selection is set last because
  // clearing the box drops it.
  cmbUser->Clear();
  for (std::size_t i = 0; i < names.size(); ++i) cmbUser->AddItem(names[i], ids[i]);
  cmbUser->SetItemIndex(model_.SelectedRecipient());
}

// Like renaming and removing, this changes the model first and then refills the box, so the model
// decides order, duplicates and selection.
void TGiftPanel::SelectRecipient(std::int32_t userId, const std::string& name) {
  model_.SelectRecipient(userId, name);
  ShowRecipients();
}

void TGiftPanel::RenameRecipient(std::int32_t userId, const std::string& name) {
  model_.RenameRecipient(userId, name);
  ShowRecipients();
}

void TGiftPanel::RemoveRecipient(std::int32_t userId) {
  model_.RemoveRecipient(userId);
  ShowRecipients();
}

void TGiftPanel::SetBalances(std::int32_t gold, std::int32_t points) {
  lbGold->SetText(std::to_string(gold));
  lbPoints->SetText(std::to_string(points));
}

void TGiftPanel::SetRolledUp(bool on) {
  // Setting the same state again neither resizes the panel nor raises OnRoll.
  if (on == rolledUp_) return;
  HideHint();
  rolledUp_ = on;
  // Has to be read before SetBounds shrinks the panel: a panel 400 high is stored as 400 and gets
  // that height back when unrolled.
  if (on) unrolledHeight_ = bounds().h;
  pcGift->SetVisible(!on);
  pnlGiftValue->SetVisible(!on);
  const ui::Rect b = bounds();
  SetBounds(b.x, b.y, b.w, on ? kCaptionHeight : unrolledHeight_);
  btnRoll->SetText(on ? "▼" : "▲");
  btnRoll->SetHint(on ? "展开" : "收起");
  // Raised last, so the handler already sees the new height.
  if (OnRoll) OnRoll(on);
}

void TGiftPanel::Press(int tab, int x, int y, int button, unsigned keys) {
  HideHint();
  // Cleared before the tests, so a refused press cannot leave an earlier one waiting for its
  // release.
  pressTab_ = pressIndex_ = -1;
  // The left button alone: no other button, Shift, Ctrl or Alt.
  if (button != 1 || keys != MK_LBUTTON || GetKeyState(VK_MENU) < 0) return;
  const int hit = lvGift[static_cast<std::size_t>(tab)]->ItemAt(x, y);
  if (hit < 0) return;
  pressTab_ = tab;
  pressIndex_ = hit;
}

void TGiftPanel::Release(int tab, int x, int y, int button, unsigned keys) {
  // Taken over and cleared at once, so one press can give at most one gift. A press from another
  // tab counts as none.
  const int pressed = pressTab_ == tab ? pressIndex_ : -1;
  pressTab_ = pressIndex_ = -1;
  // The left button is already up at this point and missing from keys, so the test excludes the
  // other flags instead of comparing with MK_LBUTTON as Press does.
  if (button != 1 || (keys & (MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON)) || pressed < 0) return;
  // Sent only when released on the cell it was pressed on: a drag spends nothing.
  if (lvGift[static_cast<std::size_t>(tab)]->ItemAt(x, y) != pressed) return;
  Give(tab, pressed);
}

void TGiftPanel::Give(int tab, int index) {
  // Without this callback the click ends here, also for the kinds that would use another callback.
  if (!OnGiveGift) return;
  // The model works on the text of the count box and may change it during the click; the box is
  // rewritten only when the text differs.
  model_.quantity = cmbCount->Text();
  const TGiftPanelModel::Click c = model_.ClickGift(tab, index);
  if (cmbCount->Text() != model_.quantity) cmbCount->SetText(model_.quantity);
  switch (c.kind) {
    case TGiftPanelModel::Click::GiveGift:
      OnGiveGift(c.userId, c.giftId, c.count);
      break;
    case TGiftPanelModel::Click::Special:
      // This callback receives the gift itself, so it is raised only when the model supplied one.
      if (OnGiveEventSpecial && c.gift) OnGiveEventSpecial(c.userId, c.userName, *c.gift);
      break;
    case TGiftPanelModel::Click::GroupGift:
      if (OnGiveGroupGift) OnGiveGroupGift();
      break;
    case TGiftPanelModel::Click::XianNv:
      if (OnGiveGiftXianNv) OnGiveGiftXianNv();
      break;
    case TGiftPanelModel::Click::Nothing:
      break;
  }
}

void TGiftPanel::Hover(int tab, int x, int y) {
  const int i = lvGift[static_cast<std::size_t>(tab)]->ItemAt(x, y);
  const GiftInfo* gift = GiftOf(tab, i);
  if (!gift) {
    HideHint();
    return;
  }
  // The mouse is still on the cell whose hint is showing, so the hint stays where it is instead of
  // moving with every mouse message.
  if (hint_.shown() && tab == hintTab_ && i == hintIndex_) return;
  hintTab_ = tab;
  hintIndex_ = i;
  // Hover gives grid coordinates while the hint window needs screen ones, placed one cursor height
  // below the pointer.
  POINT p{x, y};
  ClientToScreen(lvGift[static_cast<std::size_t>(tab)]->hwnd(), &p);
  hintText_ = GiftHint(*gift);
  hint_.ShowAt(p.x, p.y + win::CursorHeight(), hintText_);
}

// Forgetting the cell as well lets the next hover over the same cell show the hint again.
void TGiftPanel::HideHint() {
  hint_.Hide();
  hintTab_ = hintIndex_ = -1;
}

// Paints selected and unselected cells alike and returns true, so the grid leaves the cell to this
// method.
bool TGiftPanel::DrawItem(int tab, HDC dc, int index, const RECT& cell, bool selected) {
  IconGrid* g = lvGift[static_cast<std::size_t>(tab)];
  if (selected) {
    HBRUSH b = CreateSolidBrush(kSelectedCell);
    FillRect(dc, &cell, b);
    DeleteObject(b);
  }
  const int picture = g->Picture(index);
  // Centres the picture: one 32 wide in a cell 60 wide starts (60 - 32) / 2 = 14 pixels in.
  const int left = cell.left + (cell.right - cell.left - TGiftPictureList::kSize) / 2;
  if (picture >= 0 && pictures_.Handle()) ImageList_Draw(pictures_.Handle(), picture, dc, left, cell.top + 3, ILD_TRANSPARENT);
  RECT text{cell.left, cell.top + 3 + TGiftPictureList::kSize + 3, cell.right, cell.bottom - 2};
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, g->textColor());
  std::wstring w = ui::Wide(g->Caption(index));
  // DT_NOPREFIX draws an ampersand in a caption as it stands instead of underlining the next
  // letter.
  DrawTextW(dc, w.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  return true;
}

}  // namespace rk
