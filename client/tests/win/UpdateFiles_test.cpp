// The update check on real files: the development key and a sample signed with it.
#include "client/win/UpdateFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "shared/win/CryptoApiVerifier.h"
#include "shared/win/Win32Platform.h"

namespace {

using namespace rk;

// File names are appended to this directly, so the macro's value has to end with a path separator.
const std::string kSigned = RK_SIGNED_SAMPLES;

// Gives a folder under the temp directory named after the process ID, so test processes running at
// once don't share files. The trailing backslash lets callers append names directly, and a folder
// that already exists is simply reused.
std::string Folder() {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  std::string dir = std::string(base) + "updatecheck" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

TEST(UpdateFiles, ASignedUpdateIsKeptAndATamperedOneRemoved) {
  win::Win32FileSystem files;
  win::Win32FileRemover remover;
  win::CryptoApiVerifier verifier;
  const std::string dir = Folder();
  std::string program, signature, key;
  ASSERT_TRUE(files.ReadFile(kSigned + "sample.bin", program));
  ASSERT_TRUE(files.ReadFile(kSigned + "sample.bin.sig", signature));
  ASSERT_TRUE(files.ReadFile(kSigned + "update-dev.der", key));
  // The key has to be in place before the first check, because AcceptDownloadedUpdate is handed
  // only the folder and the verifier, not a key.
  ASSERT_TRUE(files.WriteFile(dir + "UpdateKey.der", key));

  ASSERT_TRUE(files.WriteFile(UpdateProgramPath(dir), program));
  ASSERT_TRUE(files.WriteFile(UpdateSignaturePath(dir), signature));
  EXPECT_TRUE(AcceptDownloadedUpdate(files, remover, dir, verifier));
  EXPECT_TRUE(files.FileExists(UpdateProgramPath(dir)));

  // Flips the lowest bit of the eleventh byte: the length stays the same and only the content
  // differs from what was signed.
  program[10] ^= 1;
  ASSERT_TRUE(files.WriteFile(UpdateProgramPath(dir), program));
  EXPECT_FALSE(AcceptDownloadedUpdate(files, remover, dir, verifier));
  EXPECT_FALSE(files.FileExists(UpdateProgramPath(dir)));
  EXPECT_FALSE(files.FileExists(UpdateSignaturePath(dir)));
  EXPECT_TRUE(remover.RemoveFile(UpdateProgramPath(dir)));  // already gone
}

}  // namespace
