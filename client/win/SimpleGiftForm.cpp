/*
 * Runs the quick gift pop-up and writes its choice to the gift manager. Showing the form runs
 * FormShow, which collects the gift ids into quick_ and loads their pictures; btnOKClick later
 * resolves the checked box and the count text against that same list. The constructor and
 * destructor maintain instance_, through which Instance finds the form again.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/SimpleGiftForm.h"

#include <utility>

#include "client/GiftDialogRules.h"
#include "client/GiftInfoManager.h"
#include "ui/KeyFilter.h"

namespace rk {

TfrmSimpleGift* TfrmSimpleGift::instance_ = nullptr;

namespace {

const char* const kCounts[] = {"1", "11", "38", "99", "438", "520", "999", "1314", "3344", "5151", "6666", "8888", "9999"};

}  // namespace

// The new form is not stored here because its constructor registers itself. The manager is held by
// pointer, so it must stay alive until another call replaces it or the form is gone.
TfrmSimpleGift& TfrmSimpleGift::Instance(TGiftInfoManager& gifts, const std::string& programDir) {
  if (!instance_) return *new TfrmSimpleGift(gifts, programDir);
  instance_->gifts_ = &gifts;
  instance_->programDir_ = programDir;
  return *instance_;
}

TfrmSimpleGift::TfrmSimpleGift(TGiftInfoManager& gifts, std::string programDir)
    : ui::Form(nullptr, nullptr), gifts_(&gifts), programDir_(std::move(programDir)) {
  // Only the first form registers; one constructed directly while it exists does not take its
  // place.
  if (!instance_) instance_ = this;
  Name = "frmSimpleGift";
  // Borderless tool window with the desktop as parent, so that it floats above the room.
  SetWindowLongW(hwnd(), GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  SetWindowLongW(hwnd(), GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT);
  // Windows caches the frame, so the styles set above need SWP_FRAMECHANGED to take effect; the
  // other flags leave place, size and order alone.
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SetClientSize(195, 117);
  SetColor(16578798);

  static const char* const kImages[] = {"Image1", "Image2", "Image3", "Image4"};
  static const char* const kRadios[] = {"bsSkinCheckRadioBox1", "bsSkinCheckRadioBox2", "bsSkinCheckRadioBox3",
                                        "bsSkinCheckRadioBox4"};
  for (int i = 0; i < 4; ++i) {
    // The pictures start at 12, 57, 102 and 147; the last ends at 177, inside the client width of
    // 195.
    const int left = 12 + i * 45;
    Image[i] = new ui::Image(this);
    Image[i]->Name = kImages[i];
    Image[i]->SetBounds(left, 16, 30, 30);
    bsSkinCheckRadioBox[i] = new ui::RadioButton(this);
    bsSkinCheckRadioBox[i]->Name = kRadios[i];
    bsSkinCheckRadioBox[i]->SetColor(16578798);
    bsSkinCheckRadioBox[i]->SetBounds(left + 8, 50, 16, 16);
    Image[i]->OnMouseDown = [this, i](int, int, int button) {
      if (button == 1) bsSkinCheckRadioBox[i]->SetChecked(true);
    };
  }
  bsSkinCheckRadioBox[0]->SetChecked(true);
  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetText("批量：");
  Label1->SetBounds(10, 88, 40, 16);
  CbGiftNum = new ui::ComboBox(this, true);
  CbGiftNum->Name = "CbGiftNum";
  CbGiftNum->SetBounds(50, 84, 80, 200);
  for (const char* n : kCounts) CbGiftNum->AddItem(n);
  CbGiftNum->SetText("1");
  btnOK = new ui::Button(this, "确定");
  btnOK->Name = "btnOK";
  btnOK->SetBounds(138, 83, 48, 24);
  btnClose = new ui::Button(this, "x");
  btnClose->Name = "btnClose";
  btnClose->SetFont("Tahoma,7,0,0,0,0");
  btnClose->SetBounds(180, 3, 12, 12);

  btnOK->OnClick = [this] { btnOKClick(); };
  btnClose->OnClick = [this] { Close(); };
  OnShow = [this](bool) { FormShow(); };
  // The visible() test ignores a deactivation that arrives once the form is already hidden.
  OnActivate = [this](bool active) {
    if (!active && visible()) Close();
  };
  SetDefaultButton(btnOK);
  SetCancelButton(btnClose);
}

TfrmSimpleGift::~TfrmSimpleGift() {
  // Only the registered form clears the pointer, after which Instance builds a new one.
  if (instance_ == this) instance_ = nullptr;
}

void TfrmSimpleGift::FormShow() {
  // The quick gifts are collected once; again only while none were found (the catalogue may
  // still be loading).
  if (collected_ && !quick_.empty()) return;
  collected_ = true;
  quick_ = QuickGifts(*gifts_->Gifts());
  for (std::size_t i = 0; i < 4; ++i) {
    ui::Picture& p = Image[i]->picture();
    // Cleared for every slot, so that one past the end of quick_ shows nothing: with two gifts,
    // Image[2] and Image[3] stay blank.
    p.Clear();
    if (i < quick_.size()) p.LoadFromFile(ui::Wide(QuickGiftPicture(programDir_, quick_[i])));
    Image[i]->Invalidate();
  }
}

void TfrmSimpleGift::PopupAt(int screenX, int screenY) {
  // Moved before Show(), so that a hidden form does not appear at its previous place first.
  SetWindowPos(hwnd(), HWND_TOP, screenX, screenY, 0, 0, SWP_NOSIZE);
  Show();
  // The form must really become active: closing on a click elsewhere depends on the deactivation
  // that follows.
  SetForegroundWindow(hwnd());
  SetActiveWindow(hwnd());
}

void TfrmSimpleGift::btnOKClick() {
  int checked = 0;
  for (int i = 0; i < 4; ++i)
    if (bsSkinCheckRadioBox[i]->checked()) checked = i;
  const QuickChoice q = ChooseQuickGift(quick_, checked, CbGiftNum->Text());
  // Count and id are independent: whichever is absent leaves the manager's present value as it
  // was.
  if (q.count) gifts_->SetQuickGiftCount(*q.count);
  if (q.giftId) gifts_->SetQuickGiftId(*q.giftId);
  Close();
}

}  // namespace rk
