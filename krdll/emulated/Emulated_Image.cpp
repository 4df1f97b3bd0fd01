/*
 * Turns an emulated code image into bytes and reads one back, with the same byte sum guarding both
 * directions. Writing lays down header and body first, because the sum covers whatever the buffer
 * already holds. Reading checks the lengths, then the sum, and fills the caller's image only after
 * both pass, so rejected input leaves it unchanged.
 */
#include "krdll/emulated/Emulated_Image.h"

#include <algorithm>

namespace {

// Offsets count from the start of the image, header included, so identity_free skips bytes 0x0F08
// to 0x0F0D of the whole image, not of the body.
std::uint32_t sum(const std::uint8_t* data, std::size_t length, bool identity_free) {
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (!identity_free || i < Emulated_Image::identity_at ||
        i >= Emulated_Image::identity_at + Emulated_Image::identity_size)
      total += data[i];
  return total;
}

std::uint32_t le32(const std::uint8_t* data) {
  return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> Emulated_Image::bytes() const {
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  out.insert(out.end(), version.begin(), version.end());
  out.push_back(static_cast<std::uint8_t>(device_release));
  out.push_back(static_cast<std::uint8_t>(device_release >> 8));
  out.push_back(0);
  out.push_back(0);
  put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  put32(out, sum(out.data(), out.size(), identity_free));
  return out;
}

bool Emulated_Image::parse(const std::uint8_t* data, std::size_t length, Emulated_Image& image, bool identity_free) {
  if (!data || length < header_size + trailer_size)
    return false;
  const std::uint32_t body_length = le32(data + 12);
  // Subtracting cannot underflow after the check above, while adding to body_length could overflow
  // a 32-bit size: 24 bytes of data allow a body of at most 4.
  if (body_length > length - header_size - trailer_size)
    return false;
  const std::size_t end = header_size + body_length;
  if (sum(data, end, identity_free) != le32(data + end))
    return false;
  std::copy_n(data, 4, image.magic.begin());
  std::copy_n(data + 4, 4, image.version.begin());
  image.device_release = static_cast<std::uint16_t>(data[8] | data[9] << 8);
  image.body.assign(data + header_size, data + end);
  image.identity_free = identity_free;
  return true;
}
