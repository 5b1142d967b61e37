/*
 * Opens a path for reading only when it names a regular file no larger than a limit, and reads an
 * open descriptor to its end under the same kind of limit. OpenRegularFile checks the name with
 * stat before opening, then the descriptor with fstat. It sets fd only on success and closes the
 * descriptor on every refusal.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

RegularFileResult OpenRegularFile(const wxString& path, long long maxBytes, int& fd, int* pError)
{
    fd = -1;
    int unused = 0;
    // With a null pError the reasons go into a local throwaway.
    int& error = pError ? *pError : unused;
    error = ENOENT;
    if (path.empty())
        return eREGULARFILE_CANNOT_OPEN;
    const wxCharBuffer name = path.fn_str();
    struct stat st = {};
    if (stat(name, &st) != 0)
    {
        error = errno;
        return eREGULARFILE_CANNOT_OPEN;
    }
    // This check refuses a FIFO before open could wait on it; O_NONBLOCK covers a name swapped for
    // one in between.
    if (!S_ISREG(st.st_mode))
        return eREGULARFILE_NOT_REGULAR;
    // Checked again on the descriptor: the name may have changed meanwhile.
    const int opened = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
    {
        error = errno;
        return eREGULARFILE_CANNOT_OPEN;
    }
    RegularFileResult result = eREGULARFILE_OK;
    if (fstat(opened, &st) != 0)
    {
        error = errno;
        result = eREGULARFILE_CANNOT_OPEN;
    }
    else if (!S_ISREG(st.st_mode))
        result = eREGULARFILE_NOT_REGULAR;
    else if (st.st_size > maxBytes)
        result = eREGULARFILE_TOO_LARGE;
    // For NOT_REGULAR and TOO_LARGE, error keeps the ENOENT set at the start.
    if (result != eREGULARFILE_OK)
    {
        close(opened);
        return result;
    }
    fd = opened;
    return eREGULARFILE_OK;
}

bool ReadWholeFile(int fd, long long maxBytes, std::string& bytes)
{
    bytes.clear();
    // With maxBytes 10000, a 10000-byte file reads 8192 then 1808 bytes and is accepted; one byte
    // more is refused. On failure, bytes holds whatever was read so far.
    char buffer[8192];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // A file that grew after it was measured stays refused.
        if (static_cast<long long>(bytes.size()) + n > maxBytes)
            return false;
        bytes.append(buffer, size_t(n));
    }
}
