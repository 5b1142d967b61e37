#ifndef REGULARFILE_H
#define REGULARFILE_H

// Files picked by the user may be anything: a device, a pipe, a folder or a
// file far larger than any the clock uses. Readers open them through here.

#include <wx/string.h>

#include <string>

enum RegularFileResult
{
    eREGULARFILE_OK,
    eREGULARFILE_CANNOT_OPEN,   // missing or not readable
    eREGULARFILE_NOT_REGULAR,   // a device, pipe, socket or folder
    eREGULARFILE_TOO_LARGE      // larger than the reader's bound
};

// Opens path for reading when it names a regular file (links followed) of
// at most maxBytes; fd is then an open descriptor the caller closes, else -1.
// Nothing is opened that is not a regular file, so a pipe never blocks.
// For eREGULARFILE_CANNOT_OPEN, *pError (when given) is the system's error.
RegularFileResult OpenRegularFile(const wxString& path, long long maxBytes, int& fd, int* pError = nullptr);

// The whole file of fd, refused (false) when it holds more than maxBytes
// or a read fails.
bool ReadWholeFile(int fd, long long maxBytes, std::string& bytes);

#endif // REGULARFILE_H
