#ifndef DEVICE_H
#define DEVICE_H

#include "LineSettings.h"

#include <wx/string.h>

class SerialPortInterface;
class wxEvtHandler;
class wxThread;
class wxThreadEvent;

// Kind of a device operation; also the table argument of the command calls.
enum DeviceOperation
{
    eOPERATION_NONE = -1,
    eOPERATION_ESTABLISH = 0,
    eOPERATION_READ = 1,
    eOPERATION_WRITE = 2,
    eOPERATION_VERIFY = 3,
    eOPERATION_CLEAR_EVENTS = 4,
    eOPERATION_UPLOAD = 5
};

// Status carried by the worker event (its extra long value).
enum WorkerStatus
{
    eWORKERSTATUS_PROGRESS = 1,
    eWORKERSTATUS_STEP = 0,
    eWORKERSTATUS_WRONG_DEVICE = -101,
    eWORKERSTATUS_CANNOT_START = -103,
    eWORKERSTATUS_LOADER_FAILED = -150,
    eWORKERSTATUS_COMMAND_FAILED = -200,
    eWORKERSTATUS_NO_VALID_RESPONSE = -400
};

// The value is the channel index of the per-channel settings.
enum OutputChannelEnum
{
    eOUTPUTCHANNEL_UNDEFINED = -1,
    eOUTPUTCHANNEL_A = 0,
    eOUTPUTCHANNEL_B = 1
};

// Choice values that the code itself branches on.
enum OutOfLockModeEnum
{
    eOUTOFLOCK_UNLOCK_OFF = 0,
    eOUTOFLOCK_ZERO_DELAY = 1,
    eOUTOFLOCK_UNLOCK_DELAY = 2
};

enum PulseModeEnum
{
    ePULSEMODE_OFF = 0,
    ePULSEMODE_ON = 1,          // output A
    ePULSEMODE_PULSE = 1,       // output B
    ePULSEMODE_FREQUENCY = 2,   // output B only
    ePULSEMODE_IRIGB = 3        // output B only
};

enum PulseTypeEnum
{
    ePULSETYPE_PPS = 0,
    ePULSETYPE_PPM,
    ePULSETYPE_PPH,
    ePULSETYPE_PPD,
    ePULSETYPE_SINGLE_TRIGGER,
    ePULSETYPE_SLOW_CODE,
    ePULSETYPE_SECONDS_PER_PULSE
};

enum TimeReferenceEnum
{
    eTIMEREFERENCE_UTC = 0,
    eTIMEREFERENCE_LOCAL = 1
};

// One of the clock's two COM ports.
struct ComPortConfig
{
    int m_nBaudRate;            // BaudRateEnum index
    int m_nDataBits;            // DataBitsEnum index
    int m_nParity;              // ParityEnum index
    int m_nStopBits;            // StopBitsEnum index
    int m_nBroadcastType;
    int m_nBroadcastRate;       // seconds
    int m_nBroadcastTimeReference;
};

// Start (index 0) or end (index 1) of daylight saving.
struct DstRule
{
    int m_nMonth;
    int m_nWeek;
    int m_nDayOfWeek;
    int m_nHour;
    int m_nMinute;
};

// Pulse delay and width; for the alarm time mark m_nDays is the day of year.
// The reset values of a delay's and a width's parts lie in their ranges, so
// one never read or set is told apart by m_bHasValue; the alarm's day 0 lies
// outside its range and tells by itself.
struct PulseTime
{
    int m_nDays;
    int m_nHours;
    int m_nMinutes;
    int m_nSeconds;
    int m_nHundredths;
    bool m_bHasValue = true;
};

struct OutputChannelConfig
{
    int m_nPulseMode;
    int m_nIrigMode;            // IEEE P1344
    int m_nIrigTimeReference;
    int m_nPulseType;
    int m_nPulsePolarity;
    int m_nPulseTimeReference;
    int m_nPulseFrequency;      // output B only
    PulseTime m_tPulseDelay;
    PulseTime m_tPulseWidth;
    PulseTime m_tAlarmTime;
};

// ---- Firmware images (see DeviceFirmwareImage.cpp) ----
#include <memory>
#include <vector>

class wxDateTime;
class wxInputStream;

// One firmware image read from an Intel HEX text. Bytes that no record
// writes hold 0xFF, as erased flash does.
struct FirmwareImage
{
    static const int IMAGE_SIZE = 65536;

    bool m_bValid;
    unsigned char m_aData[IMAGE_SIZE];
    int m_nLength;              // bytes to program, from address 0
    wxString m_strProcessor;    // as written in the image, or "Philips" before 2012
    wxString m_strModel;
    wxString m_strVersion;      // firmware date, as written

    FirmwareImage();
};
// ---- end of firmware images ----

// Everything the model holds about one clock: its settings and what it
// reports about itself, the firmware images left out. A copy keeps the
// program's values while a Verify reads the clock's into the model.
struct MyDeviceValues
{
    // Fields, in the order the clock model lists them.
    int m_nConnectedPort;       // clock port wired to the PC: 0 (COM 1), 1 (COM 2), -1 unknown
    wxString m_strModel;

    int m_nEventMode;
    int m_nEventTimeReference;
    int m_nFrontPanelBacklight;
    int m_nFrontPanelKeypad;
    int m_nSurveyMode;
    int m_nCableDelay;
    int m_nOutOfLockMode;
    int m_nUnlockDelay;         // minutes

    ComPortConfig m_aComPort[2];

    int m_nDstMode;
    DstRule m_aDstRule[2];

    int m_nLocalOffsetHours;
    int m_nLocalOffsetMinutes;

    OutputChannelConfig m_aOutputChannel[2];

    wxString m_strFirmwareVersion;
    wxString m_strProcessor;
};

// Settings model of the connected clock. Every setting holds the value that
// travels in the clock protocol: a choice as its zero-based index, a number
// as itself. A value never read keeps its reset value, which for a choice
// lies outside the choice's range.
class MyDevice : public MyDeviceValues
{
public:
    // Ranges. Choices run from 0 to their count less one.
    static const int EVENTMODE_COUNT = 2;
    static const int EVENTTIMEREFERENCE_COUNT = 2;
    static const int FRONTPANELBACKLIGHT_COUNT = 3;
    static const int FRONTPANELKEYPAD_COUNT = 2;
    static const int SURVEYMODE_COUNT = 2;
    static const int CABLEDELAY_MIN = 0;
    static const int CABLEDELAY_MAX = 999999;
    static const int OUTOFLOCKMODE_COUNT = 3;
    static const int UNLOCKDELAY_MIN = 1;
    static const int UNLOCKDELAY_MAX = 99;
    static const int COMBAUDRATE_COUNT = eBAUDRATE_COUNT;
    static const int COMDATABITS_COUNT = eDATABITS_COUNT;
    static const int COMPARITY_COUNT = ePARITY_COUNT;
    static const int COMSTOPBITS_COUNT = eSTOPBITS_COUNT;
    static const int BROADCASTTYPE_COUNT = 17;
    static const int BROADCASTRATE_MIN = 0;
    static const int BROADCASTRATE_MAX = 9999;
    static const int BROADCASTTIMEREFERENCE_COUNT = 2;
    static const int DSTMODE_COUNT = 3;
    static const int DSTMONTH_COUNT = 12;
    static const int DSTWEEK_COUNT = 6;
    static const int DSTDAYOFWEEK_COUNT = 7;
    static const int DSTHOUR_MIN = 0;
    static const int DSTHOUR_MAX = 23;
    static const int DSTMINUTE_MIN = 0;
    static const int DSTMINUTE_MAX = 59;
    static const int LOCALOFFSETHOURS_MIN = -12;
    static const int LOCALOFFSETHOURS_MAX = 12;
    static const int LOCALOFFSETMINUTES_MIN = 0;
    static const int LOCALOFFSETMINUTES_MAX = 45;
    static const int PULSEMODE_COUNT_A = 2;
    static const int PULSEMODE_COUNT_B = 4;
    static const int IRIGMODE_COUNT = 2;
    static const int IRIGTIMEREFERENCE_COUNT = 2;
    static const int PULSETYPE_COUNT = 7;
    static const int PULSEPOLARITY_COUNT = 2;
    static const int PULSETIMEREFERENCE_COUNT = 2;
    static const int PULSEFREQUENCY_MIN = 1;
    static const int PULSEFREQUENCY_MAX = 1000;
    static const int PULSEDAYS_MIN = 0;         // delay and width days
    static const int PULSEDAYS_MAX = 1;
    static const int PULSEHOURS_MIN = 0;
    static const int PULSEHOURS_MAX = 23;
    static const int PULSEMINUTES_MIN = 0;
    static const int PULSEMINUTES_MAX = 59;
    static const int PULSESECONDS_MIN = 0;
    static const int PULSESECONDS_MAX = 59;
    static const int PULSEHUNDREDTHS_MIN = 0;
    static const int PULSEHUNDREDTHS_MAX = 99;
    static const int ALARMDAYOFYEAR_MIN = 1;
    static const int ALARMDAYOFYEAR_MAX = 366;

    // Reset values that lie outside a setting's range.
    static const int RESET_CHOICE = -1;
    static const int RESET_UNSET = -999;

    MyDevice();
    virtual ~MyDevice();

    MyDevice(const MyDevice&) = delete;
    MyDevice& operator=(const MyDevice&) = delete;

    void ResetSettings();

    // Setters store the value and return true when the index (if any) is 0
    // or 1 and the value lies in range. Choice getters: value -1 reads the
    // stored choice, another value is checked; -1 when out of range. Number
    // getters return the stored value unchanged (0 for a bad index).
    // String getters: -1 stands for the stored value; empty when out of range.

    // System
    bool SetEventMode(int value);
    int GetEventMode(int value = -1) const;
    wxString GetEventModeString(int value = -1) const;
    bool SetEventTimeReference(int value);
    int GetEventTimeReference(int value = -1) const;
    wxString GetEventTimeReferenceString(int value = -1) const;
    bool SetFrontPanelBacklight(int value);
    int GetFrontPanelBacklight(int value = -1) const;
    wxString GetFrontPanelBacklightString(int value = -1) const;
    bool SetFrontPanelKeypad(int value);
    int GetFrontPanelKeypad(int value = -1) const;
    wxString GetFrontPanelKeypadString(int value = -1) const;
    bool SetSurveyMode(int value);
    int GetSurveyMode(int value = -1) const;
    wxString GetSurveyModeString(int value = -1) const;
    bool SetCableDelay(int value);
    int GetCableDelay() const;
    bool SetOutOfLockMode(int value);
    int GetOutOfLockMode(int value = -1) const;
    wxString GetOutOfLockModeString(int value = -1) const;
    bool SetUnlockDelay(int value);
    int GetUnlockDelay() const;

    // The clock's COM ports (port 0 = COM 1, 1 = COM 2)
    bool SetComBaudRate(int port, int value);
    int GetComBaudRate(int port, int value = -1) const;
    wxString GetComBaudRateString(int port, int value = -1) const;
    bool SetComDataBits(int port, int value);
    int GetComDataBits(int port, int value = -1) const;
    wxString GetComDataBitsString(int port, int value = -1) const;
    bool SetComParity(int port, int value);
    int GetComParity(int port, int value = -1) const;
    wxString GetComParityString(int port, int value = -1) const;
    bool SetComStopBits(int port, int value);
    int GetComStopBits(int port, int value = -1) const;
    wxString GetComStopBitsString(int port, int value = -1) const;
    bool SetBroadcastType(int port, int value);
    int GetBroadcastType(int port, int value = -1) const;
    wxString GetBroadcastTypeString(int port, int value = -1) const;
    bool SetBroadcastRate(int port, int value);
    int GetBroadcastRate(int port) const;
    bool SetBroadcastTimeReference(int port, int value);
    int GetBroadcastTimeReference(int port, int value = -1) const;
    wxString GetBroadcastTimeReferenceString(int port, int value = -1) const;

    // Daylight saving (rule 0 starts it, rule 1 ends it) and local offset
    bool SetDstMode(int value);
    int GetDstMode(int value = -1) const;
    wxString GetDstModeString(int value = -1) const;
    bool SetDstMonth(int rule, int value);
    int GetDstMonth(int rule, int value = -1) const;
    wxString GetDstMonthString(int rule, int value = -1) const;
    bool SetDstWeek(int rule, int value);
    int GetDstWeek(int rule, int value = -1) const;
    wxString GetDstWeekString(int rule, int value = -1) const;
    bool SetDstDayOfWeek(int rule, int value);
    int GetDstDayOfWeek(int rule, int value = -1) const;
    wxString GetDstDayOfWeekString(int rule, int value = -1) const;
    bool SetDstHour(int rule, int value);
    int GetDstHour(int rule) const;
    bool SetDstMinute(int rule, int value);
    int GetDstMinute(int rule) const;
    bool SetLocalOffsetHours(int value);
    int GetLocalOffsetHours() const;
    bool SetLocalOffsetMinutes(int value);
    int GetLocalOffsetMinutes() const;

    // Output channels (OutputChannelEnum)
    int GetPulseModeCount(int channel) const;
    bool SetPulseMode(int channel, int value);
    int GetPulseMode(int channel) const;
    wxString GetPulseModeString(int channel, int value = -1) const;
    bool SetIrigMode(int channel, int value);
    int GetIrigMode(int channel, int value = -1) const;
    wxString GetIrigModeString(int channel, int value = -1) const;
    bool SetIrigTimeReference(int channel, int value);
    int GetIrigTimeReference(int channel, int value = -1) const;
    wxString GetIrigTimeReferenceString(int channel, int value = -1) const;
    bool SetPulseType(int channel, int value);
    int GetPulseType(int channel, int value = -1) const;
    wxString GetPulseTypeString(int channel, int value = -1) const;
    bool SetPulsePolarity(int channel, int value);
    int GetPulsePolarity(int channel, int value = -1) const;
    wxString GetPulsePolarityString(int channel, int value = -1) const;
    bool SetPulseTimeReference(int channel, int value);
    int GetPulseTimeReference(int channel, int value = -1) const;
    wxString GetPulseTimeReferenceString(int channel, int value = -1) const;
    bool SetPulseFrequency(int channel, int value);     // channel 1 only
    int GetPulseFrequency(int channel) const;           // 0 for channel 0

    bool SetPulseDelayDays(int channel, int value);
    int GetPulseDelayDays(int channel) const;
    bool SetPulseDelayHours(int channel, int value);
    int GetPulseDelayHours(int channel) const;
    bool SetPulseDelayMinutes(int channel, int value);
    int GetPulseDelayMinutes(int channel) const;
    bool SetPulseDelaySeconds(int channel, int value);
    int GetPulseDelaySeconds(int channel) const;
    bool SetPulseDelayHundredths(int channel, int value);
    int GetPulseDelayHundredths(int channel) const;

    bool SetPulseWidthDays(int channel, int value);
    int GetPulseWidthDays(int channel) const;
    bool SetPulseWidthHours(int channel, int value);
    int GetPulseWidthHours(int channel) const;
    bool SetPulseWidthMinutes(int channel, int value);
    int GetPulseWidthMinutes(int channel) const;
    bool SetPulseWidthSeconds(int channel, int value);
    int GetPulseWidthSeconds(int channel) const;
    bool SetPulseWidthHundredths(int channel, int value);
    int GetPulseWidthHundredths(int channel) const;

    bool SetAlarmDayOfYear(int channel, int value);
    int GetAlarmDayOfYear(int channel) const;           // 1 for a bad channel
    bool SetAlarmHours(int channel, int value);
    int GetAlarmHours(int channel) const;
    bool SetAlarmMinutes(int channel, int value);
    int GetAlarmMinutes(int channel) const;
    bool SetAlarmSeconds(int channel, int value);
    int GetAlarmSeconds(int channel) const;
    bool SetAlarmHundredths(int channel, int value);
    int GetAlarmHundredths(int channel) const;

    // Whether a setting whose reset values lie in their ranges has a value:
    // a pulse delay or width once read or set, an alarm time mark once its
    // day is in range, a daylight-saving rule once its month, week or day is.
    bool HasPulseDelay(int channel) const;
    bool HasPulseWidth(int channel) const;
    bool HasAlarmTime(int channel) const;
    bool HasDstRule(int rule) const;
    // Whether the local offset's hours and minutes both have a value, and
    // whether the out-of-lock mode has one with, for "Unlock Delay", its
    // delay: what the one command of each can carry.
    bool HasLocalOffset() const;
    bool HasOutOfLock() const;

    // What the clock reports about itself
    bool SetModel(const wxString& model);               // "7386" only, any case
    wxString GetModel() const;
    bool SetProcessor(const wxString& processor);       // "Atmel", "Philips", "Tekmos", any case
    wxString GetProcessor() const;
    // The processor family a text names, letter case ignored, as the
    // messages write it ("Atmel"); empty for a text that names none.
    static wxString GetProcessorFamily(const wxString& processor);
    bool SetFirmwareVersion(const wxString& version);   // no check
    wxString GetFirmwareVersion() const;

    // The text every failed exchange with the clock is reported with.
    static const char* const COMMUNICATION_PROBLEM;

    // Command language. kind is a DeviceOperation.
    // Built-in three-digit number the clock wants in "0,<number>EV" before
    // it clears its events: a placeholder that the settings store overrides
    // (LoaderConfig); the simulated clock expects the same value by default.
    static const int CLEAREVENTS_CONFIRMATION = 738;
    static int GetCommandCount(int kind);
    wxString GetCommand(int index, int kind) const;
    // Empty when the command draws no answer.
    wxString GetResponseHeader(int index, int kind) const;
    // An older clock knows neither the model nor the processor query and
    // answers in a form of its own, which stands for a value of the query's.
    enum FallBack
    {
        eFALLBACK_NONE,
        eFALLBACK_MODEL,        // a final "?": a model 7386
        eFALLBACK_PROCESSOR     // a final "?": Philips; a final "Tekmos": Tekmos
    };
    // The fall-back the command's answer may take.
    static FallBack GetFallBack(int index, int kind);
    // The model or processor that a line in the fall-back's form stands
    // for; empty for a line in no such form.
    static wxString GetFallBackValue(FallBack eFallBack, const wxString& line);
    // Stores what GetFallBackValue gave; false for eFALLBACK_NONE.
    bool SetFallBackValue(FallBack eFallBack, const wxString& value);
    // True when every setting the write command carries has a value, so that
    // Write leaves the clock its own values for a command without and never
    // sends a reset value; always true for the one that carries no setting.
    bool WriteCommandHasValue(int index) const;
    // One answer line ("header:value") into the model; true when the header
    // is known and the value passed every check. A refused line stores
    // nothing.
    bool ParseResponseString(const wxString& response);
    // Last character of text, upper-cased, minus base; -1 for an empty text.
    static int GetTrailingIndex(const wxString& text, wxChar base);

    // The parser's rules for a header, in the order it tries them.
    enum AnswerRule
    {
        eANSWER_NONE = -1,      // a header the parser refuses
        eANSWER_SP, eANSWER_MODEL, eANSWER_PM, eANSWER_PT, eANSWER_PP, eANSWER_PS, eANSWER_PD,
        eANSWER_PW, eANSWER_AL, eANSWER_PF, eANSWER_DT1, eANSWER_DT, eANSWER_LT, eANSWER_LK,
        eANSWER_EV, eANSWER_TA, eANSWER_DA, eANSWER_FP, eANSWER_IR, eANSWER_SS, eANSWER_U,
        eANSWER_BR, eANSWER_FD, eANSWER_PROC
    };
    // The setting a header names: the parser's rule and the channel, port or
    // daylight-saving rule index (0 for a setting that exists once).
    struct AnswerSetting
    {
        int rule;
        int index;
        bool operator==(const AnswerSetting& o) const { return rule == o.rule && index == o.index; }
        bool operator!=(const AnswerSetting& o) const { return !(*this == o); }
    };
    // The setting that the header text[begin, end) names by the parser's own
    // rule for it: letter case ignored where the parser ignores it, the index
    // in range; eANSWER_NONE where the parser would refuse the line for its
    // header. ParseResponseString stores by this and nothing else.
    static AnswerSetting GetAnswerSetting(const wxString& text, size_t begin, size_t end);
    // Where the answer to the awaited header (such as "TA:") begins in text,
    // for the worker to cut away what stands before it on its line (an
    // echo, noise, the clock's status text): 0 when the text's own header
    // names the awaited setting; else the first header, before a colon,
    // that names it, unless letters and digits glued directly in front of
    // it make another setting's header, as "P" + "TA:" makes "PTA:".
    // wxString::npos when there is none.
    static size_t FindAwaitedAnswer(const wxString& text, const wxString& header);
    // True when the text's own header names the awaited header's setting.
    static bool IsAnswerTo(const wxString& text, const wxString& header);

    // Configuration files (".7386"). The largest file the writer makes (46
    // lines, every number at its widest) is about 1.1 KB; a file above the
    // bound is refused unread.
    static const int CONFIGFILE_MAX_BYTES = 8192;
    // Save: false after the "file open failed" message, or false when
    // writing fails; the old file then stays as it was. Load: the number of
    // setting lines accepted, -1 no path or unreadable, -2 the incompatible
    // "(" format.
    bool SaveConfigurationFile(const wxString& path, const wxString& version,
                               const wxString& timestamp);
    // Why the last save failed, with the system's reason ("path: reason.");
    // empty after a save that succeeded.
    wxString GetSaveFailure() const { return m_strSaveFailure; }
    int LoadConfigurationFile(const wxString& path);
    // The setting lines of a file, each in the syntax of the clock's answer
    // to its read command: 31, less the out-of-lock line and the pulse delay
    // and width lines of a setting without value.
    std::vector<wxString> GetSettingLines() const;
    // The values of the "LT" and "LK" lines: a setting without value is
    // written so that it reads back without value to any reader of the
    // format, also one that reads a value without digits as 0. An
    // out-of-lock mode without value has no such value: empty, and its line
    // is left out.
    long long LocalOffsetLineValue() const;
    wxString OutOfLockLineValue() const;

    // Device operations (see DeviceOperations.cpp)
    // One operation over the serial link, run on the worker thread: opens
    // the port, sends the kind's commands, parses the answers, reports through
    // copies of pEvent queued to pEvtHandler and closes the port. True when
    // every command went out whole and every expected answer was accepted;
    // false after a reported error or a stop request of pThread.
    // bBeforeUpload: the establish run of an upload, whose image depends on
    // the processor and model it learns, so a fall-back waits longer for
    // the real answer.
    bool GeneralWorker(SerialPortInterface* pInterface, DeviceOperation eOperation,
                       wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                       bool bBeforeUpload = false);

    // Firmware images and upload (see DeviceFirmwareImage.cpp, DeviceFirmwareUpload.cpp)
    // Bounds of what a firmware file may hold: a whole image in records of
    // one data byte (":01AAAA00DDCC", CR LF and a blank line each) needs
    // 1114112 bytes; the longest record (255 data bytes) 521 characters.
    static const int HEXFILE_MAX_BYTES = 2 * 1024 * 1024;
    static const int HEXLINE_MAX_CHARS = 1 + 2 * (1 + 2 + 1 + 255 + 1);
    static const int ZIP_MAX_ENTRIES = 3;
    // Reads one Intel HEX text and appends its image. strExpectedProcessor
    // is "atmel", "tekmos" or "philips" (from the file name). False leaves
    // the list unchanged and strError says why.
    bool LoadFirmwareImage(wxInputStream* pStream, const wxString& strExpectedProcessor,
                           wxString& strError);
    void ClearFirmwareImages();
    // The processor a file or zip entry name asks for: "atmel", "tekmos" or
    // "philips", by a case-sensitive search in that order.
    static wxString GetProcessorWord(const wxString& name);
    // The chosen firmware file: one HEX file, or a zip archive (by its
    // extension) of up to three. Only a regular file within the bounds is
    // read. False with strError set; an archive's images are then dropped.
    bool LoadFirmwareFile(const wxString& strPath, wxString& strError);
    // The HEX entries of a zip archive, counted as they are read.
    bool LoadFirmwareArchive(wxInputStream& stream, wxString& strError);
    // Empty texts and a length of -1 for an index outside the list.
    wxString GetImageModel(int index) const;
    wxString GetImageProcessor(int index) const;
    wxString GetImageVersion(int index) const;
    int GetImageLength(int index) const;
    // First position of the marker's bytes in the image's data; wxNOT_FOUND
    // without an image, with an empty marker or when nothing matches.
    static int FindInImage(const FirmwareImage* pImage, const wxString& strMarker);
    // True when text is a whole firmware date such as "30 Jul 2013".
    static bool ParseFirmwareDate(const wxString& text, wxDateTime& date);

    // One loader record: ":", the letter, for address >= 0 with count > 0
    // and an image the address and count data bytes, the checksum, CR.
    // Empty when the data would reach past the image.
    static wxString BuildLoaderRecord(wxChar cLetter, int nAddress, int nCount,
                                      const FirmwareImage* pImage);
    // Writes the first loaded image that fits the connected clock through
    // its loader, on the worker thread after a successful establish run.
    // True when the image was written and the last record sent whole.
    bool UploadWorker(class SerialPortInterface* pInterface, class wxThreadEvent* pEvent,
                      class wxEvtHandler* pEvtHandler, class wxThread* pThread);

    // Loaded images in loading order; the list owns them.
    std::vector<std::unique_ptr<FirmwareImage>> m_aFirmwareImages;

private:
    wxString m_strSaveFailure;

};

#endif // DEVICE_H
