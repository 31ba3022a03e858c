// Threads that keep the module holding their code loaded until they have ended, so that a library
// released by its user while one of its threads still runs is unloaded only after that thread.
#pragma once
#include <windows.h>

#include <functional>

namespace rk {

// Starts body on a new thread; exceptions from body end it quietly. Returns the thread's handle
// (the caller closes it; waiting on it waits for the very end of the thread), or nullptr when no
// thread could be started (body is then not run).
HANDLE StartModuleThread(std::function<void()> body);

}  // namespace rk
