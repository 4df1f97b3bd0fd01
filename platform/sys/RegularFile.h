#pragma once

#include "platform/sys/FileResult.h"

#include <cstddef>
#include <string>

namespace kr {

// Reading of files named from outside (settings, descriptions, data files,
// images). Only regular files are read: a folder, a device such as /dev/zero,
// a FIFO or a socket is refused before a byte is read, and opening never
// waits for a writer, so a path that names one can never stall the caller.

// Opens path for reading. On success fd is a close-on-exec descriptor in
// blocking mode that the caller closes; on failure fd is -1 and the result
// says why (error EINVAL for a file that is not regular).
FileResult OpenRegularFile(const std::string& path, int& fd);

// Reads the whole file into content. A file larger than maxBytes is refused
// (error EFBIG) without being read, so a stray huge file is never held in
// memory. A missing file gives error ENOENT.
FileResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& content);

} // namespace kr
