// The seal picker: five pages of seal pictures by type; a left press on a picture asks the room to
// stamp that seal on the chosen user (OnApplySeal, which the room hands to the engine). Created
// once per room window, filled once from the program's seal table; it stays open between stamps.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/SealPicker.h"
#include "client/win/IconGrid.h"
#include "ui/win/Form.h"
#include "ui/win/HintWindow.h"
#include "ui/win/ImageList.h"
#include "ui/win/PageControl.h"

namespace rk {

class TfrmSeal : public ui::Form {
 public:
  // table and pictures (the seals' list pictures, by each seal's own index) must outlive the picker
  // and stay unchanged: its pages point at the table's records.
  TfrmSeal(ui::Form* owner, HWND ownerWindow, const TSealTable& table, const ui::ImageList* pictures);

  ui::PageControl* bsSkinPageControl1;
  std::array<IconGrid*, TSealPickerModel::kPages> lists;  // bsSkinListView1 to 5

  std::function<void(std::int32_t userId, std::int32_t sealId, const std::string& userName)> OnApplySeal;

  void SetTarget(std::int32_t userId, const std::string& name) { model_.SetTarget(userId, name); }
  const TSealPickerModel& model() const { return model_; }
  bool hintShown() const { return hint_.shown(); }
  const std::string& hintText() const { return hintText_; }  // the last hint shown

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void Press(int page, int x, int y, int button, unsigned keys);
  void Hover(int page, int x, int y);
  TSealPickerModel model_;
  const ui::ImageList* pictures_;
  ui::HintWindow hint_;
  std::string hintText_;
};

// Places a form centred over its owner window (or the screen without one).
void CentreOnOwnerWindow(ui::Form& form);

}  // namespace rk
