/*
 * Runs the CryptoAPI verifier on a real signed sample, first through the file-based check and then
 * directly on the bytes. Changing the data, signature or key one at a time must make verification
 * fail.
 */
#include "shared/win/CryptoApiVerifier.h"

#include <gtest/gtest.h>

#include "shared/win/Win32Platform.h"

namespace {

// A sample signed with the development key by tools/updsign.
const std::string kDir = RK_SIGNED_SAMPLES;

TEST(CryptoApiVerifier, TheDevelopmentSignatureVerifiesAndAChangedByteDoesNot) {
  rk::win::Win32FileSystem files;
  rk::win::CryptoApiVerifier verifier;
  EXPECT_TRUE(rk::VerifySignedFile(files, kDir + "sample.bin", kDir + "sample.bin.sig", kDir + "update-dev.der", verifier));

  std::string data, sig, key;
  ASSERT_TRUE(files.ReadFile(kDir + "sample.bin", data));
  ASSERT_TRUE(files.ReadFile(kDir + "sample.bin.sig", sig));
  ASSERT_TRUE(files.ReadFile(kDir + "update-dev.der", key));
  // The unchanged inputs have to pass first; otherwise the refusals below would prove nothing
  // about the changes. The byte flipped at index 100 requires a sample longer than that.
  ASSERT_TRUE(verifier.Verify(data, sig, key));
  std::string changed = data;
  changed[100] ^= 1;
  EXPECT_FALSE(verifier.Verify(changed, sig, key));
  std::string badSig = sig;
  badSig[0] ^= 0x80;
  EXPECT_FALSE(verifier.Verify(data, badSig, key));
  EXPECT_FALSE(verifier.Verify(data, sig.substr(0, 255), key));
  EXPECT_FALSE(verifier.Verify(data, sig, key.substr(0, key.size() - 1)));
  EXPECT_FALSE(verifier.Verify(data, sig, "not a key"));
  EXPECT_FALSE(verifier.Verify(data + "x", sig, key));
}

}  // namespace
