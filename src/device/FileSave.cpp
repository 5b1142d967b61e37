#include "FileSave.h"
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace
{

// The most links the system follows in one path (Linux: 40).
const int kMaxLinks = 40;

// The file a save writes: a symbolic link stays and its target is written,
// through a chain of links. False where a plain open would fail on the
// links: a loop, or a chain longer than the system follows.
bool FollowLinks(std::string& path, int& error)
{
    for (int hops = 0;; ++hops)
    {
        struct stat st = {};
        if (lstat(path.c_str(), &st) != 0)
        {
            error = errno;
            return errno == ENOENT;     // a new file, through any links
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        error = ELOOP;
        if (hops == kMaxLinks)
            return false;
        std::vector<char> target(size_t(PATH_MAX) + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            error = errno;
        if (n <= 0 || size_t(n) >= target.size())
            return false;
        std::string next(target.data(), size_t(n));
        const size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = next;
    }
}

// size bytes at the start of the file; done counts those written, also
// when a write fails (errno then says why).
bool WriteFromStart(int fd, const char* data, size_t size, size_t& done)
{
    done = 0;
    while (done < size)
    {
        const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Writes the temporary file fd and puts it in the target's place only when
// every write, the flush and the close succeeded; otherwise it goes, and
// the target was never touched.
FileSaveResult PutInPlace(int fd, const std::string& temporary, const std::string& target,
                          const std::string& folder, const std::string& bytes, int& error)
{
    size_t done = 0;
    bool ok = WriteFromStart(fd, bytes.data(), bytes.size(), done) && fsync(fd) == 0;
    error = errno;
    if (close(fd) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0)
    {
        error = errno;
        ok = false;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        return eFILESAVE_WRITE_FAILED;
    }
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return eFILESAVE_OK;
}

// A new file in the folder of prefix, or -1 with errno.
int MakeTemporary(const std::string& prefix, std::string& temporary)
{
    // A short name of its own, so that a long target name cannot push the
    // temporary one past the file system's limit.
    temporary = prefix + ".7386save.XXXXXX";
    return mkostemp(&temporary[0], O_CLOEXEC);
}

const char* const kAccessList = "system.posix_acl_access";

// An access list of its own lets more users in than its mode says; a new
// file would not carry it, but may take the folder's default list.
bool HasAccessList(int fd)
{
    return fgetxattr(fd, kAccessList, nullptr, 0) >= 0;
}

// A temporary file beside the target that is the target in all but its
// bytes: the same owner, group and mode, as the file system reports them
// (vfat, which keeps none, reports the same for every file), and like the
// target no access list. -1 where none can be made.
int MakeStandIn(const std::string& prefix, const struct stat& target, std::string& temporary)
{
    const int fd = MakeTemporary(prefix, temporary);
    if (fd < 0)
        return -1;
    // The owner first: a change of owner clears the set-id bits. The list
    // a folder's default gave it goes before the mode is set: until then
    // its mask, from the private mode it was made with, lets nobody in,
    // and once it is gone the mode is the mode and not the list's mask.
    (void)!fchown(fd, target.st_uid, target.st_gid);
    if (HasAccessList(fd))
        (void)!fremovexattr(fd, kAccessList);
    (void)!fchmod(fd, target.st_mode & 07777);
    struct stat st = {};
    if (fstat(fd, &st) == 0 && st.st_uid == target.st_uid && st.st_gid == target.st_gid
        && (st.st_mode & 07777) == (target.st_mode & 07777) && !HasAccessList(fd))
        return fd;
    close(fd);
    unlink(temporary.c_str());
    return -1;
}

// Writes over the file from its start, then cuts it to the new length. At
// a failure the old bytes go back over what changed: the file still holds
// the blocks of both and every offset written, so neither a full disk nor
// the file-size limit stops that.
FileSaveResult WriteInPlace(int fd, const std::string& bytes, long long maxOldBytes, int& error)
{
    std::string old;
    errno = 0;
    if (!ReadWholeFile(fd, maxOldBytes, old))
    {
        error = errno ? errno : EFBIG;
        return eFILESAVE_WRITE_FAILED;
    }
    size_t done = 0;
    bool cut = false;
    if (WriteFromStart(fd, bytes.data(), bytes.size(), done))
    {
        cut = true;
        if (ftruncate(fd, off_t(bytes.size())) == 0 && fsync(fd) == 0)
            return eFILESAVE_OK;
    }
    error = errno;
    const size_t changed = cut ? old.size() : std::min(done, old.size());
    size_t restored = 0;
    if (WriteFromStart(fd, old.data(), changed, restored))
    {
        (void)!ftruncate(fd, off_t(old.size()));
        (void)!fsync(fd);
    }
    return eFILESAVE_WRITE_FAILED;
}

FileSaveResult SaveExistingFile(const std::string& target, const std::string& prefix, const std::string& folder,
                                const std::string& bytes, long long maxOldBytes, int& error)
{
    // Opened as a plain write opens it, which reads it first: its mode, an
    // access list or a read-only mount may refuse.
    int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int readError = errno;
    const bool readable = fd >= 0;
    if (!readable)
        fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        error = errno;
        return eFILESAVE_CANNOT_OPEN;
    }
    FileSaveResult result = eFILESAVE_WRITE_FAILED;
    struct stat st = {};
    std::string temporary;
    int standIn = -1;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        result = eFILESAVE_NOT_REGULAR;
    else if (st.st_nlink == 1 && !HasAccessList(fd) && (standIn = MakeStandIn(prefix, st, temporary)) >= 0)
        result = PutInPlace(standIn, temporary, target, folder, bytes, error);
    else if (!readable)
    {
        // Its old bytes cannot be kept.
        error = readError;
        result = eFILESAVE_CANNOT_OPEN;
    }
    else
        result = WriteInPlace(fd, bytes, maxOldBytes, error);
    close(fd);
    return result;
}

} // namespace

FileSaveResult SaveWholeFile(const wxString& path, const std::string& bytes, long long maxOldBytes, int& error)
{
    error = ENOENT;
    if (path.empty())
        return eFILESAVE_CANNOT_OPEN;
    std::string target(path.fn_str());
    if (!FollowLinks(target, error))
        return eFILESAVE_CANNOT_OPEN;
    const size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string folder = prefix.empty() ? std::string(".") : prefix;
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat folderStat = {};
    if (stat(folder.c_str(), &folderStat) != 0)
    {
        error = errno;
        return eFILESAVE_CANNOT_OPEN;
    }
    struct stat st = {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
    {
        error = errno;
        return eFILESAVE_CANNOT_OPEN;
    }
    if (name.empty() || (exists && S_ISDIR(st.st_mode)))
    {
        error = EISDIR;
        return eFILESAVE_CANNOT_OPEN;
    }
    if (exists && !S_ISREG(st.st_mode))
        return eFILESAVE_NOT_REGULAR;
    if (exists)
        return SaveExistingFile(target, prefix, folder, bytes, maxOldBytes, error);

    // A new file, with the mode a plain create would give it.
    std::string temporary;
    const int fd = MakeTemporary(prefix, temporary);
    if (fd < 0)
    {
        error = errno;
        return eFILESAVE_CANNOT_OPEN;
    }
    (void)!fchmod(fd, 0666 & ~FileCreationMask());
    return PutInPlace(fd, temporary, target, folder, bytes, error);
}

mode_t FileCreationMask(const char* statusPath)
{
    unsigned mask = 077;
    FILE* status = std::fopen(statusPath, "re");
    if (!status)
        return mode_t(mask);
    char line[256];
    while (std::fgets(line, sizeof line, status))
    {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1)
        {
            mask = value;
            break;
        }
    }
    std::fclose(status);
    return static_cast<mode_t>(mask & 0777);
}
