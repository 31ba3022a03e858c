/*
 * Builds the download requests for the update program and its signature, then decides whether the
 * downloaded program is accepted. Both requests and the later check take their paths from the same
 * two functions, so they name the same files. File names are appended directly to programDir,
 * which therefore has to end with its separator. AcceptDownloadedUpdate belongs after both
 * downloads, since it verifies the files on disk.
 */
#include "client/UpdateDownload.h"

#include <cstring>

#include "shared/Debug.h"

namespace rk {

namespace {

constexpr std::size_t kFieldText = 255;

bool Fill(std::uint32_t window, std::string_view file, std::string_view folder, std::string_view url,
          DownloadRequest& request) {
  if (file.size() > kFieldText || folder.size() > kFieldText || url.size() > kFieldText) {
    WriteLog("update download: a path or the address is longer than 255 bytes");
    return false;
  }
  DownloadRequest r;
  // The copies below write just the bytes of each text, so this zeroes the rest of the fields and
  // any padding.
  std::memset(&r, 0, sizeof r);
  r.window = window;
  std::memcpy(r.fileName, file.data(), file.size());
  std::memcpy(r.folder, folder.data(), folder.size());
  std::memcpy(r.url, url.data(), url.size());
  request = r;
  return true;
}

}  // namespace

std::string UpdateProgramPath(std::string_view programDir) { return std::string(programDir) + kUpdateFileName; }

std::string UpdateSignaturePath(std::string_view programDir) { return UpdateProgramPath(programDir) + ".sig"; }

bool BuildUpdateRequest(std::uint32_t window, std::string_view programDir, std::string_view url, DownloadRequest& request) {
  return Fill(window, UpdateProgramPath(programDir), programDir, url, request);
}

bool BuildSignatureRequest(std::uint32_t window, std::string_view programDir, std::string_view url,
                           DownloadRequest& request) {
  return Fill(window, UpdateSignaturePath(programDir), programDir, SignatureUrl(url), request);
}

bool AcceptDownloadedUpdate(IFileSystem& files, IFileRemover& remover, std::string_view programDir,
                            ISignatureVerifier& verifier) {
  const std::string program = UpdateProgramPath(programDir), signature = UpdateSignaturePath(programDir);
  if (VerifySignedFile(files, program, signature, std::string(programDir) + kUpdateKeyFileName, verifier)) return true;
  if (!remover.RemoveFile(program)) WriteLog("update download: could not remove " + program);
  // The result is false whatever the removals answer; a failed removal of the program is logged as
  // well.
  remover.RemoveFile(signature);
  return false;
}

}  // namespace rk
