#pragma once

#include "platform/sys/FileResult.h"

#include <string>

namespace kr {

// The file that keeps one user's learned FFTW plans. It is read only when it
// is a regular file of this user that nobody else may write (a file another
// user could have planted would choose the plans this program runs), and it
// is written owner-only through a safe replace.

// The file's text in text, or false with why it was passed over in reason
// ("" when there is no file yet).
bool readWisdomFile(const std::string& path, std::string& text, std::string& reason);

FileResult writeWisdomFile(const std::string& path, const std::string& text);

} // namespace kr
