// A user without privileges and without the dialout group, for the tests of
// a port the user may not open. CI runs the tests as root, and root opens
// any device; so while the guard lives, a root process acts as "nobody"
// (all its threads: the C library changes the ids of every thread). Its
// saved ids stay root's, which is the way back at the end. A process that
// is not root stays who it is: for it, ForbiddingMode makes even its own
// device one it may not open.
#ifndef UNPRIVILEGEDUSER_H
#define UNPRIVILEGEDUSER_H

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class UnprivilegedUser
{
public:
    UnprivilegedUser()
    {
        if (geteuid() != 0)
            return;
        const int count = getgroups(0, nullptr);
        m_groups.resize(count > 0 ? static_cast<size_t>(count) : 0);
        if (count > 0 && getgroups(count, m_groups.data()) != count)
            return;
        const uid_t nobody = 65534;
        const gid_t nogroup = 65534;
        m_changed = setgroups(0, nullptr) == 0 && setresgid(nogroup, nogroup, 0) == 0
                    && setresuid(nobody, nobody, 0) == 0;
    }
    ~UnprivilegedUser()
    {
        if (m_changed && setresuid(0, 0, 0) == 0 && setresgid(0, 0, 0) == 0)
            (void)!setgroups(m_groups.size(), m_groups.data());
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // False when a root process could not change its ids.
    bool Ok() const { return m_changed || geteuid() != 0; }

    // The mode that makes a device of this process one the guard's user
    // may not open: 600 (a device of root's, as on Debian without the
    // group) when the guard acts as nobody, else 000.
    static mode_t ForbiddingMode() { return geteuid() == 0 ? 0600 : 0000; }

    // For a child process that has no way back to take: as root, becomes
    // nobody for good; any other user stays who it is. False, with why,
    // when the ids could not be changed.
    static bool BecomeForGood(std::string& why)
    {
        if (geteuid() != 0)
            return true;
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
            return true;
        why = "cannot become user 65534 (" + std::string(std::strerror(errno)) + ")";
        return false;
    }

    // What the program says after "Permission denied." of a device whose
    // group would not help the user: its owner, group and mode.
    static std::string OwnerGroupAndMode(const std::string& path)
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            return "(no such device)";
        const passwd* user = getpwuid(info.st_uid);
        const group* grp = getgrgid(info.st_gid);
        char mode[8];
        std::snprintf(mode, sizeof(mode), "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return " The device is owned by " + (user ? std::string(user->pw_name) : std::to_string(info.st_uid))
               + ", group " + (grp ? std::string(grp->gr_name) : std::to_string(info.st_gid)) + ", mode " + mode
               + ".";
    }

    // Makes a device of this process one the guard's user may not open:
    // with a group, that group's at mode 660, as a serial device of a group
    // the user is not yet in (root only); without, ForbiddingMode. False,
    // with why, when that failed.
    static bool ForbidDevice(const std::string& path, const char* groupName, std::string& why)
    {
        if (!groupName)
        {
            if (chmod(path.c_str(), ForbiddingMode()) == 0)
                return true;
            why = "chmod " + path + ": " + std::strerror(errno);
            return false;
        }
        const group* grp = getgrnam(groupName);
        if (!grp)
        {
            why = "no group " + std::string(groupName);
            return false;
        }
        if (chown(path.c_str(), 0, grp->gr_gid) == 0 && chmod(path.c_str(), 0660) == 0)
            return true;
        why = "giving " + path + " to group " + groupName + ": " + std::strerror(errno);
        return false;
    }

    // What the program says after the name of a device that ForbidDevice
    // made so: the reason, then the advice to join the group, or without a
    // group the device's owner, group and mode.
    static std::string PermissionDenied(const std::string& path, const char* groupName)
    {
        const std::string name = groupName ? groupName : "";
        return ": Permission denied."
               + (groupName ? " On Debian, your user must be a member of the " + name + " group (sudo adduser $USER "
                                  + name + ", then log in again)."
                            : OwnerGroupAndMode(path));
    }

private:
    bool m_changed = false;
    std::vector<gid_t> m_groups;
};

#endif
