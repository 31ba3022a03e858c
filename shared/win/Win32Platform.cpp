/*
 * Implements the core's clock, file and log interfaces with Win32 calls and installs the module's
 * daily log. Log text passes from the DailyFileLog that InstallModuleLog registers to
 * Win32LogFileWriter::Append, which holds a LogFileLock on the path while it opens, writes and
 * closes the file. The file is opened afresh for each append, so no handle is kept between calls.
 * A failed open, read or write is reported as false.
 */
#include "shared/win/Win32Platform.h"

#include "shared/win/ModuleFolder.h"  // winsock2.h and windows.h, in that order
#include <cstdint>

namespace rk::win {

// Wraps to 0 after 2^32 ms, about 49.7 days, so measure spans by unsigned subtraction rather than
// by comparing two values.
std::uint32_t Win32Clock::TickCount() { return GetTickCount(); }

LocalTime Win32Clock::Now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

bool Win32FileSystem::FileExists(const std::string& path) {
  DWORD attr = GetFileAttributesA(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::ReadFile(const std::string& path, std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  // Cleared only once the file is open: a failed open leaves the caller's bytes alone, while a
  // failed read leaves the part read so far.
  bytes.clear();
  char buf[16384];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buf, got);
  }
  CloseHandle(h);
  return ok;
}

bool Win32FileSystem::WriteFile(const std::string& path, std::string_view bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  // A short write counts as failure. The leading :: selects the Win32 function instead of this
  // member.
  bool ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  CloseHandle(h);
  return ok;
}

namespace {
// One named mutex per log file, shared by every module and process that writes it: append handles
// alone do not make concurrent appends atomic everywhere (Wine computes the end, then writes).
class LogFileLock {
 public:
  // The name carries a hash because a backslash from the path is not allowed there. Letters are
  // lowered first, so C:\A.log and c:\a.log get the same mutex; two paths that collide merely wait
  // for each other.
  explicit LogFileLock(const std::string& path) {
    std::uint32_t h = 2166136261u;
    for (char c : path) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
      h = (h ^ b) * 16777619u;
    }
    char name[48];
    wsprintfA(name, "Local\\RoomLogFile-%08lx", static_cast<unsigned long>(h));
    mutex_ = CreateMutexA(nullptr, FALSE, name);
    if (mutex_) {
      DWORD r = WaitForSingleObject(mutex_, 5000);
      // WAIT_ABANDONED also grants ownership: the previous owner ended without releasing. After a
      // five-second time-out owned_ stays false and the append proceeds without the lock.
      owned_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
  }
  ~LogFileLock() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
  }
  LogFileLock(const LogFileLock&) = delete;
  LogFileLock& operator=(const LogFileLock&) = delete;

 private:
  HANDLE mutex_ = nullptr;
  bool owned_ = false;
};
}  // namespace

bool Win32LogFileWriter::Append(const std::string& folder, const std::string& path, std::string_view bytes) {
  if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder.c_str(), nullptr);
  LogFileLock lock(path);
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  CloseHandle(h);
  return ok;
}

std::string ModuleFolder() { return ModuleFolderOf(reinterpret_cast<const void*>(&ModuleFolder)); }

void InstallModuleLog() {
  // Statics, because the sink is registered by address and must outlive this call. The log is
  // declared last as it uses the other two.
  static Win32Clock clock;
  static Win32LogFileWriter writer;
  static DailyFileLog log(ModuleFolder(), clock, writer);
  SetLogSink(&log);
}

}  // namespace rk::win
