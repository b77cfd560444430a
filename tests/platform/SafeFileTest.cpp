#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using platform::writeFileAtomically;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

mode_t permissionsOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the process umask for one scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Root ignores file and folder permissions, so as root a write that permissions
// must refuse is attempted by a child process running as "nobody".
constexpr uid_t kNobody = 65534;
constexpr gid_t kNobodyGroup = 65534;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Gives a prepared file or folder to the user the write is attempted as.
void handToWriter(const fs::path& path)
{
    if (runningAsRoot()) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobodyGroup), 0) << path << ": " << std::strerror(errno);
    }
}

// How the child's attempt ended: its exit status, apart from the statuses a
// sanitizer's report (1) or a crash would give.
enum Outcome : int {
    kRefused = 40,
    kWritten = 41,
    kCannotDropPrivileges = 42,
    kCannotReachTheFile = 43,
    kFolderNotWritable = 44,
};

struct Attempt {
    bool written = false;
    std::string error;
};

// writeFileAtomically(path, content) as an unprivileged user: in this process when
// it is not root, otherwise in a child that drops to "nobody" and sends the error
// text through a pipe. The child first checks that it can read the file (so any
// refusal comes from permissions, not from an unreachable folder) and, when asked,
// that it may write into the folder. It runs no test assertion and ends with _exit.
void attemptWrite(const fs::path& path, const std::string& content, bool folderWritable, Attempt& attempt)
{
    if (!runningAsRoot()) {
        attempt.written = writeFileAtomically(path.string(), content, attempt.error);
        return;
    }
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0) << std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        const int reason = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        FAIL() << "cannot fork: " << std::strerror(reason);
    }
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobody) != 0
            || ::geteuid() != kNobody)
            ::_exit(kCannotDropPrivileges);
        if (::access(path.c_str(), R_OK) != 0)
            ::_exit(kCannotReachTheFile);
        if (folderWritable && ::access(path.parent_path().c_str(), W_OK | X_OK) != 0)
            ::_exit(kFolderNotWritable);
        std::string error;
        const bool written = writeFileAtomically(path.string(), content, error);
        const char* next = error.data();
        std::size_t left = error.size();
        while (left > 0) {
            const ssize_t sent = ::write(channel[1], next, left);
            if (sent <= 0)
                break;
            next += sent;
            left -= static_cast<std::size_t>(sent);
        }
        ::_exit(written ? kWritten : kRefused);
    }
    ::close(channel[1]);
    char buffer[512];
    ssize_t received = 0;
    while ((received = ::read(channel[0], buffer, sizeof buffer)) > 0)
        attempt.error.append(buffer, static_cast<std::size_t>(received));
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child) << std::strerror(errno);
    ASSERT_TRUE(WIFEXITED(status)) << "the writing child did not exit normally, status " << status;
    const int outcome = WEXITSTATUS(status);
    ASSERT_NE(outcome, kCannotDropPrivileges) << "the child could not become user " << kNobody;
    ASSERT_NE(outcome, kCannotReachTheFile) << "user " << kNobody << " cannot read " << path;
    ASSERT_NE(outcome, kFolderNotWritable) << "user " << kNobody << " cannot write into " << path.parent_path();
    ASSERT_TRUE(outcome == kRefused || outcome == kWritten) << "unexpected exit status " << outcome;
    attempt.written = outcome == kWritten;
}

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path()
            / ("motivo-safefile-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override
    {
        fs::permissions(folder, fs::perms::owner_all);  // a test may have made it read-only
        fs::remove_all(folder);
    }

    // Every name in the folder: where a leftover temporary would show up.
    std::set<std::string> listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

TEST_F(SafeFileTest, WritesANewFileWithExactContent)
{
    const std::string contents[] = {
        "",
        "one line\n",
        std::string("nul\0inside\r\n\xFF", 14),
        std::string(3 * 1024 * 1024 + 17, 'x'),
    };
    std::set<std::string> written;
    for (std::size_t i = 0; i < std::size(contents); ++i) {
        const std::string name = "new-" + std::to_string(i) + ".txt";
        std::string error;
        ASSERT_TRUE(writeFileAtomically((folder / name).string(), contents[i], error)) << error;
        EXPECT_EQ(readFile(folder / name), contents[i]) << name;
        written.insert(name);
        EXPECT_EQ(listing(), written);
    }
}

TEST_F(SafeFileTest, ReplacesExistingContent)
{
    const auto path = folder / "song.xml";
    putFile(path, "a longer previous version of the file");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path.string(), "new", error)) << error;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
}

TEST_F(SafeFileTest, FailsWithoutTouchingTheFolder)
{
    fs::create_directory(folder / "sub");
    putFile(folder / "sub" / "inside.txt", "kept");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    putFile(folder / "plain", "kept");

    const std::string base = folder.string();
    const struct {
        std::string target;
        std::string error;
    } cases[] = {
        {base + "/missing/song.xml",  // folder does not exist
         "cannot create a temporary file in " + base + "/missing: " + std::strerror(ENOENT)},
        {base + "/plain/song.xml",  // "folder" is a file
         "cannot access " + base + "/plain/song.xml: " + std::strerror(ENOTDIR)},
        {base + "/sub", base + "/sub is a folder"},
        // A trailing slash names no file, whatever is there or not.
        {base + "/sub/", "not a file name: '" + base + "/sub/'"},
        {base + "/new.xml/", "not a file name: '" + base + "/new.xml/'"},
        {base + "/plain/", "not a file name: '" + base + "/plain/'"},
        {"/", "not a file name: '/'"},
        {base + "/pipe", base + "/pipe is not a regular file"},
        {"", "not a file name: ''"},
    };
    const auto before = listing();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writeFileAtomically(c.target, "content", error)) << c.target;
        EXPECT_EQ(error, c.error) << c.target;
        EXPECT_EQ(listing(), before) << c.target;
    }
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    EXPECT_EQ(readFile(folder / "plain"), "kept");
    EXPECT_EQ(readFile(folder / "sub" / "inside.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator()), 1);
}

TEST_F(SafeFileTest, ReadOnlyFolderLeavesTheOldFile)
{
    const auto path = folder / "song.xml";
    putFile(path, "old");
    ASSERT_NO_FATAL_FAILURE(handToWriter(path));
    ASSERT_NO_FATAL_FAILURE(handToWriter(folder));
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    Attempt attempt;
    ASSERT_NO_FATAL_FAILURE(attemptWrite(path, "new", false, attempt));
    EXPECT_FALSE(attempt.written);
    EXPECT_NE(attempt.error.find(std::strerror(EACCES)), std::string::npos) << attempt.error;
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
}

TEST_F(SafeFileTest, WriteProtectedFileIsNotReplaced)
{
    const auto path = folder / "song.xml";
    putFile(path, "old");
    ASSERT_NO_FATAL_FAILURE(handToWriter(path));
    ASSERT_NO_FATAL_FAILURE(handToWriter(folder));  // the folder itself would allow the rename
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Attempt attempt;
    ASSERT_NO_FATAL_FAILURE(attemptWrite(path, "new", true, attempt));
    EXPECT_FALSE(attempt.written);
    EXPECT_NE(attempt.error.find(std::strerror(EACCES)), std::string::npos) << attempt.error;
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(permissionsOf(path), 0444u);
    EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
}

// A file size limit makes writes fail part-way, as a full disk does, for root as well.
TEST_F(SafeFileTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const auto path = folder / "song.xml";
    putFile(path, "old");

    rlimit previousLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of a core dump

    std::string error;
    const bool written = writeFileAtomically(path.string(), std::string(256 * 1024, 'n'), error);

    std::signal(SIGXFSZ, previousHandler);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previousLimit), 0);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
}

TEST_F(SafeFileTest, NewFileGetsUmaskPermissions)
{
    const mode_t masks[] = {022, 002, 077};
    for (const mode_t mask : masks) {
        const auto path = folder / ("new-" + std::to_string(mask));
        ScopedUmask scoped(mask);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path.string(), "x", error)) << error;
        EXPECT_EQ(permissionsOf(path), 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsPermissions)
{
    ScopedUmask scoped(022);
    const mode_t modes[] = {0640, 0600, 0664, 0604};
    for (const mode_t mode : modes) {
        const auto path = folder / ("kept-" + std::to_string(mode));
        putFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path.string(), "new", error)) << error;
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(permissionsOf(path), mode) << std::oct << mode;
    }
}

TEST_F(SafeFileTest, SymbolicLinkStaysAndItsTargetIsReplaced)
{
    fs::create_directory(folder / "real");
    putFile(folder / "real" / "song.xml", "old");
    fs::create_symlink("real/song.xml", folder / "link.xml");
    std::string error;
    ASSERT_TRUE(writeFileAtomically((folder / "link.xml").string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "link.xml"));
    EXPECT_EQ(readFile(folder / "real" / "song.xml"), "new");
    EXPECT_EQ(listing(), (std::set<std::string>{"link.xml", "real"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);
}

// A name at the file system's 255-byte limit is saved and replaced; the temporary
// has a short name of its own and is gone afterwards.
TEST_F(SafeFileTest, NameAtTheLengthLimitIsSavedAndReplaced)
{
    const std::string name = std::string(251, 'n') + ".mvo";
    ASSERT_EQ(name.size(), 255u);
    const auto path = folder / name;
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path.string(), "first", error)) << error;
    ASSERT_TRUE(writeFileAtomically(path.string(), "second", error)) << error;
    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(listing(), std::set<std::string>{name});
}

// Stands in for the writer's sync while it lives: records what each call syncs and
// what the target holds at that moment, then syncs for real, or fails with EIO
// at the call numbered `failing` (0 first, -1 never).
class ScopedSyncRecorder {
public:
    struct Sync {
        bool folder = false;       // a folder, not a file
        ino_t inode = 0;
        std::string synced;        // a file's content as synced
        bool targetExists = false;
        std::string targetHeld;    // the target's content at that moment
    };

    ScopedSyncRecorder(fs::path target, int failing)
        : m_target(std::move(target))
        , m_failing(failing)
        , m_previous(platform::replaceSyncFunction([this](int fd) { return record(fd); }))
    {
    }
    ~ScopedSyncRecorder() { platform::replaceSyncFunction(std::move(m_previous)); }
    ScopedSyncRecorder(const ScopedSyncRecorder&) = delete;
    ScopedSyncRecorder& operator=(const ScopedSyncRecorder&) = delete;

    std::vector<Sync> syncs;

private:
    bool record(int fd)
    {
        Sync sync;
        struct stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0) << std::strerror(errno);
        sync.folder = S_ISDIR(info.st_mode);
        sync.inode = info.st_ino;
        if (!sync.folder)  // the descriptor is write-only: read the file through /proc
            sync.synced = readFile("/proc/self/fd/" + std::to_string(fd));
        sync.targetExists = fs::exists(m_target);
        if (sync.targetExists)
            sync.targetHeld = readFile(m_target);
        const bool fails = static_cast<int>(syncs.size()) == m_failing;
        syncs.push_back(sync);
        if (fails) {
            errno = EIO;
            return false;
        }
        return m_previous(fd);
    }

    fs::path m_target;
    int m_failing;
    platform::SyncFunction m_previous;
};

ino_t inodeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// Durability: the new content is on disk before the rename puts it in place, and
// the rename itself is made durable by syncing the folder afterwards.
TEST_F(SafeFileTest, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    const struct {
        const char* what;
        const char* old;  // null: no file yet
    } cases[] = {{"new file", nullptr}, {"replaced file", "old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = folder / (std::string(c.what) + ".xml");
        if (c.old)
            putFile(path, c.old);
        ScopedSyncRecorder recorder(path, -1);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path.string(), "new", error)) << error;
        ASSERT_EQ(recorder.syncs.size(), 2u);

        const auto& file = recorder.syncs[0];
        EXPECT_FALSE(file.folder);
        EXPECT_EQ(file.synced, "new");
        EXPECT_EQ(file.targetExists, c.old != nullptr) << "the rename came before the file's sync";
        EXPECT_EQ(file.targetHeld, c.old ? c.old : "");

        const auto& parent = recorder.syncs[1];
        EXPECT_TRUE(parent.folder);
        EXPECT_EQ(parent.inode, inodeOf(folder));
        EXPECT_TRUE(parent.targetExists);
        EXPECT_EQ(parent.targetHeld, "new") << "the folder was synced before the rename";
    }
}

// A file that cannot be synced is not put in place; a folder that cannot be synced
// does not undo a save whose content is already in place.
TEST_F(SafeFileTest, FailedSyncOfTheFileFailsTheSaveAndOfTheFolderDoesNot)
{
    const struct {
        int failing;
        bool written;
        const char* content;
    } cases[] = {{0, false, "old"}, {1, true, "new"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const auto path = folder / "song.xml";
        putFile(path, "old");
        ScopedSyncRecorder recorder(path, c.failing);
        std::string error;
        EXPECT_EQ(writeFileAtomically(path.string(), "new", error), c.written);
        EXPECT_EQ(error, c.written ? "" : std::string("cannot sync the file to disk: ") + std::strerror(EIO));
        EXPECT_EQ(readFile(path), c.content);
        EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
    }
}

// Stands in for the fsync system call while it lives: each sync is interrupted
// (EINTR) `interruptions` times before the real fsync runs, or fails for good with
// `failure` when that is set. Records every call.
class ScopedFsyncCall {
public:
    struct Call {
        bool folder = false;
        int result = 0;
        int error = 0;
    };

    ScopedFsyncCall(int interruptions, int failure)
    {
        s_interruptions = interruptions;
        s_left = interruptions;
        s_failure = failure;
        s_calls.clear();
        m_previous = platform::replaceFsyncCall(&call);
    }
    ~ScopedFsyncCall() { platform::replaceFsyncCall(m_previous); }
    ScopedFsyncCall(const ScopedFsyncCall&) = delete;
    ScopedFsyncCall& operator=(const ScopedFsyncCall&) = delete;

    platform::FsyncCall previous() const { return m_previous; }
    const std::vector<Call>& calls() const { return s_calls; }

private:
    static int call(int fd)
    {
        Call record;
        struct stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0) << std::strerror(errno);
        record.folder = S_ISDIR(info.st_mode);
        if (s_failure != 0) {
            record.result = -1;
            record.error = s_failure;
        } else if (s_left > 0) {
            --s_left;
            record.result = -1;
            record.error = EINTR;
        } else {
            s_left = s_interruptions;  // the next sync is interrupted as often
            record.result = ::fsync(fd);
            record.error = record.result == 0 ? 0 : errno;
        }
        s_calls.push_back(record);
        errno = record.error;
        return record.result;
    }

    static inline int s_interruptions = 0;
    static inline int s_left = 0;
    static inline int s_failure = 0;
    static inline std::vector<Call> s_calls;
    platform::FsyncCall m_previous = nullptr;
};

// The writer's own sync is the real fsync, retried while a signal interrupts it: the
// file is synced before the rename and the folder after it, each until it goes
// through, and an interruption never fails the save.
TEST_F(SafeFileTest, TheRealFsyncSyncsTheFileAndTheFolderAndIsRetriedWhenInterrupted)
{
    for (const int interruptions : {0, 1, 3}) {
        SCOPED_TRACE(interruptions);
        const auto path = folder / "song.xml";
        putFile(path, "old");
        ScopedFsyncCall fsync(interruptions, 0);
        EXPECT_EQ(fsync.previous(), &::fsync) << "the default sync is not the system's fsync";
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path.string(), "new", error)) << error;
        EXPECT_EQ(readFile(path), "new");

        const auto& calls = fsync.calls();
        ASSERT_EQ(calls.size(), 2u * (interruptions + 1)) << "each sync is called until it goes through, and no more";
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const bool folderSync = i > static_cast<std::size_t>(interruptions);
            const bool last = i == static_cast<std::size_t>(interruptions) || i + 1 == calls.size();
            EXPECT_EQ(calls[i].folder, folderSync) << "call " << i;
            EXPECT_EQ(calls[i].result, last ? 0 : -1) << "call " << i;
        }
        EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
    }
}

// Any other failure of fsync is not retried: the file's fails the save and leaves
// the old file, as a full disk would.
TEST_F(SafeFileTest, AFailedFsyncIsNotRetriedAndFailsTheSave)
{
    const auto path = folder / "song.xml";
    putFile(path, "old");
    ScopedFsyncCall fsync(0, EIO);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path.string(), "new", error));
    EXPECT_EQ(error, std::string("cannot sync the file to disk: ") + std::strerror(EIO));
    ASSERT_EQ(fsync.calls().size(), 1u);
    EXPECT_FALSE(fsync.calls().front().folder);
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(listing(), std::set<std::string>{"song.xml"});
}

}  // namespace
