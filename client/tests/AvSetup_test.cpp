// The video set-up's store and preview: "AVSet.ini" read afresh and changed one key at a time, the
// registry written before the file, and the preview's order on the camera seam.
#include <gtest/gtest.h>

#include "client/AvSetIniFile.h"
#include "client/VideoWizzardForm.h"
#include "client/tests/LoggedRegistry.h"
#include "client/tests/MemoryFiles.h"
#include "tests/support/FakeCamera.h"

namespace rk {
namespace {

constexpr char kPath[] = "C:\\prog\\AVSet.ini";

// The file system and the registry in one log, so that the order of writes shows.
struct LoggedFiles : testing::MemoryFiles {
  // The vector belongs to the test, which can share it with the registry; while null, writes are
  // stored but not logged.
  std::vector<std::string>* log = nullptr;
  bool unreadable = false;
  bool ReadFile(const std::string& path, std::string& bytes) override {
    // Fails the read while the stored bytes stay in place, so a test can still check that they
    // were not changed.
    return !unreadable && MemoryFiles::ReadFile(path, bytes);
  }
  bool WriteFile(const std::string& path, std::string_view bytes) override {
    if (log) log->push_back("file " + std::string(bytes));
    return MemoryFiles::WriteFile(path, bytes);
  }
};
using testing::LoggedRegistry;

TEST(AvSetIniFile, ReadsAfreshAndWritesOneKeyKeepingTheRest) {
  LoggedFiles files;
  AvSetIniFile ini(files, kPath);
  EXPECT_EQ(ReadVideoDeviceIndex(ini), 0) << "no file";
  files.files[kPath] = "; kept\r\n[Other]\r\nA=1\r\n[avset]\r\nAudioInDrvIndex=-1\r\nVideoDrvIndex=abc\r\n";
  EXPECT_EQ(ReadVideoDeviceIndex(ini), 0) << "not a number";
  EXPECT_EQ(ini.ReadInt(kAvSetSection, kAudioInDrvIndex), -1) << "section names ignore case";
  // The new key goes to the end of the existing section, which keeps its own spelling, and the
  // line with abc stays as it was.
  WriteAudioOutDeviceIndex(ini, 2);
  EXPECT_EQ(files.files[kPath],
            "; kept\r\n[Other]\r\nA=1\r\n[avset]\r\nAudioInDrvIndex=-1\r\nVideoDrvIndex=abc\r\nAudioOutDrvIndex=2\r\n");
  files.files[kPath] = "[AVSet]\r\nVideoDrvIndex=1\r\n";  // changed by another program meanwhile
  EXPECT_EQ(ReadVideoDeviceIndex(ini), 1);
  // If the failed read counted as an empty file, this write would replace the content with a
  // single key. WriteInt returns false instead.
  files.unreadable = true;
  EXPECT_FALSE(ini.WriteInt(kAvSetSection, kVideoDrvIndex, 5)) << "an unreadable file is not overwritten";
  EXPECT_EQ(files.files[kPath], "[AVSet]\r\nVideoDrvIndex=1\r\n");
  files.unreadable = false;
  // A missing file is another case: it is created with the section and the one key.
  files.files.clear();
  WriteAudioInDeviceIndex(ini, -1);
  EXPECT_EQ(files.files[kPath], "[AVSet]\r\nAudioInDrvIndex=-1\r\n") << "a new file";
}

TEST(VideoWizzardStore, DisabledOfTwoCamerasGoesToTheRegistryThenTheFileAndReopensWithoutPreview) {
  std::vector<std::string> log;
  LoggedFiles files;
  files.log = &log;
  LoggedRegistry reg(log);
  AvSetIniFile ini(files, kPath);
  test::FakeCamera cams({"Cam A", "Cam B"});
  TfrmVideoWizzardModel first(reg, ini, cams.Enumerate());
  // The entry for no video comes after the cameras, so its index equals their number, 2 here.
  // PreviewCamera() gives no camera for it; an index of 2 would have reached the camera as "bind
  // 2".
  ASSERT_EQ(first.Items(), (std::vector<std::string>{"Cam A", "Cam B", "禁用"}));
  EXPECT_TRUE(StartCameraPreview(cams, first.PreviewCamera(), &cams));
  first.Select(2);
  EXPECT_FALSE(StartCameraPreview(cams, first.PreviewCamera(), &cams));
  EXPECT_FALSE(cams.running);
  first.Ok();
  // These two entries are the whole log, so Select(2) stored nothing by itself; saving waits for
  // Ok().
  EXPECT_EQ(log, (std::vector<std::string>{"reg Software\\ZeviDava\\VideoDrvIndex=2", "file [AVSet]\r\nVideoDrvIndex=2\r\n"}));
  cams.log.clear();
  TfrmVideoWizzardModel again(reg, ini, cams.Enumerate());
  EXPECT_EQ(again.Selected(), 2);
  EXPECT_FALSE(StartCameraPreview(cams, again.PreviewCamera(), &cams));
  EXPECT_EQ(cams.log, (std::vector<std::string>{"enumerate", "stop"})) << "nothing bound";
}

// The first stop ends a preview that may still be running. After a failing step a second stop
// undoes the steps already taken, while a case with no camera ends after the first.
TEST(StartCameraPreview, StopsFirstAndLeavesNoPreviewAfterAFailingStep) {
  struct Case {
    // Name of the step that fails, or empty when none does.
    const char* failing;
    std::optional<std::int32_t> camera;
    bool runs;
    std::vector<std::string> log;
  } cases[] = {
      {"", 1, true, {"stop", "bind 1", "render", "run"}},
      {"", std::nullopt, false, {"stop"}},
      {"", 2, false, {"stop", "bind 2", "stop"}},  // past the list
      {"bind", 0, false, {"stop", "bind 0", "stop"}},
      {"render", 0, false, {"stop", "bind 0", "render", "stop"}},
      {"run", 0, false, {"stop", "bind 0", "render", "run", "stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " " + std::to_string(c.camera.value_or(-1)));
    test::FakeCamera cams({"A", "B"});
    cams.Enumerate();
    // The preview starts from an enumerated list, but the entry for that would not match the
    // expected order, so it is removed.
    cams.log.clear();
    if (*c.failing) cams.failing.insert(c.failing);
    int window = 0;
    EXPECT_EQ(StartCameraPreview(cams, c.camera, &window), c.runs);
    EXPECT_EQ(cams.log, c.log);
    // Compared by address. A preview left over after a failure would still point to window, a
    // local that ends with this pass of the loop.
    EXPECT_EQ(cams.previewWindow, c.runs ? &window : nullptr);
  }
}

}  // namespace
}  // namespace rk
