/*
 * Reads whole files and replaces them by writing a temporary file in the same folder and renaming
 * it over the old one. Small guard classes own the descriptor and the temporary name, so an early
 * return or an exception in replaceFile closes the one and unlinks the other. rename() replaces a
 * symbolic link itself, not the file it points to, so a path that may be a link has to go through
 * resolveTarget first. checkReplaceable only reports the state at the time of the call;
 * replaceFile does not consult it and can still fail after Ok.
 */
#include "settings/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::settings {

namespace fs = std::filesystem;

namespace {

class UniqueFd
{
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether the close reported success.
    bool reset()
    {
        const bool ok = fd_ < 0 || ::close(fd_) == 0;
        // Forgotten even when close fails: the number may already belong to another file, and the
        // destructor must not close it again. A second reset() returns true.
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// Removes the temporary file unless it has been renamed into place.
class TempFile
{
public:
    explicit TempFile(fs::path path) : path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    const fs::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    fs::path path_;
};

fs::path folderOf(const fs::path& path)
{
    // A bare name such as "a.ini" has an empty parent, which open() and stat() would reject, so it
    // becomes ".".
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Permission bits decide even for a user whom the kernel would let write anyway.
bool writableByBits(const struct stat& st)
{
    return (st.st_mode & 0222) != 0;
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write() may take only part of the data: if it accepts 4 of 10 bytes, the next round
        // offers the remaining 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

fs::path tempNameFor(const fs::path& path)
{
    static std::atomic<unsigned> counter{0};
    // Kept in the target's folder because rename() works only within one file system. For
    // "/d/a.ini", process 42 and the first call this gives "/d/.a.ini.tmp-42-1"; the atomic
    // counter keeps threads apart.
    return folderOf(path) / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                             "-" + std::to_string(++counter));
}

// A new file beside path; a name left over by a killed writer is skipped, not reused.
int createTemp(const fs::path& path, fs::path& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = tempNameFor(path);
        const int fd =
            ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only a taken name is worth another try; other errors, such as a folder without write
        // permission, would just repeat.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// A rename lasts through a power loss only once the folder entry is on disk. Failure is not
// reported, since the new content is already in place by then.
void syncFolder(const fs::path& folder)
{
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
}

} // namespace

std::optional<std::string> readWholeFile(const fs::path& path)
{
    try {
        // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the S_ISREG test
        // then turns it away.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st
        {
        };
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return std::nullopt;
        }
        std::string data;
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf, sizeof buf);
            if (n == 0) {
                return data;
            }
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::nullopt;
            }
            data.append(buf, static_cast<std::size_t>(n));
        }
    } catch (...) {
        return std::nullopt;
    }
}

ReplaceCheck checkReplaceable(const fs::path& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return ReplaceCheck::NotAFile;
        }
        // Its bytes are merged with the change, so an unreadable file would be lost.
        if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
            return ReplaceCheck::Unreadable;
        }
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 || !writableByBits(st)) {
            return ReplaceCheck::ReadOnlyFile;
        }
    } else if (errno != ENOENT) {
        return ReplaceCheck::Unreadable;
    }
    // A missing file gets here too: it can be created if the folder allows it. The folder's
    // permissions matter in both cases, because the rename changes the folder, not the old file.
    const fs::path folder = folderOf(path);
    struct stat dst
    {
    };
    if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode) ||
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
        !writableByBits(dst)) {
        return ReplaceCheck::ReadOnlyFolder;
    }
    return ReplaceCheck::Ok;
}

bool replaceFile(const fs::path& path, std::string_view content)
{
    try {
        struct stat old
        {
        };
        const bool existed = ::stat(path.c_str(), &old) == 0;

        fs::path tempPath;
        UniqueFd fd(createTemp(path, tempPath));
        if (!fd.valid()) {
            return false;
        }
        // Set up only after createTemp succeeded: on failure tempPath may name a file that someone
        // else left, which must not be unlinked.
        TempFile temp(tempPath);
        if (existed) {
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
                // The owner is changed before the mode because chown can clear the set-user-ID and
                // set-group-ID bits. A refusal is tolerated, as an ordinary user may not give
                // files away.
                [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
            }
            if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
                return false;
            }
        }
        // Content must reach the disk before the rename, or a crash could leave the new name on an
        // incomplete file. The close is checked as well, since some file systems report write
        // errors only there.
        if (!writeAll(fd.get(), content) || ::fsync(fd.get()) != 0 || !fd.reset()) {
            return false;
        }
        if (::rename(temp.path().c_str(), path.c_str()) != 0) {
            return false;
        }
        temp.release();
        syncFolder(folderOf(path));
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<fs::path> resolveTarget(const fs::path& path)
{
    fs::path current = path;
    // Bounded like the kernel's own limit on nested links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        // A path that does not exist is returned as it is, so a new file can be created there,
        // also at the end of a dangling link.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        // Anyone who could write the folder could have left it there to steer our writes.
        if (st.st_uid != ::geteuid() && st.st_uid != 0) {
            return std::nullopt;
        }
        std::error_code ec;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            return current;
        }
        // A relative target counts from the link's own folder: "/d/a.ini" pointing to "../b.ini"
        // becomes "/d/../b.ini".
        current = target.is_absolute() ? target : folderOf(current) / target;
    }
    return current;
}

} // namespace vistrel::settings
