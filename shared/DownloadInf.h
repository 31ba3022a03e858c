// The engine library's download service: IDownLoadService (from CreateDownLoadService) and the
// request it takes. Each task downloads one URL into a file on a worker thread of its own and reports
// to the request's window with posted messages (WParam: task ID).
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/ComBase.h"

inline constexpr GUID IID_IDownLoadService = {0x814292F7, 0xC638, 0x424F, {0xAF, 0x88, 0x78, 0x81, 0xAB, 0x79, 0x49, 0xEB}};

// Posted messages. LParam: bytes so far / size announced (0 when unknown) / 0 / 0.
inline constexpr UINT WM_DOWNLOAD_PROGRESS = 0x19B2;
inline constexpr UINT WM_DOWNLOAD_BEGIN = 0x19B3;
inline constexpr UINT WM_DOWNLOAD_DONE = 0x19B4;    // the file is complete under its target name
inline constexpr UINT WM_DOWNLOAD_FAILED = 0x19B5;  // once per task; a cancelled task posts nothing

// Texts are zero-terminated GBK of at most 255 bytes, the rest of each field zero.
#pragma pack(push, 1)
struct DownloadRequest {
  std::uint32_t window;  // HWND that receives the messages
  char fileName[256];    // target file; a relative path is taken from the current folder
  char folder[256];      // created (one level) when missing; may be empty
  char url[256];         // http:// or https://
};
#pragma pack(pop)
static_assert(sizeof(DownloadRequest) == 772);
static_assert(offsetof(DownloadRequest, window) == 0);
static_assert(offsetof(DownloadRequest, fileName) == 4);
static_assert(offsetof(DownloadRequest, folder) == 260);
static_assert(offsetof(DownloadRequest, url) == 516);

struct IDownLoadService : public IUnknown {
  // Does nothing; returns 0.
  virtual std::int32_t STDMETHODCALLTYPE Noop() = 0;
  // Starts a download and returns its task ID; while a task for the same URL (exact comparison) runs,
  // returns that task's ID instead and starts nothing.
  virtual std::uint32_t STDMETHODCALLTYPE AddTask(DownloadRequest request) = 0;
  // Stops the running task with that ID and returns once its worker has ended; no message follows.
  // An ID without a running task is ignored.
  virtual void STDMETHODCALLTYPE CancelTask(std::uint32_t taskId) = 0;

 protected:
  ~IDownLoadService() = default;
};

// The engine library's export: stores a new service with one reference in *service (the service
// ends with its last Release, after cancelling and waiting for every task still running).
using CreateDownLoadServiceFn = void(WINAPI*)(IDownLoadService** service);
