/*
 * Checks the two ends of a program update: building the fixed-size download request and deciding
 * whether the downloaded program may stay. The accept step needs the program, its signature and
 * the key in one folder, and removes the program when it refuses. The files live in a map shared
 * with the remover, so a deletion shows up at once.
 */
#include "client/UpdateDownload.h"

#include <gtest/gtest.h>

#include <set>

#include "client/tests/MemoryFiles.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk;

// Works on the test's own file map by reference, so the map must outlive it. It reports success
// even if the path was not there.
struct Remover : IFileRemover {
  rk::testing::MemoryFiles& files;
  explicit Remover(rk::testing::MemoryFiles& f) : files(f) {}
  bool RemoveFile(const std::string& path) override {
    files.files.erase(path);
    return true;
  }
};

struct Verifier : ISignatureVerifier {
  bool answer = true;
  bool Verify(std::string_view, std::string_view, std::string_view) override { return answer; }
};

TEST(UpdateDownload, RequestsCarryFullPathsAndRefuseTextsThatDoNotFit) {
  DownloadRequest r;
  ASSERT_TRUE(BuildUpdateRequest(0x1234, "C:\\程序\\", "http://127.0.0.1:8080/download/setup.exe", r));
  EXPECT_EQ(r.window, 0x1234u);
  EXPECT_STREQ(r.fileName, "C:\\程序\\update.exe");
  EXPECT_STREQ(r.folder, "C:\\程序\\");
  EXPECT_STREQ(r.url, "http://127.0.0.1:8080/download/setup.exe");
  EXPECT_EQ(r.url[sizeof r.url - 1], 0);
  ASSERT_TRUE(BuildSignatureRequest(1, "C:\\A\\", "http://h/setup.exe", r));
  EXPECT_STREQ(r.fileName, "C:\\A\\update.exe.sig");
  EXPECT_STREQ(r.url, "http://h/setup.exe.sig");

  DownloadRequest kept{};
  kept.window = 7;
  rk::test::LogCapture log;
  // 9 characters of prefix plus 247 make 256, which leaves no room for the closing zero; with 246
  // they make 255 and fit. A refused build leaves the request as it was, hence the marker value 7.
  EXPECT_FALSE(BuildUpdateRequest(1, "C:\\A\\", "http://h/" + std::string(247, 'x'), kept));  // 256 bytes
  EXPECT_FALSE(BuildUpdateRequest(1, "C:\\" + std::string(245, 'd') + "\\", "http://h/", kept));  // path 259
  EXPECT_EQ(kept.window, 7u);
  EXPECT_TRUE(BuildUpdateRequest(1, "C:\\A\\", "http://h/" + std::string(246, 'x'), kept));  // 255 fits
}

TEST(UpdateDownload, OnlyAVerifiedUpdateIsKept) {
  rk::testing::MemoryFiles files;
  Remover remover(files);
  Verifier verifier;
  const std::string dir = "C:\\A\\";
  auto reset = [&] {
    files.files[dir + "update.exe"] = "program";
    files.files[dir + "update.exe.sig"] = std::string(256, 's');
    files.files[dir + "UpdateKey.der"] = std::string("\x30\x03\x01\x02\x03", 5);
  };
  reset();
  EXPECT_TRUE(AcceptDownloadedUpdate(files, remover, dir, verifier));
  EXPECT_EQ(files.files.count(dir + "update.exe"), 1u);

  verifier.answer = false;  // tampered
  EXPECT_FALSE(AcceptDownloadedUpdate(files, remover, dir, verifier));
  EXPECT_EQ(files.files.count(dir + "update.exe"), 0u);
  EXPECT_EQ(files.files.count(dir + "update.exe.sig"), 0u);

  verifier.answer = true;
  // The refusal above deleted files, so the whole set is put back first; the missing key is then
  // the one cause left for the next refusal.
  reset();
  files.files.erase(dir + "UpdateKey.der");  // no key: nothing is started
  EXPECT_FALSE(AcceptDownloadedUpdate(files, remover, dir, verifier));
  EXPECT_EQ(files.files.count(dir + "update.exe"), 0u);
  reset();
  files.files.erase(dir + "update.exe.sig");
  EXPECT_FALSE(AcceptDownloadedUpdate(files, remover, dir, verifier));
  EXPECT_EQ(files.files.count(dir + "update.exe"), 0u);
}

}  // namespace
