// Saves what a view paints into a PNG file (screenshots for tests and the demo).
#pragma once
#include <windows.h>

#include <string>

namespace rk::html::win {

class HtmlViewWindow;

// Paints the view's client area into a bitmap and saves it as PNG; GDI+ must be started. False on
// any failure.
bool SaveViewPng(HWND hwnd, HtmlViewWindow& view, const std::wstring& file);

// Saves a bitmap as PNG; GDI+ must be started. False on any failure.
bool SaveBitmapPng(HBITMAP bmp, const std::wstring& file);

}  // namespace rk::html::win
