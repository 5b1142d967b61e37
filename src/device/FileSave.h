#ifndef FILESAVE_H
#define FILESAVE_H

// Files the user saves to may be anyone's, anywhere: in a folder the user
// may not write, with other names (hard links), owned by another user. A
// save keeps such a file as a plain write keeps it, and a failed save
// leaves it with its old bytes.

#include <wx/string.h>

#include <string>

#include <sys/types.h>

enum FileSaveResult
{
    eFILESAVE_OK,
    eFILESAVE_CANNOT_OPEN,      // where a plain write could not open it either
    eFILESAVE_NOT_REGULAR,      // a device, pipe or socket
    eFILESAVE_WRITE_FAILED      // the file holds its old bytes
};

// Writes bytes as the whole file at path (a symbolic link stays and its
// target is written). Where a file of the same owner, group and mode, and
// like it no access list (none from the folder's default either), can
// stand beside it, the new file takes the old one's place whole; otherwise
// (other names, an access list, another user's file or folder) the file is
// written in place and, at a failure, given its old bytes back, of which
// at most maxOldBytes are kept (a larger file is refused). For every
// result but eFILESAVE_OK and eFILESAVE_NOT_REGULAR, error is the system's
// reason.
FileSaveResult SaveWholeFile(const wxString& path, const std::string& bytes, long long maxOldBytes, int& error);

// The user's file-creation mask, read from the "Umask:" line of statusPath
// without changing it (umask() would, for every thread). Where the line is
// missing or the file cannot be read: 077, so that a new file errs to the
// private side.
mode_t FileCreationMask(const char* statusPath = "/proc/self/status");

#endif // FILESAVE_H
