/*
 * Gives tests a C interface to replace parts of an engine's environment, trigger a present and
 * read the picture back. Seams go into process-wide state that later engines pick up, so they must
 * be set before the engine is made. The other hooks act on an existing engine and tolerate a null
 * one.
 */
#include "engine2d/include/LumoTestHooks.h"

#include <algorithm>

#include "engine2d/dll/LumoNode.h"
#include "engine2d/dll/LumoTestSeams.h"

extern "C" void __cdecl LumoTestSetSeams(const LumoTestSeams* seams) {
  rk::e2d::win::EngineSeams& s = lumo::TestSeams();
  // Clearing first means that a null argument resets every seam.
  s = {};
  if (!seams) return;
  // The lambdas capture this copy, so the caller's struct may go away; what its user pointer
  // refers to must stay alive.
  const LumoTestSeams copy = *seams;
  if (copy.failureBox) s.failureBox = [copy](const std::string& text) { copy.failureBox(text.c_str(), copy.user); };
  s.failCreateDevice = copy.failCreateDevice != FALSE;
  if (copy.cooperativeLevel) s.cooperativeLevel = [copy](HRESULT real) { return copy.cooperativeLevel(real, copy.user); };
}

extern "C" void __cdecl LumoTestPresent(Lumo* engine) {
  if (engine) engine->impl()->engine().OnPresentTimer();
}

extern "C" int __cdecl LumoTestReadPicture(Lumo* engine, DWORD* out, int count) {
  if (!engine) return 0;
  const std::vector<DWORD> px = engine->impl()->engine().ReadPicture();
  // Copies at most count pixels but returns the full number, so a call with a null buffer tells
  // the size needed.
  if (out && count > 0) std::copy_n(px.begin(), std::min<std::size_t>(px.size(), static_cast<std::size_t>(count)), out);
  return static_cast<int>(px.size());
}

extern "C" const DWORD* __cdecl LumoTestDib(Lumo* engine, SIZE* size) {
  if (!engine || !engine->impl()->engine().layered()) return nullptr;
  if (size) *size = engine->impl()->engine().DibSize();
  return engine->impl()->engine().DibBits();
}
