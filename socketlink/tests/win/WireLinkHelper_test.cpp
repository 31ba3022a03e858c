// TWireLinkHelper against our WireLink.dll and the stand-in libraries beside the test program.
#include <gtest/gtest.h>

#include <string>

#include "shared/win/WireLinkInf.h"

namespace {

// GetModuleHandleW neither loads the library nor adds a reference, so reading the log does not
// itself keep FakeLink.dll loaded. "no log" means that the library or its log function was not
// found.
std::string FakeLog() {
  using LogFn = const char*(WINAPI*)();
  HMODULE fake = GetModuleHandleW(L"FakeLink.dll");
  auto log = fake ? reinterpret_cast<LogFn>(reinterpret_cast<void*>(GetProcAddress(fake, "FakeLinkLog"))) : nullptr;
  return log ? log() : "no log";
}

TEST(WireLinkHelper, TakesOneReferenceToTheLibrarysLink) {
  TWireLinkHelper helper;
  IWireLink** ref = helper.LinkRef();
  EXPECT_EQ(*ref, nullptr);
  ASSERT_TRUE(helper.CreateInstance());
  ASSERT_NE(*ref, nullptr);
  EXPECT_NE(helper.Module(), nullptr);
  IWireLink* again = nullptr;
  ASSERT_EQ((*ref)->QueryInterface(IID_IWireLink, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, *ref);
  // QueryInterface raised the count from 1 to 2, and this Release brings it back to 1.
  EXPECT_EQ(again->Release(), 1u);  // the helper's own is the only one left
  EXPECT_EQ((*ref)->GetLinkState(), WIRELINK_CLOSED);
  EXPECT_TRUE(helper.CloseInstance());
  EXPECT_EQ(*ref, nullptr);
  EXPECT_EQ(helper.Module(), nullptr);
  EXPECT_EQ(helper.LinkRef(), ref);
}

TEST(WireLinkHelper, CreateInstanceReleasesTheFormerLinkFirst) {
  {
    TWireLinkHelper helper("FakeLink.dll");
    // This first instance only loads the library, so that the reset function can be looked up
    // through Module, which is null again after CloseInstance.
    ASSERT_TRUE(helper.CreateInstance());
    using ResetFn = void(WINAPI*)();
    auto reset = reinterpret_cast<ResetFn>(reinterpret_cast<void*>(GetProcAddress(helper.Module(), "FakeLinkReset")));
    ASSERT_NE(reset, nullptr);
    // Closing before the reset keeps this link's "free 1" out of the log compared below.
    helper.CloseInstance();
    reset();
    ASSERT_TRUE(helper.CreateInstance());
    // Called with a link still held: "free 1" must precede "create 2", so two links never exist
    // together.
    ASSERT_TRUE(helper.CreateInstance());
    EXPECT_EQ(FakeLog(), "create 1;free 1;create 2;");
    helper.CloseInstance();
    EXPECT_EQ(FakeLog(), "create 1;free 1;create 2;free 2;");
    // Left open on purpose, so that the helper's destructor has to free link 3.
    ASSERT_TRUE(helper.CreateInstance());
  }
  // The library stays loaded; the helper's end released its link.
  EXPECT_EQ(FakeLog(), "create 1;free 1;create 2;free 2;create 3;free 3;");
}

TEST(WireLinkHelper, MissingLibraryExportOrLinkLeavesNoLink) {
  // NoExportLink.dll loads but lacks the factory, and NullLink.dll has one that returns null.
  // Module is not checked, since the helper keeps the handle in both cases.
  for (const char* name : {"NoSuchLink.dll", "NoExportLink.dll", "NullLink.dll", ""}) {
    SCOPED_TRACE(name);
    TWireLinkHelper helper(name);
    EXPECT_FALSE(helper.CreateInstance());
    EXPECT_EQ(*helper.LinkRef(), nullptr);
  }
}

}  // namespace
