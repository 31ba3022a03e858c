// download_fetch URL FILE: downloads URL into FILE through the download service and prints
// "ok <milliseconds> <bytes>" (time from AddTask to the done message) or "failed". Used by
// download_bench to compare the service with curl.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "engine/win/DownloadThread.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DOWNLOAD_DONE || message == WM_DOWNLOAD_FAILED) {
    // The exit code travels in WM_QUIT's wParam, which also ends the message loop in main.
    PostQuitMessage(message == WM_DOWNLOAD_DONE ? 0 : 1);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  // The lengths are checked here because the strcpy calls below check nothing.
  if (argc != 3 || std::strlen(argv[1]) > 255 || std::strlen(argv[2]) > 255) {
    std::fprintf(stderr, "usage: download_fetch URL FILE\n");
    return 2;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "DownloadFetch";
  RegisterClassA(&wc);
  // A message-only window is never shown but still receives what the service sends to it.
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  IDownLoadService* service = rk::win::NewWin32DownLoadService();
  if (!hwnd || !service) return 1;

  DownloadRequest request;
  std::memset(&request, 0, sizeof request);
  // Window handles have only 32 significant bits, in 64-bit Windows too, so the cast loses
  // nothing.
  request.window = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(hwnd));
  std::strcpy(request.fileName, argv[2]);
  std::strcpy(request.url, argv[1]);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  service->AddTask(request);
  MSG msg;
  int rc = 1;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  // GetMessage also ends the loop with -1 on an error; rc then stays 1, a failure.
  if (msg.message == WM_QUIT) rc = static_cast<int>(msg.wParam);
  QueryPerformanceCounter(&end);
  // Released after the end time is taken, so shutting the service down is not measured.
  service->Release();

  WIN32_FILE_ATTRIBUTE_DATA data;
  // The size comes in two 32-bit halves: high 1 and low 0 make 4,294,967,296.
  long long bytes = GetFileAttributesExA(argv[2], GetFileExInfoStandard, &data)
                        ? (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow
                        : -1;
  if (rc != 0) {
    std::printf("failed\n");
    return 1;
  }
  // Ticks to milliseconds: 5,000,000 ticks at 10,000,000 per second print as 500.000.
  std::printf("ok %.3f %lld\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart, bytes);
  return 0;
}
