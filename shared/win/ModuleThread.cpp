#include "shared/win/ModuleThread.h"

#include <memory>

namespace rk {
namespace {

struct ThreadStart {
  std::function<void()> body;
  HMODULE module = nullptr;  // one reference of ours, given back as the thread exits
};

DWORD WINAPI ModuleThreadEntry(LPVOID param) {
  HMODULE module = nullptr;
  {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(param));
    module = start->module;
    try {
      start->body();
    } catch (...) {
    }
  }
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

HANDLE StartModuleThread(std::function<void()> body) {
  auto start = std::make_unique<ThreadStart>();
  start->body = std::move(body);
  // Taken here, before the thread exists, so the module cannot go away in between.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&ModuleThreadEntry), &start->module))
    start->module = nullptr;
  HANDLE thread = CreateThread(nullptr, 0, ModuleThreadEntry, start.get(), 0, nullptr);
  if (!thread) {
    if (start->module) FreeLibrary(start->module);
    return nullptr;
  }
  start.release();
  return thread;
}

}  // namespace rk
