// The update download's files and its check: the program is downloaded to program folder +
// "update.exe", its signature (the address + ".sig") beside it as "update.exe.sig", and it may be
// started only once that signature verifies with the installation's key file (program folder +
// "UpdateKey.der", DER or PEM). Otherwise both files are removed and "下载错误，请稍后再试！" is shown.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/DownloadInf.h"
#include "shared/Platform.h"
#include "shared/UpdateSignature.h"

namespace rk {

inline constexpr const char* kUpdateFileName = "update.exe";
inline constexpr const char* kUpdateKeyFileName = "UpdateKey.der";
inline constexpr const char* kDownloadError = "下载错误，请稍后再试！";

class IFileRemover {
 public:
  virtual ~IFileRemover() = default;
  virtual bool RemoveFile(const std::string& path) = 0;  // true also when there was no such file
};

std::string UpdateProgramPath(std::string_view programDir);  // program folder + "update.exe"
std::string UpdateSignaturePath(std::string_view programDir);  // that + ".sig"

// The download service's requests for the program and for its signature: full target paths, the
// program folder and the address. False (request untouched) when a text does not fit its 255 bytes:
// a cut path or address would fetch or write something else.
bool BuildUpdateRequest(std::uint32_t window, std::string_view programDir, std::string_view url, DownloadRequest& request);
bool BuildSignatureRequest(std::uint32_t window, std::string_view programDir, std::string_view url,
                           DownloadRequest& request);

// After both downloads: true when the program may be started. Otherwise both files are removed
// and the reason is logged.
bool AcceptDownloadedUpdate(IFileSystem& files, IFileRemover& remover, std::string_view programDir,
                            ISignatureVerifier& verifier);

}  // namespace rk
