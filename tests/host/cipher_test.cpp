/*
 * Pins the cipher to fixed vectors, then checks round trips, damaged bodies and the settings that
 * build it. A body is base64 text over a 12-byte nonce, the ciphertext and a 16-byte tag, and the
 * index arithmetic in these tests rests on that layout. Failures come back as an empty optional,
 * which compares unequal to a string, so one EXPECT_EQ covers both failure and wrong text.
 */
#include "protocol/cipher/Cipher.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cipher_vector.h"

namespace {

using host::Cipher;

// ASSERT_TRUE cannot be used in a function that returns a value, so a bad key is reported by
// EXPECT_TRUE. The pass-through cipher then only gives the caller something to hold.
Cipher TestCipher() {
    auto cipher = Cipher::Aes256Gcm(testsupport::kCipherTestKey);
    EXPECT_TRUE(cipher.has_value());
    return cipher.value_or(Cipher::PassThrough());
}

TEST(Cipher, MatchesTheSharedKnownAnswer) {
    const Cipher cipher = TestCipher();
    EXPECT_EQ(
        cipher.EncryptWithNonce(testsupport::kCipherTestPlaintext, testsupport::kCipherTestNonce),
        testsupport::kCipherTestBody);
    EXPECT_EQ(cipher.Decrypt(testsupport::kCipherTestBody), testsupport::kCipherTestPlaintext);
    EXPECT_EQ(cipher.EncryptWithNonce("", testsupport::kCipherTestNonce),
              testsupport::kCipherTestEmptyBody);
}

// An independent check of the primitive itself: the published AES-256-GCM case with an all-zero
// key and nonce and one zero block (ciphertext cea7403d…, tag d0d1c8a7…), in our body framing.
TEST(Cipher, MatchesThePublishedGcmCase) {
    const auto cipher = Cipher::Aes256Gcm(std::string(64, '0'));
    ASSERT_TRUE(cipher);
    // 12 + 16 + 16 bytes make 44, which is 60 base64 characters with one "=". The first 16
    // characters are the nonce.
    const std::string zeroBlock(16, '\0');
    EXPECT_EQ(cipher->EncryptWithNonce(zeroBlock, Cipher::Nonce{}),
              "AAAAAAAAAAAAAAAAzqdAPU1ga24HTsXTuvOdGNDRyKeZmWvwJluYtdSKuRk=");
}

TEST(Cipher, RoundTripsUnderFreshNonces) {
    const Cipher cipher = TestCipher();
    // The explicit length 11 keeps the leading NUL, and takes in the literal's terminating NUL
    // after its ten characters.
    for (const std::string& plaintext :
         {std::string(), std::string("{\"a\":1}"), std::string(100000, 'x'),
          std::string("\0\xff\x80 binary", 11)}) {
        const auto first = cipher.Encrypt(plaintext);
        const auto second = cipher.Encrypt(plaintext);
        ASSERT_TRUE(first && second);
        EXPECT_NE(*first, *second) << "each body needs its own nonce";
        EXPECT_EQ(cipher.Decrypt(*first), plaintext);
        EXPECT_EQ(cipher.Decrypt(*second), plaintext);
    }
}

TEST(Cipher, RefusesBodiesThatDoNotAuthenticate) {
    const Cipher cipher = TestCipher();
    const std::string body(testsupport::kCipherTestBody);

    // Every single-character change, in nonce, ciphertext and tag alike, must be caught.
    for (size_t i = 0; i + 2 < body.size(); ++i) {  // the last two are padding
        std::string tampered = body;
        tampered[i] = tampered[i] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(cipher.Decrypt(tampered)) << "position " << i;
    }

    std::string otherKey(testsupport::kCipherTestKey);
    // This only makes a different key as long as the shared one does not start with '1'.
    otherKey[0] = '1';
    EXPECT_FALSE(Cipher::Aes256Gcm(otherKey)->Decrypt(body));

    // The last case works on 28 bytes: 38 characters carry 228 bits for 224 bits of data, so four
    // are spare. Index 37 is the last of those characters, and 'x' is 49, binary 110001, which
    // sets a spare bit.
    const std::string cases[] = {
        "",                                      // nothing
        "not base64 at all!",                    // foreign characters
        body.substr(0, body.size() - 1),         // length not a multiple of four
        " " + body.substr(1),                    // whitespace
        body.substr(0, 40 - 4) + "====",         // misplaced padding
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",  // shorter than nonce + tag
        std::string(testsupport::kCipherTestEmptyBody).replace(37, 1, "x"),  // non-zero pad bits
    };
    for (const auto& text : cases) EXPECT_FALSE(cipher.Decrypt(text)) << text;
}

TEST(Cipher, SettingsChooseTheModeAndCheckTheKey) {
    std::string error;
    const auto none = Cipher::FromSettings("none", "", &error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetMode(), Cipher::Mode::None);
    EXPECT_EQ(none->Encrypt("{\"x\":1}"), "{\"x\":1}");
    EXPECT_EQ(none->Decrypt("{\"x\":1}"), "{\"x\":1}");

    const auto aes = Cipher::FromSettings("aes-256-gcm", testsupport::kCipherTestKey, &error);
    ASSERT_TRUE(aes);
    EXPECT_EQ(aes->GetMode(), Cipher::Mode::Aes256Gcm);

    const std::string badKeys[] = {std::string(63, 'a'), std::string(65, 'a'),
                                   std::string(63, 'a') + "g", ""};
    for (const auto& key : badKeys) {
        error.clear();
        EXPECT_FALSE(Cipher::FromSettings("aes-256-gcm", key, &error)) << key;
        EXPECT_FALSE(error.empty());
        // An empty needle is found at position 0 of every text, so an empty key would fail the
        // leak check whatever the message says.
        if (!key.empty()) {
            EXPECT_EQ(error.find(key), std::string::npos) << "key leaked";
        }
    }
    error.clear();
    EXPECT_FALSE(Cipher::FromSettings("rot13", testsupport::kCipherTestKey, &error));
    EXPECT_NE(error.find("rot13"), std::string::npos);
}

}  // namespace
