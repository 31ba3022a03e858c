#include "shared/win/ModuleFolder.h"

#include <gtest/gtest.h>

namespace {

int anchorInThisProgram = 0;

TEST(ModuleFolder, IsTheFolderOfTheModuleHoldingTheAddress) {
  wchar_t exe[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  std::wstring expected(exe);
  expected.resize(expected.find_last_of(L'\\') + 1);

  EXPECT_EQ(rk::ModuleFolderOfW(&anchorInThisProgram), expected);
  std::string gbk = rk::ModuleFolderOf(&anchorInThisProgram);
  ASSERT_FALSE(gbk.empty());
  EXPECT_EQ(gbk.back(), '\\');

  // An address in a system library names that library's folder, not ours.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  std::wstring system = rk::ModuleFolderOfW(reinterpret_cast<const void*>(GetProcAddress(kernel, "Sleep")));
  EXPECT_FALSE(system.empty());
  EXPECT_NE(system, expected);

  EXPECT_TRUE(rk::ModuleFolderOfW(nullptr).empty());
}

TEST(ModuleFolder, LoadsAModuleThatIsBesideIt) {
  // The other test program of this folder, as a library: found beside the module, by its name only.
  wchar_t exe[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  std::wstring folder(exe);
  folder.resize(folder.find_last_of(L'\\') + 1);
  for (const char* name : {"shared_tests.exe", "SHARED_TESTS.EXE"}) {
    SCOPED_TRACE(name);
    HMODULE beside = rk::LoadLibraryBeside(name, &anchorInThisProgram);
    ASSERT_NE(beside, nullptr) << GetLastError();
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(beside, path, MAX_PATH), 0u);
    std::wstring loaded(path);
    EXPECT_EQ(loaded.substr(0, loaded.find_last_of(L'\\') + 1), folder);
    EXPECT_EQ(_wcsicmp(loaded.c_str() + folder.size(), L"shared_tests.exe"), 0);
    EXPECT_NE(beside, GetModuleHandleW(nullptr));
    FreeLibrary(beside);
  }
  // The folder is the one of the module holding the address: not beside a system library.
  const void* inKernel = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "Sleep"));
  EXPECT_EQ(rk::LoadLibraryBeside("shared_tests.exe", inKernel), nullptr);
}

TEST(ModuleFolder, LoadsOnlyFromBesideTheModule) {
  // kernel32.dll is on the search path but not beside the test program: it must not be found.
  const char* names[] = {"kernel32.dll", "NoSuchLibrary.dll", "", "..\\kernel32.dll",
                         "C:\\windows\\system32\\kernel32.dll", "sub/x.dll"};
  for (const char* name : names) {
    EXPECT_EQ(rk::LoadLibraryBeside(name, &anchorInThisProgram), nullptr) << name;
  }
  EXPECT_EQ(rk::LoadLibraryBeside(nullptr, &anchorInThisProgram), nullptr);
  EXPECT_EQ(rk::LoadLibraryBeside("kernel32.dll", nullptr), nullptr);
}

}  // namespace
