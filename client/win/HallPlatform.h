// Win32 implementations of the hall and login seams: the named per-user mutex, DPAPI protection of
// remembered passwords, folders, the program's own version, and the hall link over the socket
// library with its event sink.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "client/HallSession.h"
#include "client/UserStore.h"
#include "shared/WireLinkInf.h"

namespace rk::win {

class Win32UserMutex : public hall::IUserMutex {
 public:
  ~Win32UserMutex() override { Release(); }
  // A NULL handle is a failure (logged with the error code), never a success.
  Result Acquire(const std::string& name) override;
  void Release() override;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// CryptProtectData for the current user, without any prompt.
class DpapiProtector : public IDataProtector {
 public:
  bool Protect(std::string_view plain, std::string& blob) override;
  bool Unprotect(std::string_view blob, std::string& plain) override;
};

class Win32Directories : public IDirectories {
 public:
  bool DirectoryExists(const std::string& path) override;
  bool MakeDirectory(const std::string& path) override;
  std::vector<std::string> List(const std::string& path) override;
};

// FileVersion of a file's version resource under its first listed translation; "" when none.
std::string GetFileVersionText(const std::string& path);
// PackVersion of the running program's FileVersion.
std::uint32_t OwnVersion();

// The hall's link: calls through the helper's link reference, so that it always sees the current link.
class WireHallLink : public hall::IHallLink {
 public:
  explicit WireHallLink(IWireLink** linkRef) : linkRef_(linkRef) {}
  bool Connect(const std::string& host, std::uint16_t port) override;
  bool Send(std::string_view message) override;

 private:
  IWireLink** linkRef_;
};

// The hall's socket event sink: hands every callback to the session; never lets an exception out.
// Owned by the hall (its reference count only tracks the library's references).
class HallSocketSink final : public ISocketEventSink {
 public:
  explicit HallSocketSink(hall::HallSession& session) : session_(session) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs_)); }
  std::int32_t STDMETHODCALLTYPE OnConnect(std::int32_t errorCode, std::int32_t reserved, IWireLink* link) override;
  std::int32_t STDMETHODCALLTYPE OnReceive(const void* packet, std::int32_t length, IWireLink* link) override;
  std::int32_t STDMETHODCALLTYPE OnLinkEvent(IWireLink* link, std::int32_t value) override;
  LONG References() const { return refs_; }

 private:
  hall::HallSession& session_;
  LONG refs_ = 0;
};

}  // namespace rk::win
