/*
 * Fills reason with the system's text only for a non-zero error.
 */
#include "platform/sys/FileResult.h"

#include <cstring>

namespace kr {

FileResult FileResult::fromErrno(int error) { return FileResult{error, error ? std::strerror(error) : ""}; }

} // namespace kr
