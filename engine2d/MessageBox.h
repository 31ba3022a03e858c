// The 470x170 message box and the owner side that pops boxes by id, keeps them for reuse and
// hears the answers. A box answers once it has popped; it then shrinks, releases its lock and sends
// 0x50C (answer, 0) to its owner.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/Dialog.h"
#include "engine2d/WidgetResources.h"
#include "engine2d/Widgets.h"

namespace rk::e2d {

enum MessageButtons : int { kMbOk = 1, kMbCancel = 2, kMbYesNo = 3 };
enum MessageIcon : int { kMiNone = 0, kMiInfo = 1, kMiAsk = 2 };
enum BoxAnswer : int { kAnsOk = 0, kAnsCancel = 1, kAnsYes = 2, kAnsNo = 3, kAnsClose = 4 };

inline constexpr std::int32_t kBoxWidth = 470, kBoxHeight = 170, kBoxTextWidth = 342;
inline constexpr std::uint32_t kBoxTextColor = 0xFFE5CA53;

// (w - 470) / 2, (h - 170) / 2, 470 x 170 (integer division towards zero).
Rect BoxRect(std::int32_t ownerW, std::int32_t ownerH);
// The answer a character gives for a kind of buttons, -1 when it is ignored: Enter answers the
// default button (Ok, Cancel, Yes), "y" and "n" answer Yes and No of kind 3 (lower case only).
int AnswerForChar(int buttons, std::uintptr_t ch);

struct BoxTextLines {
  bool twoLines = false;
  std::size_t split = 0;  // byte offset of the second line
};
BoxTextLines LayoutBoxText(std::string_view text, IWidgetResources* res, const void* font);

class OwnerLayer;

class MessageBoxLayer : public Dialog {
 public:
  explicit MessageBoxLayer(OwnerLayer* owner);
  ~MessageBoxLayer() override;

  void ShowMessage(std::string_view text, int buttons, int icon);
  void CancelShow();
  const std::string& text() const { return text_; }
  int buttons() const { return buttons_; }
  Button* button(int answer) const;  // kAnsOk .. kAnsNo

  void OnDraw(ICanvas& c) override;
  void OnChar(std::uintptr_t w, std::intptr_t l) override;
  void OnMessage(Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override;
  void OnPoped() override { SetTopLock(); }

 private:
  void Answer(int answer);
  OwnerLayer* owner_;
  const void* font_ = nullptr;
  const ImageView* title_ = nullptr;
  const ImageView* frame_ = nullptr;
  const ImageView* info_ = nullptr;
  const ImageView* ask_ = nullptr;
  std::unique_ptr<Button> ok_, cancel_, yes_, no_;
  std::string text_;
  int buttons_ = kMbYesNo;
  int icon_ = kMiNone;
};

// A layer that pops message boxes and receives their answers (the owner side of LumoLayer).
class OwnerLayer : public Layer {
 public:
  using Layer::Layer;
  ~OwnerLayer() override;

  // The id of the shown box, 0 when nothing is shown (invisible owner, id 0, duplicate id).
  int PopMsgBox(std::string_view text, int buttons, int icon, int id);
  // ids null: the first box; else each named box. The lock goes to the last box still waiting.
  void CancelMsgBox(const int* ids, int count);
  const std::vector<int>& waiting() const { return waiting_; }
  std::size_t BoxCount() const { return boxes_.size(); }
  MessageBoxLayer* BoxOf(int id) const;
  // The scene goes first: this layer, its boxes and their buttons belong to none.
  void LeaveSceneWithBoxes();

  void OnMessage(Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override;
  virtual void OnMsgBoxBtOk(int id) {}
  virtual void OnMsgBoxBtCancel(int id) {}
  virtual void OnMsgBoxBtYes(int id) {}
  virtual void OnMsgBoxBtNo(int id) {}
  virtual void OnMsgBoxBtClose(int id) {}

 private:
  void LockLastWaiting();
  std::vector<std::unique_ptr<MessageBoxLayer>> boxes_;
  std::vector<int> ids_;
  std::vector<int> waiting_;
  int nextId_ = -1;
};

}  // namespace rk::e2d
