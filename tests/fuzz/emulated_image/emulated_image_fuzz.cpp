// The emulated board reads CPU code and FPGA images that a user may have put
// in the image directory: a header claiming more than is there, or a sum
// over bytes it does not have, must be refused without reading past the data.
#include "krdll/emulated/Emulated_Image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_unique<std::uint8_t[]>(size ? size : 1);
  if (size)
    std::memcpy(bytes.get(), data, size);
  for (bool identity_free : {false, true}) {
    Emulated_Image image;
    if (Emulated_Image::parse(bytes.get(), size, image, identity_free) && image.size() > size)
      __builtin_trap();
  }
  return 0;
}
