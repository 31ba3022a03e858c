/*
 * Checks the order in which a Direct3D engine gives up and rebuilds its parts when the device is
 * lost, and the small rules around it. A fake set of parts writes each call into a log, and the
 * tests feed cooperative levels to the timer handler and compare the whole log, so a missing,
 * repeated or misplaced call shows up. The later tests cover plain functions: configuration
 * values, paths, cache keys, texture choices and the copy of pixel rows into a bottom-up DIB.
 */
#include "engine2d/DeviceLifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine2d/EngineRules.h"

namespace rk::e2d {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records calls instead of touching a device: "-" marks a release, "+" a creation or reset. The
// three flags make a single creation step fail, and the attempt is logged even then.
struct Parts : IDeviceParts {
  std::vector<std::string> log;
  bool deviceOk = true, surfacesOk = true, spriteOk = true;
  void ReleaseSprite() override { log.push_back("-sprite"); }
  void ReleaseSurfaces() override { log.push_back("-surfaces"); }
  void ReleaseImages() override { log.push_back("-images"); }
  void ReleaseFonts() override { log.push_back("-fonts"); }
  void ReleaseBackgrounds() override { log.push_back("-backgrounds"); }
  void ReleaseRenders() override { log.push_back("-renders"); }
  void ReleaseDevice() override { log.push_back("-device"); }
  bool RecreateDevice() override { log.push_back("+device"); return deviceOk; }
  bool CreateSurfaces() override { log.push_back("+surfaces"); return surfacesOk; }
  bool CreateSprite() override { log.push_back("+sprite"); return spriteOk; }
  void ResetRenders() override { log.push_back("+renders"); }
  void ResetBackgrounds() override { log.push_back("+backgrounds"); }
  void ResetFonts() override { log.push_back("+fonts"); }
  void ResetImages() override { log.push_back("+images"); }
  void RedrawRoot() override { log.push_back("redraw"); }
  void Present() override { log.push_back("present"); }
  void Fail(const char* text) override { log.push_back(std::string("box ") + text); }
};

// The device itself is missing from this list: it is kept through the loss and released as the
// first step of the recovery.
const std::vector<std::string> kLoss = {"-sprite", "-surfaces", "-images", "-fonts", "-backgrounds", "-renders"};
// The device comes first, then what is made from it, and the redraw last, when the images and
// fonts it may need are back.
const std::vector<std::string> kRecovery = {"-device", "+device", "+surfaces", "+sprite", "+renders",
                                            "+backgrounds", "+fonts", "+images", "redraw"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DeviceLifecycle, LossWhileMinimisedThenRecovery) {
  Parts p;
  DeviceLifecycle d(p);
  bool dirty = true;
  d.OnTimer(CoopLevel::kOk, dirty, /*iconic=*/true);  // minimised: composed but not presented
  // dirty stays set while minimised, so the composed picture is still owed and gets presented
  // later.
  EXPECT_TRUE(dirty);
  EXPECT_THAT(p.log, IsEmpty());
  d.OnTimer(CoopLevel::kLost, dirty, true);
  d.OnTimer(CoopLevel::kLost, dirty, true);  // one release
  EXPECT_TRUE(d.IsDeviceLost());
  // Recovery goes ahead although the window is still minimised; only the presentation waits.
  d.OnTimer(CoopLevel::kNotReset, dirty, true);
  EXPECT_EQ(p.log, Join(kLoss, kRecovery));
  EXPECT_FALSE(d.lost());
  p.log.clear();
  d.OnTimer(CoopLevel::kOk, dirty, false);
  EXPECT_THAT(p.log, ElementsAre("present"));
  EXPECT_FALSE(dirty);
  d.OnTimer(CoopLevel::kOk, dirty, false);  // nothing new: no presentation
  d.OnTimer(CoopLevel::kOther, dirty, false);
  EXPECT_THAT(p.log, ElementsAre("present"));
}

TEST(DeviceLifecycle, NotResetAloneRecovers) {
  Parts p;
  DeviceLifecycle d(p);
  bool dirty = false;
  // No loss was reported before, so this one tick has to do both halves: release the parts, then
  // rebuild them.
  d.OnTimer(CoopLevel::kNotReset, dirty, false);
  EXPECT_EQ(p.log, Join(kLoss, kRecovery));
  EXPECT_FALSE(d.lost());
  EXPECT_TRUE(d.hasDevice());
}

TEST(DeviceLifecycle, FailedRecoveriesLeaveTheEngineWithoutDevice) {
  // The outcomes differ by step. A failed device shows a box and leaves none; failed surfaces also
  // leave none, but without a box; a failed sprite shows a box and the device stays. In each case
  // the lost state ends, so the recovery isn't repeated.
  struct Case { bool device, surfaces, sprite; std::vector<std::string> tail; bool hasDevice; } cases[] = {
      {false, true, true, {"-device", "+device", "box DEVICELOST - CreateDevice() - FAILED"}, false},
      {true, false, true, {"-device", "+device", "+surfaces"}, false},
      {true, true, false, {"-device", "+device", "+surfaces", "+sprite", "box D3DXCreateSprite failed"}, true},
  };
  for (const Case& c : cases) {
    Parts p;
    p.deviceOk = c.device;
    p.surfacesOk = c.surfaces;
    p.spriteOk = c.sprite;
    DeviceLifecycle d(p);
    bool dirty = true;
    d.OnTimer(CoopLevel::kLost, dirty, false);
    d.OnTimer(CoopLevel::kNotReset, dirty, false);
    EXPECT_EQ(p.log, Join(kLoss, c.tail));
    EXPECT_EQ(d.hasDevice(), c.hasDevice);
    EXPECT_FALSE(d.lost());
    p.log.clear();
    if (!c.hasDevice) {
      // dirty is still true here, so the missing device is the sole reason that nothing is
      // presented.
      d.OnTimer(CoopLevel::kOk, dirty, false);  // without device the timer does nothing
      EXPECT_THAT(p.log, IsEmpty());
    }
  }
}

TEST(DeviceLifecycle, ResizeOrderAndResultCodes) {
  Parts p;
  DeviceLifecycle d(p);
  // A resize releases in another order than a loss: the resources first, then sprite and surfaces,
  // the device last. ResetResources brings back just the four kinds of resources, so the device
  // and surfaces must be made in between by the caller.
  d.ReleaseForResize();
  d.ResetResources();
  EXPECT_THAT(p.log, ElementsAre("-images", "-fonts", "-backgrounds", "-renders", "-sprite", "-surfaces", "-device",
                                 "+renders", "+backgrounds", "+fonts", "+images"));
  EXPECT_EQ(CoopFromHresult(0), CoopLevel::kOk);
  EXPECT_EQ(CoopFromHresult(0x88760868u), CoopLevel::kLost);
  EXPECT_EQ(CoopFromHresult(0x88760869u), CoopLevel::kNotReset);
  EXPECT_EQ(CoopFromHresult(0x8876086Cu), CoopLevel::kOther);
}

TEST(EngineRules, IntervalsAndConfigPath) {
  // Values from 1 to 1000 pass; others fall back to 40 for the update and 15 for the layer. The
  // two are judged separately: (-5, 2) gives 40 and 2.
  struct Case { long long u, l; std::uint32_t eu, el; } cases[] = {
      {40, 15, 40, 15}, {1, 1000, 1, 1000}, {0, 1001, 40, 15}, {-5, 2, 40, 2}, {1LL << 40, 7, 40, 7}};
  for (const Case& c : cases) {
    const EngineIntervals r = CheckedIntervals(c.u, c.l);
    EXPECT_EQ(r.update, c.eu);
    EXPECT_EQ(r.layer, c.el);
  }
  EXPECT_TRUE(LayeredFromConfig(1));
  EXPECT_FALSE(LayeredFromConfig(0));
  EXPECT_FALSE(LayeredFromConfig(2));
  // Only the last extension is cut off, so the dot inside the name survives. A name without folder
  // or extension is used whole.
  EXPECT_EQ(ConfigPath("C:\\Games", "C:\\Games\\Poker.Hall.exe"), "C:\\Games\\Poker.Hall\\cfg.ini");
  EXPECT_EQ(ConfigPath("C:\\G", "host"), "C:\\G\\host\\cfg.ini");
  EXPECT_EQ(FolderOf("C:\\Games\\a.exe"), "C:\\Games");
  EXPECT_EQ(FolderOf("a.exe"), "");
}

TEST(EngineRules, CachesFormatsAndKeys) {
  FontKey f{12, 0, 600, 0, "宋体"};
  EXPECT_TRUE(f.Matches(12, 0, 600, 0, "宋体"));
  EXPECT_FALSE(f.Matches(12, 0, 0, 0, "宋体"));
  FontKey arial{12, 0, 0, 0, "Arial"};
  EXPECT_FALSE(arial.Matches(12, 0, 0, 0, "arial"));  // case-sensitive
  ImageKey i{"a.png", 5, 1};
  EXPECT_TRUE(i.Matches("a.png", 5, 1));
  // The two numbers are not interchangeable: 5 and 1 swapped make a different key.
  EXPECT_FALSE(i.Matches("a.png", 1, 5));
  EXPECT_FALSE(i.Matches("A.png", 5, 1));
  // 1023 bytes is the longest path accepted.
  EXPECT_TRUE(ImagePathFits(std::string(1023, 'a')));
  EXPECT_FALSE(ImagePathFits(std::string(1024, 'a')));
  EXPECT_EQ(FileTextureFormat(100), TextureFormat::kA8R8G8B8);
  EXPECT_EQ(FileTextureFormat(99), TextureFormat::kDxt5);
  EXPECT_EQ(FileTextureFormat(0), TextureFormat::kDxt5);
  // 0xFFF00000 / 1048576 = 4095; read as a signed number it would be -1.
  EXPECT_EQ(AdapterRamMiB(0xFFF00000u), 4095u);  // unsigned: a 4 GiB card is not negative
  // White without alpha is the one special value here and becomes 0; its neighbours pass
  // unchanged.
  EXPECT_EQ(FileColorKey(0x00FFFFFFu), 0u);
  EXPECT_EQ(FileColorKey(0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(FileColorKey(0x00FFFFFEu), 0x00FFFFFEu);
  EXPECT_EQ(HotKeyAtomName(0xAB, 5), "000000AB+5");
  // The handle is eight upper-case hex digits padded with zeros, the number a signed decimal,
  // hence "+-1".
  EXPECT_EQ(HotKeyAtomName(0xDEADBEEF, -1), "DEADBEEF+-1");
}

TEST(EngineRules, RowsGoBottomUpIntoTheDib) {
  const int W = 4, H = 3;
  std::vector<std::uint32_t> dib(W * H, 0);
  // A 2x2 area at (1, 1), source rows of pitch 16 bytes (4 pixels, 2 used).
  std::vector<std::uint32_t> src = {0x11, 0x12, 0, 0, 0x21, 0x22, 0, 0};
  ASSERT_TRUE(CopyRowsToDib(reinterpret_cast<const std::uint8_t*>(src.data()), 16, {1, 1, 3, 3},
                            reinterpret_cast<std::uint8_t*>(dib.data()), W, H));
  // Source row 0 (y 1) goes to DIB row 3 - 1 - 1 = 1, row 1 (y 2) to DIB row 0.
  EXPECT_THAT(dib, ElementsAre(0, 0x21, 0x22, 0, 0, 0x11, 0x12, 0, 0, 0, 0, 0));
  // An area reaching outside the DIB is clipped; one entirely outside copies nothing.
  std::vector<std::uint32_t> full(16, 0x77);
  std::fill(dib.begin(), dib.end(), 0);
  // Columns -1 to 2 are cut to 0 to 2, and of rows 2 to 5 only row 2 exists. It lands in DIB row 3
  // - 1 - 2 = 0.
  ASSERT_TRUE(CopyRowsToDib(reinterpret_cast<const std::uint8_t*>(full.data()), 16, {-1, 2, 3, 6},
                            reinterpret_cast<std::uint8_t*>(dib.data()), W, H));
  EXPECT_THAT(dib, ElementsAre(0x77, 0x77, 0x77, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  // The left edge 4 equals the width, so no column remains.
  EXPECT_FALSE(CopyRowsToDib(reinterpret_cast<const std::uint8_t*>(full.data()), 16, {4, 0, 8, 3},
                             reinterpret_cast<std::uint8_t*>(dib.data()), W, H));
}

}  // namespace
}  // namespace rk::e2d
