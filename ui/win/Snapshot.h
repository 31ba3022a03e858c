// Screenshots for tests: what a form shows, saved as PNG in the build's artifacts folder.
#pragma once
#include <windows.h>

#include <string>

namespace rk::ui {

class Form;

// The artifacts folder (ends in '\'): RK_ARTIFACTS from the environment, else the build's.
std::wstring ArtifactsFolder();
// Captures the form's window as it is on screen and writes <artifacts>\<name>.png; false on failure.
bool SnapshotWindow(Form& form, const std::string& name);
bool SnapshotHwnd(HWND hwnd, const std::wstring& file);

}  // namespace rk::ui
