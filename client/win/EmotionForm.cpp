/*
 * Builds the picker window once, with one tab and one face grid per catalogue group, and passes a
 * chosen face on to whichever window registered last. The constructor loads the catalogue if
 * needed and fills the grids, and ShowAt then only places and resets them. A choice travels from a
 * frame's OnSelect to Selected, which calls the receiver and closes the popup. Openers call
 * SetReceiver before ShowAt, since the receiver stays in place after a choice.
 */
#include "client/win/EmotionForm.h"

#include "client/EmotionGrid.h"
#include "shared/Debug.h"

namespace rk {

TfrmEmotion::TfrmEmotion(ui::Form* owner, TEmotionManager& catalogue, IFileSystem& files, std::string folder)
    : ui::Form(owner, GetDesktopWindow()), catalogue_(catalogue), files_(files), folder_(std::move(folder)) {
  SetCaption("选择表情");
  // Borderless tool popup, above other windows.
  SetWindowLongW(hwnd_, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  // Trading WS_EX_APPWINDOW for WS_EX_TOOLWINDOW keeps the popup off the task bar. Windows caches
  // frame styles, so the SWP_FRAMECHANGED below is what makes the new ones take effect.
  SetWindowLongW(hwnd_, GWL_EXSTYLE, (GetWindowLongW(hwnd_, GWL_EXSTYLE) & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // A one-pixel frame in the picker's colour around a white client.
  SetColor(TframeEmotion::kFrameColor);
  auto* client = new ui::Panel(this);
  client->SetColor(RGB(255, 255, 255));
  client->SetBounds(1, 1, kWidth - 2, kHeight - 2);

  lb = new ui::Label(client);
  lb->SetBounds(160, 110, 160, 16);
  lb->SetText("正在加载表情......");
  pgTab = new ui::PageControl(client);
  pgTab->SetAlign(ui::Align::Client);

  if (!catalogue_.Loaded()) catalogue_.LoadFromFolder(files_, folder_);
  const auto groups = AssignFaces(catalogue_, [this](const std::string& p) { return files_.FileExists(folder_ + p); });
  for (size_t i = 0; i < catalogue_.Tabs().size(); ++i) {
    ui::Panel* sheet = pgTab->AddPage(catalogue_.Tabs()[i].tabName);
    auto* frame = new TframeEmotion(sheet, files_, folder_);
    frame->Name = "FframeEmotion" + std::to_string(i);
    frame->SetAlign(ui::Align::Client);
    frame->OnSelect = [this](const std::string& picture, const std::string& type) { Selected(picture, type); };
    frame->btnClose->OnClick = [this] { Close(); };
    // The faces go in before LayoutGrid, which draws the sheet from those present at that moment;
    // one added later stays undrawn until the next layout.
    for (const EmotionEntry& e : groups[i]) frame->AddFace(e);
    frame->LayoutGrid();
    sheets.push_back(sheet);
    frames.push_back(frame);
  }
  if (!frames.empty()) pgTab->SetActivePage(0);
  loaded_ = true;
  lb->SetVisible(false);

  OnActivate = [this](bool active) {
    // Hiding the window can itself bring a deactivation, and the visibility test keeps that from
    // closing it a second time.
    if (!active && IsWindowVisible(hwnd_)) Close();  // a click elsewhere
  };
  OnClose = [this](ui::CloseAction&) {
    for (TframeEmotion* f : frames) f->HidePreview();
  };
}

void TfrmEmotion::ShowAt(POINT at) {
  const TEmotionGrid::Point p = PickerPosition({at.x, at.y}, kWidth, kHeight, GetSystemMetrics(SM_CXSCREEN),
                                               GetSystemMetrics(SM_CYSCREEN));
  SetWindowPos(hwnd_, HWND_TOPMOST, p.x, p.y, kWidth, kHeight, SWP_NOACTIVATE);
  pgTab->SetVisible(loaded_);
  lb->SetVisible(!loaded_);
  if (loaded_)
    for (TframeEmotion* f : frames) f->LayoutGrid();
  Show();
}

void TfrmEmotion::SetReceiver(const void* token, Receiver receiver) {
  receiverToken_ = token;
  receiver_ = std::move(receiver);
}

void TfrmEmotion::ClearReceiver(const void* token) {
  // Say window A registers, then window B, and A goes away: A's token no longer matches, so B's
  // receiver stays.
  if (token != receiverToken_) return;
  receiverToken_ = nullptr;
  receiver_ = nullptr;
}

void TfrmEmotion::Selected(const std::string& picture, const std::string& type) {
  if (receiver_) {
    // Called through a copy, because the receiver may set or clear receiver_ while it runs, which
    // would destroy the function being executed.
    Receiver r = receiver_;
    r(picture, type);
  }
  Close();
}

}  // namespace rk
