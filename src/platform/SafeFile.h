#pragma once
// Saving without ever losing the previous version of a file.

#include <functional>
#include <string>

namespace platform {

// Writes `content` to `path` by way of a temporary file in the same folder: every
// write and the close are checked and the data is synced to disk before the
// temporary is renamed over `path`, so a crash or a full disk leaves either the old
// file or the new one, never a mix. A new file gets the usual permissions
// (0666 less the umask); a replaced file keeps its permission bits. A symbolic link
// at `path` stays in place and the file it points to is replaced.
// On failure (folder missing, no permission, disk full, `path` a folder or not a
// regular file...) returns false with `error` set; the old file is untouched and
// the temporary removed.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error);

// How the writer flushes an open file or folder to disk: true on success, false
// with errno set. The default is fsync, retried when interrupted.
using SyncFunction = std::function<bool(int fd)>;

// Installs the sync the writer uses, so that a test can see what is synced and
// when; an empty one restores the default. Returns the function it replaces.
SyncFunction replaceSyncFunction(SyncFunction sync);

// The system call the default sync makes: ::fsync, unless a test put another in
// place to see it called and interrupted. Returns the call it replaces.
using FsyncCall = int (*)(int fd);
FsyncCall replaceFsyncCall(FsyncCall call);

}  // namespace platform
