/*
 * Checks how update signature and public key files are parsed and how a signed file is then
 * verified. Small builders produce DER and PEM input, and an in-memory file system and a recording
 * verifier take the place of the disk and the cryptography. Verification can therefore be failed
 * one input at a time and recognised by its log message.
 */
#include "shared/UpdateSignature.h"

#include <gtest/gtest.h>

#include <map>

#include "shared/Base64.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk;

// Builds a DER sequence with the two-byte length form, high byte first. A body of 290 bytes gives
// 30 82 01 22 and 294 bytes in total; sizes above 65535 do not fit this header.
std::string Sequence(std::size_t bodySize) {
  std::string der = "\x30\x82";
  der += static_cast<char>(bodySize >> 8);
  der += static_cast<char>(bodySize & 0xFF);
  return der + std::string(bodySize, '\x01');
}

std::string Pem(std::string_view der) {
  const std::string b64 = Base64Encode(der);
  // The Base64 text is broken every 64 characters: 294 bytes become 392 characters, which is six
  // full lines and one of eight.
  std::string out = "-----BEGIN PUBLIC KEY-----\n";
  for (std::size_t i = 0; i < b64.size(); i += 64) out += b64.substr(i, 64) + "\n";
  return out + "-----END PUBLIC KEY-----\n";
}

TEST(UpdateSignature, SignatureFiles) {
  const std::string raw(256, '\x5A');
  std::string sig;
  ASSERT_TRUE(ParseSignatureFile(raw, sig));
  EXPECT_EQ(sig, raw);
  std::string b64 = Base64Encode(raw);
  // A line break inside the Base64 text and another at its end must both be skipped.
  b64.insert(64, "\r\n");
  ASSERT_TRUE(ParseSignatureFile(b64 + "\n", sig));
  EXPECT_EQ(sig, raw);
  // The accepted content is exactly 256 bytes, raw or after decoding, so both neighbouring sizes
  // fail, as does valid Base64 of 255 bytes.
  for (const std::string& bad : {std::string(), std::string(255, 'a'), std::string(257, 'a'), Base64Encode(std::string(255, 'x')),
                                std::string("!!!!"), std::string(5000, 'A')}) {
    EXPECT_FALSE(ParseSignatureFile(bad, sig)) << bad.size();
    // The output held a good signature before the loop, so a failed parse has to clear it.
    EXPECT_TRUE(sig.empty());
  }
  EXPECT_EQ(SignatureUrl("http://h/download/setup.exe"), "http://h/download/setup.exe.sig");
  EXPECT_EQ(ReversedBytes("abc"), "cba");
}

TEST(UpdateSignature, KeyFiles) {
  const std::string der = Sequence(290);
  std::string out;
  ASSERT_TRUE(ParsePublicKeyFile(der, out));
  EXPECT_EQ(out, der);
  ASSERT_TRUE(ParsePublicKeyFile(Pem(der), out));
  EXPECT_EQ(out, der);
  ASSERT_TRUE(ParsePublicKeyFile(std::string("\x30\x03\x01\x02\x03", 5), out));  // short length form
  // The declared length must match the data exactly, with neither a missing nor an extra byte.
  // Strings containing zero bytes need their explicit size, or they would end at the first zero.
  // The last entry is sound PEM, but its content lacks the leading 0x30.
  for (const std::string& bad : {der.substr(0, der.size() - 1), der + "x", std::string("\x31\x00", 2), std::string("\x30", 1),
                                std::string("\x30\x85\x00\x00\x00\x00\x00", 7), Pem(der).substr(0, 60), std::string(),
                                std::string("-----BEGIN PUBLIC KEY-----\n@@@@\n-----END PUBLIC KEY-----\n"), Pem(der.substr(1))}) {
    EXPECT_FALSE(ParsePublicKeyFile(bad, out)) << bad.size();
    EXPECT_TRUE(out.empty());
  }
}

struct Files : IFileSystem {
  std::map<std::string, std::string> files;
  bool FileExists(const std::string& p) override { return files.count(p) != 0; }
  bool ReadFile(const std::string& p, std::string& b) override {
    auto it = files.find(p);
    if (it == files.end()) return false;
    b = it->second;
    return true;
  }
  bool WriteFile(const std::string& p, std::string_view b) override {
    files[p] = std::string(b);
    return true;
  }
};

struct Verifier : ISignatureVerifier {
  // Copies are kept because the views passed to Verify need not outlive the call.
  std::string data, signature, key;
  bool answer = true;
  bool Verify(std::string_view d, std::string_view s, std::string_view k) override {
    data = d;
    signature = s;
    key = k;
    return answer;
  }
};

TEST(UpdateSignature, VerifySignedFileNamesWhatFailed) {
  Files files;
  Verifier verifier;
  files.files["u.exe"] = "program";
  files.files["u.exe.sig"] = std::string(256, 's');
  files.files["key.pem"] = Pem(Sequence(290));
  EXPECT_TRUE(VerifySignedFile(files, "u.exe", "u.exe.sig", "key.pem", verifier));
  EXPECT_EQ(verifier.data, "program");
  // The verifier receives the decoded DER key, not the PEM text stored in the file.
  EXPECT_EQ(verifier.key, Sequence(290));
  struct Case {
    const char* file;
    std::string content;  // "" = removed
    const char* logged;
  } cases[] = {
      {"u.exe", "", "signed file missing"},
      {"u.exe.sig", "", "signature missing"},
      {"u.exe.sig", "short", "signature missing or broken"},
      {"key.pem", "", "public key"},
      {"key.pem", "junk", "public key"},
  };
  for (const auto& c : cases) {
    // Each case damages its own copy, so exactly one input is bad. The verifier would still answer
    // true, so the refusal has to come before its answer counts.
    Files broken = files;
    if (c.content.empty()) broken.files.erase(c.file);
    else broken.files[c.file] = c.content;
    rk::test::LogCapture log;
    EXPECT_FALSE(VerifySignedFile(broken, "u.exe", "u.exe.sig", "key.pem", verifier)) << c.file;
    EXPECT_TRUE(log.Contains(c.logged)) << c.file;
  }
  rk::test::LogCapture log;
  verifier.answer = false;
  EXPECT_FALSE(VerifySignedFile(files, "u.exe", "u.exe.sig", "key.pem", verifier));
  EXPECT_TRUE(log.Contains("does not verify"));
}

}  // namespace
