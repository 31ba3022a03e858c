// The library's sound service and its six C exports over the players of SoundPlayer.dll.
#ifndef LUMO_BUILDING_ENGINE
#define LUMO_BUILDING_ENGINE
#endif
#include "engine2d/include/LumoGameEngine.h"

#include <memory>
#include <string>

#include "engine2d/SoundService.h"
#include "engine2d/include/SoundPlayerInf.h"
#include "shared/Debug.h"

namespace {

// The callback handed to the player library. It turns the user pointer back into the sink given to
// SetCallback and stops exceptions here, because they must not unwind through the library's
// frames. A null sink or an exception answers 0.
int __stdcall NeedData(void*, void* user, UINT msg, UINT_PTR, UINT_PTR) {
  try {
    return user ? static_cast<rk::e2d::IPlayerSink*>(user)->OnPlayerMessage(msg) : 0;
  } catch (...) {
    return 0;
  }
}

// Adapts one library player to the engine's interface. It takes over the pointer it is given and
// releases it once, in the destructor.
class LibPlayer : public rk::e2d::ISoundPlayer {
 public:
  explicit LibPlayer(ISoundPlayerLib* p) : p_(p) {}
  ~LibPlayer() override { p_->Release(); }
  int FileFormat(const std::string& path) override { return p_->GetFileFormat(path.c_str()); }
  bool OpenStream(const void* data, std::size_t size, int format) override {
    // Success is a return value of exactly 1; other values count as failure. The same test applies
    // to Play.
    return p_->OpenStream(1, 1, data, static_cast<UINT>(size), format) == 1;
  }
  void Push(const void* data, std::size_t size) override { p_->PushDataToStream(data, static_cast<UINT>(size)); }
  bool Play() override { return p_->Play() == 1; }
  void Stop() override { p_->Stop(); }
  void SetVolume(int left, int right) override {
    p_->SetPlayerVolume(static_cast<UINT>(left), static_cast<UINT>(right));
  }
  bool IsPlaying() override {
    // Zeroed first, so a GetStatus call that fills in nothing reads as not playing.
    SoundPlayerStatus s{};
    p_->GetStatus(&s);
    return s.playing != 0;
  }
  // The sink travels as the user pointer and must outlive its registration. It converts to void*
  // from IPlayerSink*, the very type NeedData casts back to.
  void SetCallback(rk::e2d::IPlayerSink* sink, std::uint32_t mask) override { p_->SetCallbackFunc(&NeedData, mask, sink); }

 private:
  ISoundPlayerLib* p_;
};

// SoundPlayer.dll from this library's folder, by full path, at the first player; never unloaded
// (its threads may outlive a player).
class LibFactory : public rk::e2d::ISoundPlayerFactory {
 public:
  std::unique_ptr<rk::e2d::ISoundPlayer> CreatePlayer() override {
    // One attempt per factory: after a failure tried_ stays set, and later calls return null
    // without searching the disk or logging again.
    if (!create_ && !tried_) {
      tried_ = true;
      HMODULE self = nullptr;
      char path[MAX_PATH] = {};
      // Looks up the module that contains NeedData, which is this library and not the program that
      // loaded it. The reference count is left alone, so no FreeLibrary is owed.
      if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCSTR>(&NeedData), &self) &&
          GetModuleFileNameA(self, path, MAX_PATH) > 0) {
        std::string dll(path);
        // Keeps everything up to and including the last backslash: "C:\Game\Engine.dll" becomes
        // "C:\Game\" before the file name is added.
        dll.resize(dll.find_last_of('\\') + 1);
        dll += "SoundPlayer.dll";
        // With a full path, this flag makes Windows look for the library's own dependencies in its
        // folder first, instead of in the program's folder.
        if (HMODULE lib = LoadLibraryExA(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
          // The creation function is found by ordinal 1, not by name, so the library must keep
          // that ordinal.
          create_ = reinterpret_cast<CreateSoundPlayerFn>(
              reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(1))));
        }
      }
      if (!create_) rk::WriteLog("SoundPlayer.dll could not be loaded");
    }
    // A null result covers both a library that did not load and a library that refused to create a
    // player.
    ISoundPlayerLib* p = create_ ? create_() : nullptr;
    return p ? std::make_unique<LibPlayer>(p) : nullptr;
  }

 private:
  CreateSoundPlayerFn create_ = nullptr;
  bool tried_ = false;
};

// The order of the members matters: the service is constructed with the factory and must be
// destroyed before it.
struct Service {
  LibFactory factory;
  rk::e2d::SoundService service{factory};
};
Service* g_service = nullptr;

// Creates the shared service on first use, so a program that plays no sound does not load the
// player library.
rk::e2d::SoundService& TheService() {
  if (!g_service) g_service = new Service;
  return g_service->service;
}

// Runs f and turns any exception into the fallback, since callers of the C exports may not be able
// to handle C++ exceptions. Both share one type, so callers with a void action append ", 0" to
// give it a value.
template <typename F>
auto Guarded(F f, decltype(f()) fallback) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    rk::WriteLog("LumoGameEngine: a sound call failed");
    return fallback;
  }
}

// Finds the resource bytes and passes them to PlayMemory. The bytes stay part of the loaded module
// and are not freed here. A null type or a failed lookup leaves null and size 0, and PlayMemory's
// result is then returned.
int PlayResource(rk::e2d::SoundService& service, HINSTANCE module, LPCSTR name, const char* type, int format,
                 BOOL loop) {
  return Guarded(
      [&] {
        const void* data = nullptr;
        std::size_t size = 0;
        if (type) {
          if (HRSRC res = FindResourceA(module, name, type)) {
            if (HGLOBAL g = LoadResource(module, res)) {
              data = LockResource(g);
              size = data ? SizeofResource(module, res) : 0;
            }
          }
        }
        return service.PlayMemory(data, size, format, loop != FALSE);
      },
      -1);
}

}  // namespace

namespace lumo {

// Library unload (not process exit, when the players' threads are gone already): the service stops
// and releases every player.
void ShutdownSoundService() {
  // Deleting null is harmless, so this works when no sound was played. With the pointer cleared, a
  // later call would create a new service.
  delete g_service;
  g_service = nullptr;
}

}  // namespace lumo

extern "C" int __cdecl SoundServicePlay(const char* path, BOOL loop) {
  if (!path) return -1;
  // TheService is called inside the lambda, so an exception from creating the service also ends as
  // -1.
  return Guarded([&] { return TheService().PlayFile(path, loop != FALSE); }, -1);
}

extern "C" int __cdecl SoundServicePlayResource(HINSTANCE module, UINT id, const char* type, int format, BOOL loop) {
  // Integer resource ids have 16 bits, so the upper half is masked off: 0x10065 becomes 0x65, id
  // 101.
  return PlayResource(TheService(), module, MAKEINTRESOURCEA(id & 0xFFFF), type, format, loop);
}

extern "C" int __cdecl SoundServicePlayNamedResource(HINSTANCE module, const char* name, const char* type, int format,
                                                     BOOL loop) {
  if (!name) return -1;
  return PlayResource(TheService(), module, name, type, format, loop);
}

extern "C" void __cdecl SoundServiceStopAll() {
  Guarded([] { return TheService().StopAll(), 0; }, 0);
}

extern "C" void __cdecl SoundServiceStopOne(int index) {
  Guarded([&] { return TheService().StopOne(index), 0; }, 0);
}

extern "C" void __cdecl SoundServiceKeepAllSilent(BOOL silent) {
  Guarded([&] { return TheService().KeepAllSilent(silent != FALSE), 0; }, 0);
}

// SoundPlayService: a pool of its own.

namespace {
// The impl pointer must be a Service, as the constructor below makes it, because the cast checks
// nothing.
rk::e2d::SoundService& Own(void* impl) { return static_cast<Service*>(impl)->service; }
}  // namespace

// Each object has its own factory too, so it makes its own attempt to load the library. Windows
// then reuses the module if it is already in the process.
SoundPlayService::SoundPlayService() : impl_(new Service) {}
// The cast is needed for the Service destructor to run, which a delete through void* would not do.
SoundPlayService::~SoundPlayService() { delete static_cast<Service*>(impl_); }

int SoundPlayService::Play(const char* path, bool loop) {
  if (!path) return -1;
  return Guarded([&] { return Own(impl_).PlayFile(path, loop); }, -1);
}

int SoundPlayService::Play(HINSTANCE module, UINT id, const char* type, SoundFormat format, bool loop) {
  return PlayResource(Own(impl_), module, MAKEINTRESOURCEA(id & 0xFFFF), type, format, loop ? TRUE : FALSE);
}

int SoundPlayService::Play(HINSTANCE module, const char* name, const char* type, SoundFormat format, bool loop) {
  if (!name) return -1;
  return PlayResource(Own(impl_), module, name, type, format, loop ? TRUE : FALSE);
}

void SoundPlayService::StopAll() {
  Guarded([&] { return Own(impl_).StopAll(), 0; }, 0);
}

void SoundPlayService::StopOne(int index) {
  Guarded([&] { return Own(impl_).StopOne(index), 0; }, 0);
}

void SoundPlayService::KeepAllSilent(bool silent) {
  Guarded([&] { return Own(impl_).KeepAllSilent(silent), 0; }, 0);
}
