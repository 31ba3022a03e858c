/*
 * Gives the download service its Windows side: output files, paths, ticks, posted messages, HTTP
 * transfers and worker threads. The factory at the end hands a shared platform object to the
 * service. An output file must not exist beforehand and has to be closed before it can be renamed
 * over its target. Failed file and thread calls come back as false, null or an empty string.
 */
#include "engine/win/DownloadThread.h"

#include "shared/Debug.h"
#include "shared/win/ModuleThread.h"

namespace rk::win {
namespace {

class Win32DownloadFile : public IDownloadFile {
 public:
  explicit Win32DownloadFile(HANDLE file) : file_(file) {}
  ~Win32DownloadFile() override { Close(); }

  // WriteFile takes a 32-bit count, so large blocks go out in pieces of at most 0x10000000 bytes.
  // A call that succeeds but writes nothing counts as failure, or the loop would never end.
  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD piece = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size), written = 0;
      if (file_ == INVALID_HANDLE_VALUE || !WriteFile(file_, data, piece, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }

  // False when the data could not be written out: a full disk or a lost share may show only here.
  bool Close() override {
    // A second call, such as the destructor's after an explicit Close, does nothing and returns
    // true, so the first call's result is the one to check.
    if (file_ == INVALID_HANDLE_VALUE) return true;
    BOOL flushed = FlushFileBuffers(file_);
    BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return flushed != FALSE && closed != FALSE;
  }

 private:
  HANDLE file_;
};

}  // namespace

std::unique_ptr<TDownLoadThread> TDownLoadThread::Start(std::function<void()> body) {
  HANDLE thread = StartModuleThread(std::move(body));
  if (!thread) return nullptr;
  return std::make_unique<TDownLoadThread>(thread);
}

// Closing the handle neither stops the thread nor waits for it; Wait does the waiting.
TDownLoadThread::~TDownLoadThread() { CloseHandle(thread_); }

void TDownLoadThread::Wait() {
  if (GetThreadId(thread_) == GetCurrentThreadId()) return;  // a worker never waits for itself
  WaitForSingleObject(thread_, INFINITE);
}

std::uint32_t Win32DownloadPlatform::TickCount() { return GetTickCount(); }

void Win32DownloadPlatform::Post(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                                 std::int32_t lParam) {
  // Posting returns at once, so a worker can finish while the window's thread waits for it in a
  // cancel; a sent message would leave both waiting.
  PostMessageA(reinterpret_cast<HWND>(static_cast<UINT_PTR>(window)), message, wParam, lParam);
}

std::string Win32DownloadPlatform::AbsolutePath(const std::string& path) {
  // The first call returns the size with the final zero, the second the length without it: for
  // "C:\a.b" 7, then 6. A result not below the size means the path grew in between, and gives an
  // empty string.
  DWORD need = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return {};
  std::string full(need, '\0');
  DWORD got = GetFullPathNameA(path.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return {};
  full.resize(got);
  return full;
}

bool Win32DownloadPlatform::FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the last level of the path and no parents; false also when the folder already exists.
bool Win32DownloadPlatform::MakeFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }

bool Win32DownloadPlatform::FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32DownloadPlatform::RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

std::unique_ptr<IDownloadFile> Win32DownloadPlatform::CreateOutput(const std::string& path) {
  // CREATE_NEW refuses an existing file, so one that appears after a FileExists check is not
  // overwritten.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32DownloadFile>(file);
}

bool Win32DownloadPlatform::RenameFile(const std::string& from, const std::string& to) {
  // Replaces an existing target. Without the flag that allows copying it fails across volumes, so
  // both names must be on the same one.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

std::unique_ptr<IHttpTransfer> Win32DownloadPlatform::NewTransfer() { return http_.NewTransfer(); }

std::unique_ptr<IDownloadWorker> Win32DownloadPlatform::StartWorker(std::function<void()> body) {
  return TDownLoadThread::Start(std::move(body));
}

IDownLoadService* NewWin32DownLoadService() noexcept {
  // No exception may leave a noexcept function; the caller gets null instead.
  try {
    return NewDownLoadService(std::make_shared<Win32DownloadPlatform>());
  } catch (...) {
    WriteLog("CreateDownLoadService: out of memory");
    return nullptr;
  }
}

}  // namespace rk::win
