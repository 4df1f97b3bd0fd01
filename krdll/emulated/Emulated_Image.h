#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The code images of the emulated capture board: CPU firmware (".bix") and
// FPGA configuration (".bit") in one small format of our own, so the
// emulated board can tell an image it accepts from anything else.
//
//   [0..3]   magic: "KRCF" for CPU firmware, "KRFP" for an FPGA image
//   [4..7]   four version bytes: CPU firmware major, minor, release, build;
//            FPGA version (major << 4 | minor), interface id, 0, 0
//   [8..9]   CPU firmware: the device release it reports once running (LE)
//   [10..11] 0
//   [12..15] body length (LE)
//   [16..]   body, then a 32-bit sum of every byte before it (LE)
struct Emulated_Image {
  static constexpr std::size_t header_size = 16;
  static constexpr std::size_t trailer_size = 4;
  static constexpr std::array<std::uint8_t, 4> cpu_magic{'K', 'R', 'C', 'F'};
  static constexpr std::array<std::uint8_t, 4> fpga_magic{'K', 'R', 'F', 'P'};

  std::array<std::uint8_t, 4> magic{};
  std::array<std::uint8_t, 4> version{};
  std::uint16_t device_release = 0;
  std::vector<std::uint8_t> body;
  bool identity_free = false; // the sum leaves the identity bytes out

  std::vector<std::uint8_t> bytes() const;
  std::size_t size() const { return header_size + body.size() + trailer_size; }
  // Where a legacy board's loader writes the board's ids (VID, PID, DID, low
  // byte first) into CPU code; the sum of CPU code for legacy boards leaves
  // these bytes out.
  static constexpr std::size_t identity_at = 0x0F08;
  static constexpr std::size_t identity_size = 6;

  // The image at the start of data (trailing bytes after it are allowed);
  // false when the bytes are not a complete image with the right sum.
  static bool parse(const std::uint8_t* data, std::size_t length, Emulated_Image& image, bool identity_free = false);
};
