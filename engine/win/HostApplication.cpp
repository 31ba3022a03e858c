#include "engine/win/HostApplication.h"

namespace rk::win {
namespace {

// The library's own object stands for itself: the engine reaches nothing through it.
char g_own;
void* g_current = &g_own;
void* g_remembered = nullptr;

}  // namespace

void SetHostApplication(void* app) {
  if (app) {
    if (!g_remembered) g_remembered = g_current;
    g_current = app;
  } else if (g_remembered) {
    g_current = g_remembered;
    g_remembered = nullptr;
  }
}

void* CurrentApplication() { return g_current; }
void* OwnApplication() { return &g_own; }

}  // namespace rk::win
