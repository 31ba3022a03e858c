/*
 * Shows modal questions over an owner layer and routes the answers back to it. PopMsgBox finds a
 * free box or makes one, and ShowMessage fills it and starts the pop; a click or key then reaches
 * Answer, which messages the owner, whose OnMessage calls the handler for that answer. The owner's
 * boxes_ and ids_ run in parallel, with id 0 marking a slot free for reuse, while waiting_ holds
 * the unanswered ids in the order they were popped. After an answer or a cancel the lock passes to
 * the newest id still waiting.
 */
#include "engine2d/MessageBox.h"

#include <algorithm>

#include "engine2d/Scene.h"
#include "engine2d/TextSplit.h"
#include "engine2d/WidgetResources.h"
#include "shared/GbkText.h"

namespace rk::e2d {

namespace {

const ImageView* Texture(Scene* scene, std::string_view file, std::uint32_t across, std::uint32_t down) {
  IWidgetResources* res = scene ? scene->resources() : nullptr;
  return res ? res->TextureImage(file, across, down) : nullptr;
}

// A button of the box at pt, sized by its image's frame (0x0 when the image failed).
std::unique_ptr<Button> BoxButton(MessageBoxLayer* box, std::string_view file, Point pt) {
  const ImageView* img = Texture(box->scene(), file, 1, 5);
  const Size s = img ? Size{img->grid.FrameWidth(), img->grid.FrameHeight()} : Size{};
  return std::make_unique<Button>(box, Rect{pt.x, pt.y, pt.x + s.cx, pt.y + s.cy}, img);
}

}  // namespace

// An 800 x 600 owner gives left 165 and top 215, so the box spans 165..635 by 215..385. An owner
// smaller than the box gives negative offsets.
Rect BoxRect(std::int32_t ownerW, std::int32_t ownerH) {
  const std::int32_t left = (ownerW - kBoxWidth) / 2, top = (ownerH - kBoxHeight) / 2;
  return {left, top, left + kBoxWidth, top + kBoxHeight};
}

int AnswerForChar(int buttons, std::uintptr_t ch) {
  if (ch == 13) {
    switch (buttons) {
      case kMbOk: return kAnsOk;
      case kMbCancel: return kAnsCancel;
      case kMbYesNo: return kAnsYes;
      default: return -1;
    }
  }
  if (buttons == kMbYesNo && ch == 'y') return kAnsYes;
  if (buttons == kMbYesNo && ch == 'n') return kAnsNo;
  return -1;
}

// Text up to and including 342 wide stays on one line; wider text is split at the offset found by
// measuring with the same font. Without resources nothing can be measured and the result is one
// line.
BoxTextLines LayoutBoxText(std::string_view text, IWidgetResources* res, const void* font) {
  BoxTextLines out;
  if (!res) return out;
  if (res->MeasureText(font, text).cx <= kBoxTextWidth) return out;
  out.twoLines = true;
  out.split = FindSpecLenCharAddr(text, kBoxTextWidth, [&](std::string_view s) { return res->MeasureText(font, s).cx; });
  return out;
}

MessageBoxLayer::MessageBoxLayer(OwnerLayer* owner)
    : Dialog(owner, BoxRect(owner->Width(), owner->Height()), Texture(owner->scene(), "DlgBg.png", 3, 3)),
      owner_(owner) {
  if (IWidgetResources* res = scene() ? scene()->resources() : nullptr) {
    font_ = res->Font(12, 600, "宋体");
  }
  title_ = Texture(scene(), "MessageBoxTopTex.png", 1, 1);
  frame_ = Texture(scene(), "MessageBoxBg.png", 3, 3);
  info_ = Texture(scene(), "MsgIconInfo.png", 1, 1);
  ask_ = Texture(scene(), "MsgIconAsk.png", 1, 1);
  // Ok, Cancel and No share one position, which works because ShowMessage makes at most one of the
  // three visible.
  ok_ = BoxButton(this, "btOk.png", {348, 98});
  cancel_ = BoxButton(this, "btCancel.png", {348, 98});
  yes_ = BoxButton(this, "btYes.png", {235, 98});
  no_ = BoxButton(this, "btNo.png", {348, 98});
  SetVisible(0, 1);
}

// The buttons are sub-layers of this box, so they are destroyed here while their parent is still
// whole.
MessageBoxLayer::~MessageBoxLayer() {
  ok_.reset();
  cancel_.reset();
  yes_.reset();
  no_.reset();
}

Button* MessageBoxLayer::button(int answer) const {
  switch (answer) {
    case kAnsOk: return ok_.get();
    case kAnsCancel: return cancel_.get();
    case kAnsYes: return yes_.get();
    case kAnsNo: return no_.get();
    default: return nullptr;
  }
}

void MessageBoxLayer::ShowMessage(std::string_view text, int buttons, int icon) {
  text_ = std::string(rk::GbkCut(text, 255));
  buttons_ = buttons;
  icon_ = icon;
  // A reused box may still show the buttons of its last question, so all four are hidden before
  // the right ones are chosen. An unknown kind leaves the box without buttons.
  for (Button* b : {ok_.get(), cancel_.get(), yes_.get(), no_.get()}) b->SetVisible(0, 0);
  if (buttons == kMbOk) ok_->SetVisible(1, 0);
  if (buttons == kMbCancel) cancel_->SetVisible(1, 0);
  if (buttons == kMbYesNo) {
    yes_->SetVisible(1, 0);
    no_->SetVisible(1, 0);
  }
  // A box reused while it still shrinks from its last answer is shown again.
  if (shrinking()) HideNow();
  PopFromCenter();
}

// Takes the box away without sending an answer to the owner. The weak reference guards the last
// step, since hiding or shrinking may run code that destroys the box.
void MessageBoxLayer::CancelShow() {
  LayerRef self(this);
  if (popping()) {
    HideNow();  // cancelled during the pop: hidden at once
  } else {
    Shrink();
  }
  if (self) CancelTopLock();
}

void MessageBoxLayer::Answer(int answer) {
  if (!popped()) return;  // answers count once the box has popped
  LayerRef self(this);
  Shrink();
  // The lock is released before the owner hears the answer, because the owner's OnMessage then
  // locks the next waiting box.
  CancelTopLock();
  if (self && owner_) SendMessageTo(owner_, kMsgBoxAnswered, static_cast<std::uintptr_t>(answer), 0);
}

void MessageBoxLayer::OnChar(std::uintptr_t w, std::intptr_t) {
  const int answer = AnswerForChar(buttons_, w);
  if (answer >= 0) Answer(answer);
}

void MessageBoxLayer::OnMessage(Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  if (msg != kMsgClicked || !sender) return;
  // The sender's address identifies the button, and the loop value is itself the answer code, from
  // kAnsOk (0) to kAnsNo (3).
  for (int answer = kAnsOk; answer <= kAnsNo; ++answer) {
    if (sender == button(answer)) {
      Answer(answer);
      return;
    }
  }
}

void MessageBoxLayer::OnDraw(ICanvas& c) {
  Dialog::OnDraw(c);
  DrawImageAt(c, title_, {18, 15}, nullptr, 255);
  if (frame_) {
    BoxDef def;
    // The frame image is a 3 x 3 grid, one cell for each part of the box. The centre is the outer
    // box less one cell on each side: 10 x 10 cells would give 34, 45, 436, 128.
    for (std::uint32_t i = 0; i < 9; ++i) def.parts[i] = {frame_, i};
    const std::int32_t fw = frame_->grid.FrameWidth(), fh = frame_->grid.FrameHeight();
    def.box = {24, 35, 446, 138};
    def.centre = {24 + fw, 35 + fh, 446 - fw, 138 - fh};
    DrawImageBox(c, def, 255);
  }
  if (icon_ == kMiInfo) DrawImageAt(c, info_, {45, 58}, nullptr, 255);
  if (icon_ == kMiAsk) DrawImageAt(c, ask_, {45, 58}, nullptr, 255);
  // The text area runs from 85 to 427, which is the 342 that LayoutBoxText measures against, so
  // the two must change together.
  const BoxTextLines lines = LayoutBoxText(text_, scene() ? scene()->resources() : nullptr, font_);
  if (!lines.twoLines) {
    c.DrawGbkText(font_, text_.c_str(), -1, {85, 67, 427, 98}, 0, kBoxTextColor);
  } else {
    // The split offset serves as the byte length of the first line and as the start of the second,
    // which runs to the end of the text.
    c.DrawGbkText(font_, text_.c_str(), static_cast<int>(lines.split), {85, 60, 427, 72}, 0, kBoxTextColor);
    c.DrawGbkText(font_, text_.c_str() + lines.split, -1, {85, 84, 427, 96}, 0, kBoxTextColor);
  }
}

// boxes_ is declared before ids_ and waiting_, so by default it would be destroyed after them;
// clearing it here ends the boxes while both lists still exist.
OwnerLayer::~OwnerLayer() {
  boxes_.clear();
}

void OwnerLayer::LeaveSceneWithBoxes() {
  LeaveScene();
  for (auto& box : boxes_) {
    box->LeaveScene();
    for (int answer = kAnsOk; answer <= kAnsNo; ++answer) {
      if (Button* b = box->button(answer)) b->LeaveScene();
    }
  }
}

MessageBoxLayer* OwnerLayer::BoxOf(int id) const {
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    // Id 0 must not match, as it would return a box from a free slot.
    if (ids_[i] == id && id != 0) return boxes_[i].get();
  }
  return nullptr;
}

int OwnerLayer::PopMsgBox(std::string_view text, int buttons, int icon, int id) {
  if (GetVisible() == 0 || id == 0) return 0;
  // Any negative id asks for a generated one, so callers must keep the returned value: two first
  // calls with -5 return -1 and then -2. The counter restarts at -1 before it could overflow.
  if (id < 0) {
    id = nextId_;
    nextId_ = nextId_ == INT32_MIN + 1 ? -1 : nextId_ - 1;
  } else if (std::find(ids_.begin(), ids_.end(), id) != ids_.end()) {
    return 0;
  }
  MessageBoxLayer* box = nullptr;
  // Reusing a free slot keeps boxes_ from growing beyond the largest number of ids held at one
  // time.
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == 0) {
      ids_[i] = id;
      box = boxes_[i].get();
      break;
    }
  }
  if (!box) {
    ids_.push_back(id);
    boxes_.push_back(std::make_unique<MessageBoxLayer>(this));
    box = boxes_.back().get();
  }
  waiting_.push_back(id);
  box->ShowMessage(text, buttons, icon);
  return id;
}

void OwnerLayer::LockLastWaiting() {
  if (waiting_.empty() || !scene()) return;
  if (MessageBoxLayer* box = BoxOf(waiting_.back())) scene()->SetLockLayer(box);
}

void OwnerLayer::CancelMsgBox(const int* ids, int count) {
  LayerRef self(this);
  if (!ids) {
    if (!boxes_.empty()) {
      ids_[0] = 0;
      boxes_[0]->CancelShow();
    }
    waiting_.clear();
  } else {
    for (int i = 0; i < count && self; ++i) {
      for (std::size_t slot = 0; slot < ids_.size(); ++slot) {
        // Free slots hold 0, so a requested id of 0 is skipped instead of matching one of them.
        if (ids_[slot] != ids[i] || ids[i] == 0) continue;
        ids_[slot] = 0;
        std::erase(waiting_, ids[i]);
        // The slot is already freed and the id no longer waiting when this call runs. It may
        // destroy the owner, so the break leaves without touching the lists and the outer loop
        // tests self first.
        boxes_[slot]->CancelShow();
        break;
      }
    }
  }
  if (self) LockLastWaiting();
}

void OwnerLayer::OnMessage(Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  // The low 16 bits of l are x and the next 16 are y, both signed: 0xFFF60014 gives x 20 and y
  // -10.
  const Point p{static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF)};
  const auto keys = static_cast<std::uint32_t>(w);
  switch (msg) {
    case kMsgMouseMove: OnMouseMove(keys, p); return;
    case kMsgLButtonDown: OnLMouseDown(keys, p); return;
    case kMsgLButtonUp: OnLMouseUp(keys, p); return;
    case kMsgRButtonDown: OnRMouseDown(keys, p); return;
    case kMsgRButtonUp: OnRMouseUP(keys, p); return;
    case kMsgBoxAnswered: break;
    default: return;
  }
  std::size_t slot = 0;
  while (slot < boxes_.size() && boxes_[slot].get() != sender) ++slot;
  if (slot == boxes_.size()) return;
  const int id = ids_[slot];
  // Freeing the slot first lets the handler pop a new box into it. A slot that already held 0,
  // such as that of a cancelled box, has no question open and its answer is dropped.
  ids_[slot] = 0;
  if (id == 0) return;
  // The answered id leaves the waiting stack before its handler runs (the handler may pop more).
  std::erase(waiting_, id);
  LayerRef self(this);
  switch (w) {
    case kAnsOk: OnMsgBoxBtOk(id); break;
    case kAnsCancel: OnMsgBoxBtCancel(id); break;
    case kAnsYes: OnMsgBoxBtYes(id); break;
    case kAnsNo: OnMsgBoxBtNo(id); break;
    case kAnsClose: OnMsgBoxBtClose(id); break;
    default: break;
  }
  // With 5 and 7 waiting, answering 7 locks the box of 5; if the handler popped 9 meanwhile, the
  // box of 9 gets the lock. Nothing is done when the handler destroyed this owner.
  if (self) LockLastWaiting();
}

}  // namespace rk::e2d
