// The emoticon picker: a borderless, stay-on-top tool popup with one tab per group of the emotion
// catalogue, each a grid of thumbnails. A click on a face hands its picture and type to the
// receiver and closes the popup; so does losing activation, without a choice. One instance serves
// the whole program; each opener sets itself as the receiver before ShowAt.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "client/EmotionManager.h"
#include "client/win/EmotionFrame.h"
#include "shared/Platform.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/PageControl.h"

namespace rk {

class TfrmEmotion : public ui::Form {
 public:
  static constexpr int kWidth = 460, kHeight = 244;
  using Receiver = std::function<void(const std::string& picture, const std::string& type)>;

  // folder: program folder + "emotions\"; the catalogue is loaded from it when it is not yet.
  TfrmEmotion(ui::Form* owner, TEmotionManager& catalogue, IFileSystem& files, std::string folder);

  // Opens at a screen point (up and left of it near the screen's edges), every tab on its first page.
  void ShowAt(POINT at);
  // The receiver of the next choice, kept with its owner's token; ClearReceiver(token) drops it when
  // it is still that owner's (a window that goes away clears its own).
  void SetReceiver(const void* token, Receiver receiver);
  void ClearReceiver(const void* token);
  bool loaded() const { return loaded_; }

  ui::Label* lb = nullptr;
  ui::PageControl* pgTab = nullptr;
  std::vector<ui::Panel*> sheets;
  std::vector<TframeEmotion*> frames;

 private:
  void Selected(const std::string& picture, const std::string& type);

  TEmotionManager& catalogue_;
  IFileSystem& files_;
  std::string folder_;
  bool loaded_ = false;
  const void* receiverToken_ = nullptr;
  Receiver receiver_;
};

}  // namespace rk
