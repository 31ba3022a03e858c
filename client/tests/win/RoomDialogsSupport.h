// Shared pieces of the room dialogs' window tests: a folder of gift and seal pictures, a gift
// catalogue, posted mouse input and waiting on conditions.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/GiftInfoManager.h"
#include "ui/win/Application.h"
#include "ui/win/Control.h"

namespace rk::test {

// A 24-bit bitmap file of one colour with a darker frame.
std::string BitmapFile(int width, int height, COLORREF colour);
// A fresh folder under the temporary folder, ending in '\' (GBK), removed with the object.
class PictureFolder {
 public:
  PictureFolder();
  ~PictureFolder();
  const std::string& path() const { return path_; }
  void Write(const std::string& relative, const std::string& bytes);

 private:
  std::string path_;
  std::vector<std::string> files_, folders_;
};

struct GiftDef {
  std::int16_t id, group, type;
  const char* name;
  std::int32_t value;
  bool picture = true;
};
// A catalogue of the given gifts; pictures "GiftItem\%3d.bmp" are written for those that have one.
std::shared_ptr<const GiftCatalog> MakeCatalog(PictureFolder& folder, const std::vector<GiftDef>& gifts);

// Handles messages until done() holds; false after ceilingMs.
bool PumpUntil(ui::Application& app, const std::function<bool()>& done, DWORD ceilingMs = 5000);
// Posts a press and release at a client point of a control and handles them.
void PostClick(ui::Application& app, const ui::Control& c, int x, int y, UINT button = WM_LBUTTONDOWN,
               WPARAM keys = MK_LBUTTON);
// Posts a mouse move to a client point and handles it.
void PostMove(ui::Application& app, const ui::Control& c, int x, int y);
// Handles every message waiting now.
void Settle(ui::Application& app);

}  // namespace rk::test
