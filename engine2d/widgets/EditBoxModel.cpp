/*
 * Edits one line of text held in parallel arrays: shown_ and widths_ have one entry per character,
 * and in password mode real_ keeps the true characters behind the stars. Typing, pasting, deleting
 * and SetText all end in InsertUnFilteredWChars, which replaces the range between anchor_ and
 * caret_, rescrolls and notifies. Navigation keys and the mouse move just those two indexes; when
 * they are equal there is no selection. origin_ is the x of the first character, and
 * EnsureCaretVisible shifts it to scroll.
 */
#include "engine2d/widgets/EditBoxModel.h"

#include <algorithm>
#include <cmath>

#include "engine2d/widgets/GbkInput.h"
#include "shared/TextCodec.h"

namespace rk::e2d {

LumoEditBox2Model::LumoEditBox2Model(const EditSeams& seams, Size size, std::uint16_t flags, int iconWidth,
                                     NotifyFn notify)
    : seams_(seams), size_(size), flags_(flags), iconWidth_(iconWidth), notify_(std::move(notify)) {
  origin_ = LeftBound();
  // The measurer is called during construction, so it must be ready by then. The widths of x and *
  // are kept for spaces that measure as zero and for password stars.
  xWidth_ = seams_.measure.Measure(u"x").cx;
  lineHeight_ = seams_.measure.Measure(u"X").cy;
  starWidth_ = seams_.measure.Measure(u"*").cx;
}

bool LumoEditBox2Model::GetText(std::string& text) const {
  text = Utf16ToGbk(password() ? real_ : shown_);
  return true;
}

bool LumoEditBox2Model::SetText(std::string_view gbk) {
  if (readOnly_) return false;
  anchor_ = 0;
  // With the anchor at 0 and the caret at the end, everything is selected, so the insert replaces
  // the whole text.
  caret_ = static_cast<int>(shown_.size());
  InsertUnFilteredWChars(DecodeGbkInput(gbk.substr(0, gbk.find('\0'))));
  return true;
}

void LumoEditBox2Model::InsertChar(char16_t ch) {
  if (readOnly_) return;
  InsertUnFilteredWChars(std::u16string_view(&ch, 1));
}

void LumoEditBox2Model::MoveCursorToFirst() {
  if (readOnly_) return;
  caret_ = anchor_ = 0;
  EnsureCaretVisible();
}

int LumoEditBox2Model::WidthBefore(int index) const {
  int w = 0;
  for (int i = 0; i < index && i < static_cast<int>(widths_.size()); ++i) w += widths_[i];
  return w;
}

int LumoEditBox2Model::LineTop(int itemHeight) const {
  // A 16-high item in a 40-high box starts at (40 - 16 - 10) / 2 + 5 = 12. Centring wins when both
  // flags are set.
  if (flags_ & kEditVCentre) return (size_.cy - itemHeight - 2 * kVMargin) / 2 + kVMargin;
  if (flags_ & kEditBottom) return size_.cy - itemHeight - kVMargin;
  return kVMargin;
}

// An empty chars just deletes the selection. Read-only is not tested here but by the callers, and
// the change is notified even when the text stays the same.
void LumoEditBox2Model::InsertUnFilteredWChars(std::u16string_view chars) {
  if (caret_ != anchor_) {
    int lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
    shown_.erase(lo, hi - lo);
    widths_.erase(widths_.begin() + lo, widths_.begin() + hi);
    if (password()) real_.erase(lo, hi - lo);
    caret_ = anchor_ = lo;
  }
  EnsureCaretVisible();
  std::u16string accepted;
  std::vector<int> w;
  for (char16_t c : chars) {
    if (c == 0) break;
    int cw = seams_.measure.Measure(std::u16string_view(&c, 1)).cx;
    // Filtering goes by the character's own width, in password mode too; a zero-width space is
    // kept with the width of x.
    if (cw >= 1) {
      accepted.push_back(c);
      w.push_back(cw);
    } else if (c == u' ') {
      accepted.push_back(c);
      w.push_back(xWidth_);
    }
  }
  if (password()) {
    real_.insert(caret_, accepted);
    shown_.insert(caret_, accepted.size(), u'*');
    // Stars are what is drawn, so widths_ must hold their width for hit testing and caret position
    // to agree with the screen.
    std::fill(w.begin(), w.end(), starWidth_);
  } else {
    shown_.insert(caret_, accepted);
  }
  widths_.insert(widths_.begin() + caret_, w.begin(), w.end());
  caret_ += static_cast<int>(accepted.size());
  EnsureCaretVisible();
  anchor_ = caret_;
  // OnTxtChanged or the notify handler may destroy this model, so the watch is taken first and no
  // member is touched once it has expired.
  auto alive = alive_.Watch();
  OnTxtChanged();
  if (alive.expired()) return;
  Notify(kMsgTextChanged, 0, 0);
}

void LumoEditBox2Model::EnsureCaretVisible() {
  int L = LeftBound(), W = size_.cx, R = W - kMargin;
  int caretX = WidthBefore(caret_);
  // A caret outside the margins is brought back a quarter of the view inside, so scrolling goes in
  // jumps. At width 200 without an icon, q is 42 and R is 185: a caretX of 200 gives origin -57
  // and puts the caret at 143. The last line stops a gap from opening before the first character.
  int q = (W - L - kMargin) / 4;
  if (origin_ + caretX > R) origin_ = W - q - caretX - kMargin;
  else if (origin_ + caretX < L) origin_ = q + L - caretX;
  if (origin_ > L) origin_ = L;
}

int LumoEditBox2Model::OnKeyDown(int vk, std::uint32_t) {
  if (readOnly_) return 0;
  bool shift = seams_.keys && seams_.keys->IsDown(kVkShift);
  int len = static_cast<int>(shown_.size());
  switch (vk) {
    case kVkBack:
      // Without a selection, moving caret_ alone leaves anchor_ behind and so selects the one
      // character to delete.
      if (caret_ != anchor_) InsertUnFilteredWChars({});
      else if (caret_ > 0) { --caret_; InsertUnFilteredWChars({}); }
      return 0;
    case kVkDelete:
      if (caret_ != anchor_) InsertUnFilteredWChars({});
      else if (caret_ < len) { ++caret_; InsertUnFilteredWChars({}); }
      return 0;
    case kVkTab:
      return shift ? -1 : 1;
    case kVkEnd:
      caret_ = len;
      if (!shift) anchor_ = len;
      break;
    case kVkHome:
      caret_ = 0;
      if (!shift) anchor_ = 0;
      break;
    case kVkLeft:
      // Without Shift a selection collapses to its edge instead of moving on: with 2 to 5
      // selected, Left goes to 2 and Right to 5.
      if (shift) { if (caret_ > 0) --caret_; }
      else if (caret_ != anchor_) caret_ = anchor_ = std::min(caret_, anchor_);
      else if (caret_ > 0) caret_ = anchor_ = caret_ - 1;
      caretShown_ = true;
      break;
    case kVkRight:
      if (shift) { if (caret_ < len) ++caret_; }
      else if (caret_ != anchor_) caret_ = anchor_ = std::max(caret_, anchor_);
      else if (caret_ < len) caret_ = anchor_ = caret_ + 1;
      caretShown_ = true;
      break;
    default:
      return 0;
  }
  EnsureCaretVisible();
  return 0;
}

std::u16string LumoEditBox2Model::RealRange(int from, int to) const {
  const std::u16string& src = password() ? real_ : shown_;
  int lo = std::clamp(std::min(from, to), 0, static_cast<int>(src.size()));
  int hi = std::clamp(std::max(from, to), 0, static_cast<int>(src.size()));
  return src.substr(lo, hi - lo);
}

void LumoEditBox2Model::Copy() {
  // Password text is kept off the clipboard.
  if (caret_ == anchor_ || password() || !seams_.clipboard) return;
  // Sized in GBK bytes: a Chinese character takes two.
  seams_.clipboard->SetText(Utf16ToGbk(RealRange(anchor_, caret_)));
}

void LumoEditBox2Model::Paste() {
  if (!seams_.clipboard) return;
  auto text = seams_.clipboard->GetText();
  if (!text) return;
  std::string_view bytes(*text);
  InsertUnFilteredWChars(DecodeGbkInput(bytes.substr(0, bytes.find('\0'))));
}

void LumoEditBox2Model::OnChar(std::uint32_t code32, std::uint32_t flags) {
  if (readOnly_) return;
  std::uint16_t code = static_cast<std::uint16_t>(code32);
  switch (code) {
    case 1:
      // Selects all with the caret at the start, so the view scrolls back to the beginning.
      anchor_ = static_cast<int>(shown_.size());
      caret_ = 0;
      EnsureCaretVisible();
      return;
    case 3: Copy(); return;
    case 13: {
      // The Enter handler may destroy the model, so it is checked before the text is touched.
      auto alive = alive_.Watch();
      Notify(kMsgEditEnter, 13, static_cast<std::intptr_t>(flags));
      if (alive.expired()) return;
      InsertUnFilteredWChars({});
      return;
    }
    case 22: Paste(); return;
    case 24:
      if (caret_ == anchor_ || password()) return;
      Copy();
      InsertUnFilteredWChars({});
      return;
    default:
      // Backspace and Tab characters end here, since OnKeyDown handles those keys. A waiting lead
      // byte stays waiting.
      if (code >= 2 && code <= 29) return;
  }
  // The next character is consumed as the trail byte whether or not the pair is valid: 0xD6 then
  // 0xD0 inserts 中.
  if (pending_) {
    pending_ = false;
    // A pair that is no GBK character is dropped.
    if (auto c = DecodeTypedPair(lead_, static_cast<unsigned char>(code & 0xFF))) InsertUnFilteredWChars(std::u16string_view(&*c, 1));
    return;
  }
  if (code >= 128 && code <= 0xFF) {
    pending_ = true;
    lead_ = static_cast<std::uint8_t>(code);
    return;
  }
  char16_t c = code;
  InsertUnFilteredWChars(std::u16string_view(&c, 1));
}

void LumoEditBox2Model::OnImeChar(std::uint32_t code, std::uint32_t flags) {
  if (code <= 0xFF) {
    OnChar(code, flags);
    return;
  }
  if (readOnly_) return;
  // A lead byte typed earlier is dropped, or it would pair with a later, unrelated character.
  pending_ = false;
  if (auto c = DecodeTypedPair(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)))
    InsertUnFilteredWChars(std::u16string_view(&*c, 1));
}

void LumoEditBox2Model::OnLMouseDown(Point p) {
  if (readOnly_ || p.x > size_.cx - kMargin || p.x < LeftBound()) return;
  int rel = p.x - origin_;
  int sum = 0;
  int index = static_cast<int>(widths_.size());
  for (int i = 0; i < static_cast<int>(widths_.size()); ++i) {
    sum += widths_[i];
    if (sum >= rel) {
      // The nearer side of the character wins. With two widths of 10, rel 13 gives index 1 and rel
      // 17 gives index 2; a click past the text goes to its end.
      index = rel + widths_[i] / 2 > sum ? i + 1 : i;
      break;
    }
  }
  caret_ = anchor_ = index;
}

void LumoEditBox2Model::OnLMouseDblClick() {
  if (readOnly_) return;
  caret_ = 0;
  anchor_ = static_cast<int>(shown_.size());
  EnsureCaretVisible();
}

void LumoEditBox2Model::OnFocus() {
  if (readOnly_) return;
  if (password() && seams_.ime && !imeClosed_) {
    seams_.ime->CloseForPassword();
    imeClosed_ = true;
  }
  focused_ = caretShown_ = true;
  timer_ = true;
}

void LumoEditBox2Model::OnLostFocus() {
  // imeClosed_ is set only after a non-null ime was closed, so no null test is needed, and only a
  // close made by this model is undone.
  if (imeClosed_) {
    seams_.ime->Restore();
    imeClosed_ = false;
  }
  timer_ = false;
  focused_ = caretShown_ = false;
}

void LumoEditBox2Model::OnTimer(std::uint32_t id) {
  if (id == kCaretTimer) caretShown_ = !caretShown_;
}

std::uint32_t LumoEditBox2Model::InverseColour(float r, float g, float b, float a) {
  auto inv = [](float c) -> std::uint32_t { return c >= 0.5f ? 0 : 255; };
  std::uint32_t alpha = a >= 0.5f ? 255 : 0;
  return alpha << 24 | inv(r) << 16 | inv(g) << 8 | inv(b);
}

int LumoEditBox2Model::TabTarget(const std::vector<int>& candidates, int self, int direction) {
  if (candidates.empty() || direction == 0) return -1;
  // Both directions wrap round: among {2, 5, 9}, +1 from 2 gives 9 and -1 from 9 gives 2. A result
  // of -1 means there is no other field to go to.
  if (direction > 0) {
    int best = -1;
    for (int c : candidates)
      if (c < self && c > best) best = c;
    if (best >= 0) return best;
    int top = *std::max_element(candidates.begin(), candidates.end());
    return top == self ? -1 : top;
  }
  int best = -1;
  for (int c : candidates)
    if (c > self && (best < 0 || c < best)) best = c;
  if (best >= 0) return best;
  int low = *std::min_element(candidates.begin(), candidates.end());
  return low == self ? -1 : low;
}

}  // namespace rk::e2d
