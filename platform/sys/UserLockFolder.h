#pragma once

#include <string>

namespace kr {

// The folder for this user's lock files, one that no other user can write
// into, so a lock file of another user (left over or planted) can never stop
// or take over this user's program:
// 1. $XDG_RUNTIME_DIR, when it is a folder owned by the user that nobody else
//    may write to;
// 2. else "kestrion5-<uid>" in the temp folder, created with mode 0700 and
//    used only while it is a real folder owned by the user with mode 0700;
// 3. else "kestrion5/locks" in the user's cache folder ($XDG_CACHE_HOME, else
//    ~/.cache), under the same checks.
// Throws std::runtime_error naming the folders when none of them can be used.
std::string UserLockFolder();

// True when path is a folder (not a link to one) owned by the effective user
// that neither group nor others may write to; privateOnly asks that group and
// others have no access at all.
bool IsUserOwnedFolder(const std::string& path, bool privateOnly);

} // namespace kr
