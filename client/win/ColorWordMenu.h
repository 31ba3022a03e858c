// Fills a pop-up menu with the colour words.
#pragma once
#include <windows.h>

namespace rk {

class TColorWordManager;

// Removes every item of menu and adds one radio item per colour word in catalogue order, captioned
// with its name; item i gets the command firstCommand + i. False when the menu is not valid.
bool FillColorWordMenu(HMENU menu, const TColorWordManager& words, UINT firstCommand);

}  // namespace rk
