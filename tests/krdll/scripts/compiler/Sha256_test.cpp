/*
 * Checks the one-shot digest against known SHA-256 values, then checks that a message fed in
 * pieces gives the digest of the whole.
 */
#include "krdll/scripts/compiler/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256::hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits in the first block.
  EXPECT_EQ(Sha256::hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256::hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesHashLikeTheWhole) {
  const std::string text(200, 'x');
  Sha256 pieces;
  // 63 bytes leave the 64-byte block one short, the next byte fills it exactly, and the last 136
  // make two whole blocks with 8 left over.
  pieces.update(text.substr(0, 63));
  pieces.update(text.substr(63, 1));
  pieces.update(text.substr(64));
  EXPECT_EQ(pieces.hex_digest(), Sha256::hex(text));
}

} // namespace
