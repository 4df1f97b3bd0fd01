#pragma once

#include "platform/sys/FileResult.h"

#include <string>
#include <string_view>

namespace kr {

// Replaces the whole file so that path names either the old or the new
// complete file, whatever happens on the way:
// - the content goes to a temporary file created exclusively under a fresh
//   unique name in the target's folder (a link planted there is never
//   followed), is flushed to disk and then renamed over the file; the folder
//   is synced after the rename so a power loss cannot lose both files;
// - a path that is a symbolic link is written through to the file the link
//   finally names, so the link stays a link;
// - the replaced file's permission bits are kept, and its owner and group
//   where the system allows it; a file the user may not write is refused;
// - on any failure the temporary file is removed and the file stays as it
//   was. A path naming something other than a regular file is refused.
// Sync::Skip leaves out the two disk syncs for files rewritten on every block
// (the statistics reports): the rename still never shows a half-written file
// to a reader, but after a power loss the newest report may be the one before.
// A backup path keeps the replaced file: once the new content is complete on
// disk, an older backup is removed and the old file takes the backup name
// before the new one is renamed in; when the backup cannot be made nothing is
// replaced and the failure is returned.
enum class Sync { Durable, Skip };
FileResult ReplaceFileSafely(const std::string& path, std::string_view content, Sync sync = Sync::Durable,
                             const std::string& backupPath = {});

// Appends text to the file in one piece; a file that does not exist yet is
// created with textIfNew ahead of text. A write that fails part-way (a full
// disk) is undone: the file is cut back to the length it had, and a file this
// call created is removed, so the file never ends in a torn line.
FileResult AppendToFileWhole(const std::string& path, std::string_view textIfNew, std::string_view text);

} // namespace kr
