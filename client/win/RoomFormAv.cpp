// The room window's video side: the public frames and the floating private-mic windows opened and
// closed with the mic reports, the control bar's mic requests, and the viewers of the own private
// mic with their dialog.
#include "client/win/RoomForm.h"

#include <exception>

#include "client/GiftInfoManager.h"
#include "client/RoomSinkRules.h"
#include "client/win/PersonMicForm.h"
#include "client/win/SimpleGiftForm.h"
#include "shared/Debug.h"
#include "shared/Records.h"
#include "shared/TextCodec.h"

namespace rk {
namespace {

// A null nick becomes an empty string here, because building a std::string from a null pointer is
// undefined.
std::string Str(const char* s) { return s ? s : ""; }

}  // namespace

// Sets the callbacks that public and floating frames share, then the one that differs: a floating
// frame's close button goes to CloseVideoWindow, a public frame gets the take-off-mic action. The
// callbacks hold a plain pointer to this window, so no frame may fire them after the window is
// gone.
void TfrmRoom::WireFrame(TframeAVShow& f, bool floating) {
  f.OnCaptureVideo = [this](const std::string& path) { ShowSystemTip("您拍的照片路径是: " + path); };
  f.OnSelectUserToChat = [this](std::int32_t id, const std::string& nick) {
    // The own user can be neither chat target nor gift recipient, so a click on the own picture
    // changes nothing.
    if (id == params.userId) return;
    frameChatView->SelectTarget(id, nick);
    pnlGift->SelectRecipient(id, nick);
  };
  f.OnSelectUserToGift = [this](std::int32_t id, const std::string& nick) {
    if (id != params.userId) pnlGift->SelectRecipient(id, nick);
  };
  f.OnFindUserInUserList = [this](std::int32_t id, const std::string&) { pnlUserList->FocusUser(id); };
  f.OnSelectGift = [this](int x, int y) {
    // An existing pop-up is reused as it is. The gift catalogue is needed only to make the first
    // one, so without it the click does nothing.
    if (TfrmSimpleGift* quick = TfrmSimpleGift::Existing())
      quick->PopupAt(x, y);
    else if (env_.gifts)
      TfrmSimpleGift::Instance(*env_.gifts, env_.programDir).PopupAt(x, y);
  };
  f.OnGiveGift = [this](std::int32_t id) {
    if (IClientEngine* e = engine(); e && env_.gifts)
      e->SendGift(id, env_.gifts->QuickGiftId(), env_.gifts->QuickGiftCount(), "", 0);
  };
  if (floating) {
    f.OnCloseVideo = [this](std::int32_t id) { CloseVideoWindow(id); };
  } else {
    f.OnCancelMic = [this](std::int32_t id, const std::string&) {
      // Rights of 30 and above may take someone off the mic; at 29 the click is ignored before the
      // engine is asked.
      if (OwnRights() > 29)
        if (IClientEngine* e = engine()) e->DropFromMic(id);
    };
  }
}

// Accepts null for a public slot without a frame. A failing close is logged and not passed on, so
// ownVideoFrame_ is cleared in that case too and cannot keep pointing at a frame already given up.
void TfrmRoom::CloseFrame(TframeAVShow* frame) {
  if (!frame) return;
  try {
    frame->CloseVideo();
  } catch (const AvError& e) {
    WriteLog(std::string("room: closing a video: ") + e.what());
  }
  if (frame == ownVideoFrame_) ownVideoFrame_ = nullptr;
}

// A frame that leaves the private-mic manager (or releases itself) no longer shows the own mic.
void TfrmRoom::FrameLeaves(IPriMicFrame& frame) {
  // Both sides are compared as IPriMicFrame pointers, because the base part of a frame may lie at
  // another address than the frame itself.
  if (ownVideoFrame_ && static_cast<IPriMicFrame*>(ownVideoFrame_) == &frame) ownVideoFrame_ = nullptr;
}

// Routes by mic type and index, both cut to their low 16 bits, so a type of 0x10002 counts as 2.
// The user control learns the own mic type before routing, so it follows the report even when no
// frame opens.
void TfrmRoom::OnVideoStart(std::int32_t isOwn, std::int32_t userId, const char* nick, std::int32_t role,
                            std::int32_t vip, std::int32_t micType, std::int32_t micIndex, std::uint32_t address,
                            std::uint32_t altAddress, std::int32_t port) {
  if (closing()) return;
  if (isOwn) frameUserCtr->SetMicState(static_cast<std::int16_t>(micType));
  const std::u16string where = GbkToUtf16(StreamAddress(env_.lineSelector, address, altAddress));
  const VideoRoute route = RouteVideoStart(static_cast<std::int16_t>(micType), static_cast<std::int16_t>(micIndex));
  if (route.kind == VideoRoute::PrivateWindow) {
    OpenPrivateWindow(isOwn != 0, userId, Str(nick), role, vip, micType, where, port);
    return;
  }
  if (route.kind != VideoRoute::PublicFrame) return;
  // route.frame is a valid index only for the PublicFrame kind, so the kind is tested first.
  TframeAVShow* frame = PublicFrames()[static_cast<std::size_t>(route.frame)];
  if (!frame) return;
  try {
    frame->OpenVideo(isOwn != 0, userId, Str(nick), static_cast<std::uint16_t>(role), static_cast<std::uint16_t>(vip),
                     static_cast<std::uint16_t>(micType), where, static_cast<std::uint16_t>(port), 100, isOwn ? 1 : 0);
    // Set only after OpenVideo has returned: when it throws, the frame does not become the own
    // one.
    if (isOwn) ownVideoFrame_ = frame;
  } catch (const AvError& e) {
    WriteLog(std::string("room: opening a video: ") + e.what());
  }
}

// The frame is built hidden, then named, sized and wired, entered in the private-mic manager,
// moved to its slot and only then shown and opened. frameAV1 must exist because its size is the
// model for the floating window.
void TfrmRoom::OpenPrivateWindow(bool isOwn, std::int32_t userId, const std::string& nick, std::int32_t role,
                                 std::int32_t vip, std::int32_t micType, const std::u16string& address,
                                 std::int32_t port) {
  if (!priMics_ || !frameAV1) return;
  TframeAVShow* frame = nullptr;
  try {
    frame = new TframeAVShow(this, env_.programDir, env_.loginText, env_.art);
  } catch (const AvError& e) {
    WriteLog(std::string("room: no private video window: ") + e.what());
    return;
  }
  frame->SetVisible(false);
  std::string name = "f";
  name += std::to_string(userId);
  // User 1234 gets the name "f1234". When another child already bears that name the new frame goes
  // without it, so that two controls never share one.
  bool taken = false;
  for (ui::Control* c : children())
    if (c != frame && c->Name == name) taken = true;
  if (!taken) frame->Name = name;
  const ui::Rect size = frameAV1->bounds();
  frame->SetBounds(0, 0, size.w, size.h);
  frame->MakeFloating();
  WireFrame(*frame, true);
  // A frame that releases itself must vanish from ownVideoFrame_ and from the manager, or both
  // would keep a dangling pointer.
  frame->OnRelease = [this](TframeAVShow& f) {
    FrameLeaves(f);
    if (priMics_) priMics_->Forget(&f);
  };
  // The slot number gives the window's place. On a negative result the manager does not hold the
  // frame, so the release handler is taken off before the frame goes and nothing is forgotten on
  // its behalf.
  const int slot = priMics_->Add(userId, frame);
  if (slot < 0) {
    // The user has a window already: this one never shows and goes at once.
    frame->OnRelease = nullptr;
    frame->PostRelease();
    return;
  }
  frame->SetBounds(priMics_->SlotLeft(slot), priMics_->SlotTop(slot), size.w, size.h);
  frame->SetVisible(true);
  // Raises the window above its siblings without moving, sizing or activating it, so the user's
  // typing is not interrupted.
  SetWindowPos(frame->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  try {
    frame->OpenVideo(isOwn, userId, nick, static_cast<std::uint16_t>(role), static_cast<std::uint16_t>(vip),
                     static_cast<std::uint16_t>(micType), address, static_cast<std::uint16_t>(port), 100, isOwn ? 1 : 0);
    if (isOwn) ownVideoFrame_ = frame;
  } catch (const AvError& e) {
    // After a failed open the window stays visible and keeps its slot; only the log tells of it.
    WriteLog(std::string("room: opening a private video: ") + e.what());
  }
}

// The mic index alone decides the route. The user id matters just for a private window, which the
// manager finds by user, while a public frame is found by its slot.
void TfrmRoom::OnVideoStop(std::int32_t userId, std::int32_t micIndex) {
  if (closing()) return;
  const VideoRoute route = RouteVideoStop(micIndex);
  if (route.kind == VideoRoute::PrivateWindow) {
    if (priMics_) priMics_->Remove(userId);
  } else if (route.kind == VideoRoute::PublicFrame) {
    CloseFrame(PublicFrames()[static_cast<std::size_t>(route.frame)]);
  }
}

// A positive type only sends a request; the frame and the button state follow when OnVideoStart
// reports the own video. Zero or less releases the mic and closes the own video here at once.
void TfrmRoom::OnMicButton(std::int32_t micType) {
  IClientEngine* e = engine();
  if (static_cast<std::int16_t>(micType) > 0) {
    if (e) e->RequestMic(static_cast<std::int16_t>(micType));
    return;
  }
  if (e) e->ReleaseMic();
  if (TframeAVShow* own = ownVideoFrame_) {
    // Cleared before closing, so code that runs during the close no longer sees an own frame.
    // Kinds below 2 sit in a public frame; the others are private windows, which must leave
    // through the manager to free their slot.
    ownVideoFrame_ = nullptr;
    if (own->model().MicKind() < 2) CloseFrame(own);
    else if (priMics_) priMics_->Remove(params.userId);
  }
  frameUserCtr->SetMicState(micType);
}

// A private window's close button: the own mic is released, another user's video stopped.
void TfrmRoom::CloseVideoWindow(std::int32_t userId) {
  if (closing()) return;
  // The own window takes the same path as the mic button, so the release, the closing and the
  // button state stay together.
  if (userId == params.userId) {
    OnMicButton(0);
    return;
  }
  if (priMics_) priMics_->Remove(userId);
  if (IClientEngine* e = engine()) e->StopVideo(userId);
}

void TfrmRoom::OnPrivateMicViewer(std::int32_t userId, const char* nick, std::int32_t vip, std::int32_t role,
                                  std::int32_t added) {
  if (closing()) return;
  // Only the low 16 bits of added count, so 0x10001 is read as 1. A report that changes nothing
  // returns before the dialog is refreshed.
  switch (ViewerChangeFor(static_cast<std::uint32_t>(added) & 0xFFFF)) {
    case ViewerChange::Add: {
      TPersonMicRecord r;
      r.UserId = userId;
      r.NickName = Str(nick);
      r.Vip = static_cast<std::uint16_t>(vip);
      r.Role = static_cast<std::uint16_t>(role);
      // The start time is this client's clock at the moment the report arrives.
      r.Since = env_.clock->Now();
      personMics_.Add(r);
      break;
    }
    case ViewerChange::Remove: personMics_.Remove(userId); break;
    case ViewerChange::None: return;
  }
  RefreshPersonMics();
}

void TfrmRoom::RefreshPersonMics() {
  // The dialog is made on first use. Until then viewers are gathered in personMics_ alone, and the
  // click handler passes the whole list on.
  if (personMicForm_) personMicForm_->SetManager(&personMics_);
}

void TfrmRoom::frameUserCtrbtnPersonMicmanagerClick() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  // No engine, no session and mic types 0 and 1 all end in the same message; the dialog needs a
  // type of 2 or more.
  if (!s || s->ownMicType.get() <= 1) {
    ShowSystemTip("您没有上私麦，不能查看私麦管理。");
    return;
  }
  if (!personMicForm_) {
    // Made once and kept for later clicks. Its callback asks for the engine at each cut instead of
    // keeping the pointer, since the engine may be gone by then.
    personMicForm_ = new TfrmPersonMic(this, hwnd());
    personMicForm_->OnCutPersonMic = [this](std::int32_t id) {
      if (IClientEngine* en = engine()) en->DropViewer(id);
    };
  }
  personMicForm_->SetManager(&personMics_);
  personMicForm_->Show();
}

}  // namespace rk
