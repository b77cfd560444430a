#include "platform/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string withReason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string randomSuffix()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = alphabet[pick(engine)];
    return suffix;
}

// Creates "<folder>/.mvtmp-XXXXXX" exclusively: a short name of its own, since the
// target's name plus a suffix can pass the file system's 255-byte limit for a name.
// Not mkstemp: its mode 0600 would have to be widened by hand, while asking for 0666
// lets the umask (and any default ACL of the folder) decide, as for any new file.
int createTemporary(const std::string& folder, std::string& temporary)
{
    const std::string prefix = (folder == "/" ? std::string() : folder) + "/.mvtmp-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix + randomSuffix();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;  // errno is still EEXIST
}

bool writeAll(int fd, const std::string& content)
{
    const char* next = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, std::min<std::size_t>(left, 1u << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {  // no progress and no reason given: treat as a full disk
            errno = ENOSPC;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::atomic<FsyncCall> fsyncCall{::fsync};

bool fsyncRetried(int fd)
{
    while (fsyncCall.load()(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

SyncFunction& installedSync()
{
    static SyncFunction sync = fsyncRetried;
    return sync;
}

bool syncFile(int fd)
{
    return installedSync()(fd);
}

// Makes the rename itself durable. Best effort: the new content is already in
// place, so a failure here is no reason to report the save as failed.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncFile(fd);
    ::close(fd);
}

// Where the content goes: `path` itself, or the file a symbolic link there points to,
// so that saving does not turn the link into a plain file.
bool resolveTarget(const std::string& path, std::string& target, std::string& error)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = path;
        return true;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        error = withReason("cannot follow the link " + path);
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

}  // namespace

FsyncCall replaceFsyncCall(FsyncCall call)
{
    return fsyncCall.exchange(call ? call : ::fsync);
}

SyncFunction replaceSyncFunction(SyncFunction sync)
{
    SyncFunction previous = std::move(installedSync());
    installedSync() = sync ? std::move(sync) : SyncFunction(fsyncRetried);
    return previous;
}

bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error)
{
    if (path.empty() || path.back() == '/') {
        error = "not a file name: '" + path + "'";
        return false;
    }
    std::string target;
    if (!resolveTarget(path, target, error))
        return false;

    bool replacing = false;
    mode_t keptMode = 0;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = target + " is a folder";
            return false;
        }
        // Renaming over a device or a pipe would replace the node, not write to it.
        if (!S_ISREG(info.st_mode)) {
            error = target + " is not a regular file";
            return false;
        }
        // The rename would need only the folder's permission; a write-protected file stays so.
        if (::access(target.c_str(), W_OK) != 0) {
            error = withReason("cannot write " + target);
            return false;
        }
        replacing = true;
        keptMode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = withReason("cannot access " + target);
        return false;
    }

    const std::string folder = folderOf(target);
    std::string temporary;
    int fd = createTemporary(folder, temporary);
    if (fd < 0) {
        error = withReason("cannot create a temporary file in " + folder);
        return false;
    }
    // Best effort: some file systems (FAT) have no permission bits to keep.
    if (replacing)
        (void)::fchmod(fd, keptMode);

    std::string failure;
    if (!writeAll(fd, content))
        failure = withReason("cannot write the file");
    else if (!syncFile(fd))
        failure = withReason("cannot sync the file to disk");
    // close can report a failed delayed write (NFS, quotas); never retried on Linux.
    const int closed = ::close(fd);
    if (failure.empty() && closed != 0)
        failure = withReason("cannot close the file");
    if (failure.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = withReason("cannot replace " + target);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        error = std::move(failure);
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace platform
