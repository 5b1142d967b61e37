#include "Device.h"
#include "Notifier.h"
#include "RegularFile.h"

#include <wx/convauto.h>
#include <wx/intl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const long long kHundredthsPerDay = 8640000;

long long PulseTimeTotal(const PulseTime& t)
{
    return t.m_nDays * kHundredthsPerDay + t.m_nHours * 360000LL + t.m_nMinutes * 6000LL
         + t.m_nSeconds * 100LL + t.m_nHundredths;
}

void AddLine(std::string& text, const wxString& line)
{
    // The file keeps CR LF on every platform, not the platform's default.
    text += wxGetTranslation(line).utf8_str().data();
    text += "\r\n";
}

// The most links the system follows in one path (Linux: 40).
const int kMaxLinks = 40;

// The file a save replaces: a symbolic link stays and its target is
// replaced, through a chain of links. False where a plain open would fail
// on the links: a loop, or a chain longer than the system follows.
bool FollowLinks(std::string& path)
{
    for (int hops = 0;; ++hops)
    {
        struct stat st = {};
        if (lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;     // a new file, through any links
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == kMaxLinks)
            return false;
        std::vector<char> target(size_t(PATH_MAX) + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size())
            return false;
        std::string next(target.data(), size_t(n));
        const size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = next;
    }
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

enum SaveResult
{
    eSAVE_OK,
    eSAVE_OPEN_FAILED,
    eSAVE_WRITE_FAILED
};

// Writes a temporary file beside the target and puts it in place only when
// every write, the flush and the close succeeded, so that a failure at any
// point leaves the old file as it was.
SaveResult ReplaceFile(const wxString& path, const std::string& text)
{
    if (path.empty())
        return eSAVE_OPEN_FAILED;
    std::string target(path.fn_str());
    if (!FollowLinks(target))
        return eSAVE_OPEN_FAILED;
    const size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string folder = prefix.empty() ? std::string(".") : prefix;
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat st = {};
    const bool exists = stat(target.c_str(), &st) == 0;
    struct stat folderStat = {};
    if (name.empty() || (exists && !S_ISREG(st.st_mode)) || stat(folder.c_str(), &folderStat) != 0
        || !S_ISDIR(folderStat.st_mode))
        return eSAVE_OPEN_FAILED;

    // An existing file is replaced only where a plain write could open it
    // (its mode, an access list, a read-only mount).
    if (exists)
    {
        const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            return eSAVE_OPEN_FAILED;
        close(probe);
    }

    // A new file gets the mode a plain create would give it.
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~FileCreationMask());

    // A write past the file-size limit then fails instead of ending the
    // program with the tabs' values and a temporary file left.
    IgnoreFileSizeSignal();

    // A short name of its own, so that a long target name cannot push the
    // temporary one past the file system's limit.
    std::string temporary = prefix + ".7386save.XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return exists ? eSAVE_WRITE_FAILED : eSAVE_OPEN_FAILED;
    // Group and owner each where this user may give them; the mode where
    // the file system keeps one (vfat refuses the change, not the save).
    if (exists)
    {
        (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        (void)!fchown(fd, st.st_uid, static_cast<gid_t>(-1));
    }
    (void)!fchmod(fd, mode);
    const bool written = WriteAll(fd, text) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return eSAVE_WRITE_FAILED;
    }
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return eSAVE_OK;
}

// Lines end in CR, LF or both, as the text file class reads them.
std::vector<wxString> SplitLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    for (wxString::const_iterator i = text.begin(); i != text.end(); ++i)
    {
        const wxUniChar c = *i;
        if (c == '\r' || c == '\n')
        {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 != text.end() && *(i + 1) == '\n')
                ++i;
            continue;
        }
        line += c;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

bool MyDevice::SaveConfigurationFile(const wxString& path, const wxString& version,
                                     const wxString& timestamp)
{
    std::string file;
    const wxString rule(78, '#');
    AddLine(file, rule);
    AddLine(file, "#");
    AddLine(file, "# 7386 Configuration File");
    AddLine(file, "# Generated by 7386 Utility");
    AddLine(file, wxString::Format("# Version: %s", version));
    AddLine(file, wxString::Format("# Timestamp: %s", timestamp));
    AddLine(file, "#");
    AddLine(file, rule);
    AddLine(file, wxEmptyString);

    for (const wxString& line : GetSettingLines())
        AddLine(file, line);

    AddLine(file, wxEmptyString);
    AddLine(file, rule);
    AddLine(file, "#");
    AddLine(file, "# End of 7386 Configuration File");
    AddLine(file, "#");
    AddLine(file, rule);

    switch (ReplaceFile(path, file))
    {
    case eSAVE_OK:
        return true;
    case eSAVE_OPEN_FAILED:
        NotifyMessage("Error: file open failed", "Message");
        return false;
    case eSAVE_WRITE_FAILED:
        break;
    }
    return false;
}

std::vector<wxString> MyDevice::GetSettingLines() const
{
    std::vector<wxString> lines;
    for (int channel = eOUTPUTCHANNEL_A; channel <= eOUTPUTCHANNEL_B; ++channel)
    {
        const wxChar letter = wxChar('A' + channel);
        const OutputChannelConfig& c = m_aOutputChannel[channel];
        lines.push_back(wxString::Format("PM%c:%d", letter, GetPulseMode(channel)));
        lines.push_back(wxString::Format("PT%c:%d", letter, GetPulseType(channel)));
        lines.push_back(wxString::Format("PP%c:%d", letter, GetPulsePolarity(channel)));
        lines.push_back(wxString::Format("PS%c:%d", letter, GetPulseTimeReference(channel)));
        // Every total reads back as a time, so one never read has no line.
        if (HasPulseDelay(channel))
            lines.push_back(wxString::Format("PD%c:%lld", letter, PulseTimeTotal(c.m_tPulseDelay)));
        if (HasPulseWidth(channel))
            lines.push_back(wxString::Format("PW%c:%lld", letter, PulseTimeTotal(c.m_tPulseWidth)));
        const PulseTime& a = c.m_tAlarmTime;
        lines.push_back(wxString::Format("AL%c:%03d H:%02d M:%02d S:%02d.%02d", letter, a.m_nDays,
                                       a.m_nHours, a.m_nMinutes, a.m_nSeconds, a.m_nHundredths));
    }
    lines.push_back(wxString::Format("PF:%d", m_aOutputChannel[eOUTPUTCHANNEL_B].m_nPulseFrequency));
    lines.push_back(wxString::Format("DT1:%d", GetDstMode()));
    for (int rule = 0; rule < 2; ++rule)
    {
        lines.push_back(wxString::Format("DT%d:%d %d %d %lld", rule + 2, GetDstMonth(rule),
                                       GetDstWeek(rule), GetDstDayOfWeek(rule),
                                       m_aDstRule[rule].m_nHour * 60LL + m_aDstRule[rule].m_nMinute));
    }
    lines.push_back(wxString::Format("LT:%lld", LocalOffsetLineValue()));
    // Every value of the line names a mode to some reader of the format (one
    // without digits reads as 0 there, "Zero Delay"): a mode never read has
    // no line, which every reader reads as never read.
    const wxString outOfLock = OutOfLockLineValue();
    if (!outOfLock.empty())
        lines.push_back("LK:" + outOfLock);
    lines.push_back(wxString::Format("EV:%d", GetEventMode()));
    lines.push_back(wxString::Format("TA:%d", GetEventTimeReference()));
    lines.push_back(wxString::Format("DA:%d", m_nCableDelay));
    lines.push_back(wxString::Format("FP:%d %d", GetFrontPanelBacklight(), GetFrontPanelKeypad()));
    for (int channel = eOUTPUTCHANNEL_A; channel <= eOUTPUTCHANNEL_B; ++channel)
    {
        lines.push_back(wxString::Format("IR%c:%d %d", wxChar('A' + channel), GetIrigMode(channel),
                                       GetIrigTimeReference(channel)));
    }
    lines.push_back(wxString::Format("SS:%d", GetSurveyMode()));
    for (int port = 0; port < 2; ++port)
    {
        lines.push_back(wxString::Format("U%c:%d %d %d %d", wxChar('A' + port), GetComBaudRate(port),
                                       GetComDataBits(port), GetComStopBits(port),
                                       GetComParity(port)));
        lines.push_back(wxString::Format("BR%d:%02d R:%04d T:%02d", port + 1, GetBroadcastType(port),
                                       m_aComPort[port].m_nBroadcastRate,
                                       GetBroadcastTimeReference(port)));
    }
    return lines;
}

int MyDevice::LoadConfigurationFile(const wxString& path)
{
    int fd = -1;
    if (OpenRegularFile(path, CONFIGFILE_MAX_BYTES, fd) != eREGULARFILE_OK)
        return -1;
    std::string bytes;
    const bool read = ReadWholeFile(fd, CONFIGFILE_MAX_BYTES, bytes);
    close(fd);
    if (!read)
        return -1;
    const std::vector<wxString> lines = SplitLines(wxString(bytes.data(), wxConvAuto(), bytes.size()));

    int accepted = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const wxString& line = lines[i];
        // Files of the old format begin with "(" and are not read at all.
        if (i == 0 && line.StartsWith("("))
            return -2;
        if (line.empty() || line[0] == '#')
            continue;
        if (ParseResponseString(line))
            ++accepted;
    }
    return accepted;
}

long long MyDevice::LocalOffsetLineValue() const
{
    const bool hoursRead = m_nLocalOffsetHours >= LOCALOFFSETHOURS_MIN && m_nLocalOffsetHours <= LOCALOFFSETHOURS_MAX;
    const bool minutesRead = m_nLocalOffsetMinutes >= LOCALOFFSETMINUTES_MIN
                          && m_nLocalOffsetMinutes <= LOCALOFFSETMINUTES_MAX;
    // Hours read without their minutes: 59 minutes are out of range, so the
    // line gives back the hours alone; a reader that truncates toward zero
    // below 0 gets minutes of -1, also refused.
    // Nothing read: the hours are far out of range for either reader.
    if (hoursRead && !minutesRead)
        return m_nLocalOffsetHours * 60LL + 59;
    return m_nLocalOffsetHours * 60LL + m_nLocalOffsetMinutes;
}

wxString MyDevice::OutOfLockLineValue() const
{
    switch (m_nOutOfLockMode)
    {
    case eOUTOFLOCK_UNLOCK_OFF:
        return "-1";
    case eOUTOFLOCK_ZERO_DELAY:
        return "0";
    case eOUTOFLOCK_UNLOCK_DELAY:
        // A delay above the range gives back the mode without a delay.
        if (m_nUnlockDelay < UNLOCKDELAY_MIN || m_nUnlockDelay > UNLOCKDELAY_MAX)
            return wxString::Format("%d", UNLOCKDELAY_MAX + 1);
        return wxString::Format("%d", m_nUnlockDelay);
    default:
        // Never read: no value, and so no line.
        return wxString();
    }
}
