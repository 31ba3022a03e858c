/*
 * Gives the hall and login code its Windows services: a named mutex, encryption of bytes for the
 * current user, folder calls, version lookup and traffic with the socket library. Outgoing calls
 * go through WireHallLink to whatever link is current, while HallSocketSink takes the library's
 * callbacks and passes them to the session. Failed Win32 calls come back as plain results such as
 * false, Failed or an empty string.
 */
#include "client/win/HallPlatform.h"

#include <wincrypt.h>
#include <winver.h>

#include <memory>

#include "shared/Debug.h"
#include "shared/DelphiFormat.h"

namespace rk::win {

// Drops any mutex already held first, so one object holds at most one handle. Existed still leaves
// a handle open, but this thread does not own that mutex, because the initial-owner flag counts
// only for the creator.
hall::IUserMutex::Result Win32UserMutex::Acquire(const std::string& name) {
  Release();
  SetLastError(ERROR_SUCCESS);
  handle_ = CreateMutexA(nullptr, TRUE, name.c_str());
  // Must be read straight after CreateMutexA: a valid handle alone does not tell a new mutex from
  // an existing one, and later calls may overwrite the code.
  const DWORD error = GetLastError();
  if (!handle_) {
    WriteLog(Format("CreateMutex failed (%d): %s", {static_cast<unsigned long>(error), name}));
    return Result::Failed;
  }
  return error == ERROR_ALREADY_EXISTS ? Result::Existed : Result::Created;
}

// Can be called repeatedly, since a null handle ends it at once. After Existed, ReleaseMutex
// simply fails for a non-owner and CloseHandle still drops the reference. ReleaseMutex works only
// on the thread that acquired the mutex.
void Win32UserMutex::Release() {
  if (!handle_) return;
  ReleaseMutex(handle_);
  CloseHandle(handle_);
  handle_ = nullptr;
}

namespace {

// Makes blob point at the caller's bytes without copying, so they must outlive its use. The
// const_cast only suits the DATA_BLOB field type; both callers pass the blob as input.
bool ToBlob(std::string_view bytes, DATA_BLOB& blob) {
  if (bytes.size() > 0x7FFFFFFF) return false;
  blob.cbData = static_cast<DWORD>(bytes.size());
  blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
  return true;
}

// Copies the bytes, then wipes and frees the buffer that DPAPI allocated with LocalAlloc. The wipe
// must come before LocalFree, or decrypted text would stay behind in freed heap memory. Call it
// once per successful result.
std::string TakeBlob(DATA_BLOB& out) {
  std::string bytes(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return bytes;
}

}  // namespace

// The output string is assigned only on success, so a caller's old value survives a failure. The
// same holds for Unprotect.
bool DpapiProtector::Protect(std::string_view plain, std::string& blob) {
  DATA_BLOB in{}, out{};
  if (!ToBlob(plain, in) ||
      !CryptProtectData(&in, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    WriteLog(Format("CryptProtectData failed (%d)", {static_cast<unsigned long>(GetLastError())}));
    return false;
  }
  blob = TakeBlob(out);
  return true;
}

bool DpapiProtector::Unprotect(std::string_view blob, std::string& plain) {
  DATA_BLOB in{}, out{};
  if (!ToBlob(blob, in) || !CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    WriteLog(Format("CryptUnprotectData failed (%d)", {static_cast<unsigned long>(GetLastError())}));
    return false;
  }
  plain = TakeBlob(out);
  return true;
}

bool Win32Directories::DirectoryExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder that is already there counts as success. CreateDirectoryA makes one level only, so the
// parent must exist.
bool Win32Directories::MakeDirectory(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Returns bare names of files and folders alike, without the path. "C:\data" is searched as
// "C:\data\*", and an empty path becomes "*", the current directory. A failed search gives an
// empty list, the same as an empty folder.
std::vector<std::string> Win32Directories::List(const std::string& path) {
  std::vector<std::string> names;
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

std::string GetFileVersionText(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return {};
  std::string info(size, '\0');
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return {};
  struct Translation {
    WORD language, codePage;
  };
  // This pointer and text below point into info, so info must stay alive and unchanged until the
  // result is copied out.
  Translation* translations = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
      length < sizeof(Translation))
    return {};
  char key[64];
  // The version strings sit under a key of language and code page, four hex digits each: 0x0804
  // and 0x04B0 give "\StringFileInfo\080404B0\FileVersion". That is 36 characters plus the
  // terminator, well within 64.
  wsprintfA(key, "\\StringFileInfo\\%04X%04X\\FileVersion", translations[0].language, translations[0].codePage);
  char* text = nullptr;
  if (!VerQueryValueA(info.data(), key, reinterpret_cast<void**>(&text), &length) || !text || length == 0) return {};
  return std::string(text, strnlen(text, length));
}

std::uint32_t OwnVersion() {
  char path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // GetModuleFileNameA returns the buffer size when the path is cut off, so n equal to 520 means a
  // truncated path and is treated as a failure.
  if (n == 0 || n >= sizeof path) return hall::PackVersion("");
  return hall::PackVersion(GetFileVersionText(path));
}

bool WireHallLink::Connect(const std::string& host, std::uint16_t port) {
  IWireLink* link = linkRef_ ? *linkRef_ : nullptr;
  return link && link->Connect(host.c_str(), port) == S_OK;
}

// The size check comes before the narrowing cast, so the length handed to the link cannot wrap. A
// missing link gives false, as in Connect.
bool WireHallLink::Send(std::string_view message) {
  IWireLink* link = linkRef_ ? *linkRef_ : nullptr;
  if (!link || message.size() > static_cast<std::size_t>(WIRELINK_MAX_MESSAGE)) return false;
  return link->Send(message.data(), static_cast<std::int32_t>(message.size())) >= 0;
}

// Both accepted interfaces yield the same pointer with one reference added; for others the output
// is nulled, as COM requires.
HRESULT STDMETHODCALLTYPE HallSocketSink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISocketEventSink)) {
    *ppv = static_cast<ISocketEventSink*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Exceptions must not cross into the library's calling code, so they end here in the log. The
// return value is -1 whether or not the session threw.
std::int32_t STDMETHODCALLTYPE HallSocketSink::OnConnect(std::int32_t errorCode, std::int32_t, IWireLink*) {
  try {
    session_.OnConnect(errorCode);
  } catch (const std::exception& e) {
    WriteLog(std::string("hall OnConnect: ") + e.what());
  } catch (...) {
    WriteLog("hall OnConnect failed");
  }
  return -1;
}

// A null packet or a length of zero or less reaches the session as an empty view, so the session
// still learns of the callback. The view borrows the library's buffer and is not a copy.
std::int32_t STDMETHODCALLTYPE HallSocketSink::OnReceive(const void* packet, std::int32_t length, IWireLink*) {
  try {
    if (packet && length > 0) session_.OnReceive(std::string_view(static_cast<const char*>(packet), static_cast<std::size_t>(length)));
    else session_.OnReceive({});
  } catch (const std::exception& e) {
    WriteLog(std::string("hall OnReceive: ") + e.what());
  } catch (...) {
    WriteLog("hall OnReceive failed");
  }
  return -1;
}

std::int32_t STDMETHODCALLTYPE HallSocketSink::OnLinkEvent(IWireLink*, std::int32_t value) {
  try {
    if (value == WIRELINK_EVENT_LOST) session_.OnLinkLost();
  } catch (...) {
    WriteLog("hall OnLinkEvent failed");
  }
  return -1;
}

}  // namespace rk::win
