// A simulated 7386 clock on a pseudo-terminal, written from the clock's side
// of the line. Standard library and POSIX only: it must not share code with
// the program, so that it catches the program's mistakes.
//
// Thread safety: every public member may be called from any thread while the
// clock serves; state, knobs and log are guarded by one mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The three-digit number the clock wants in "0,<n>EV" before it clears its
// events. The program keeps its own copy; the two must agree.
constexpr int kSimClearEventsConfirmation = 738;

class SimulatedClock
{
public:
    // Output channel settings, index 0 = output A, 1 = output B.
    struct Channel
    {
        int pulseMode = 1;              // PM  (A 0..1, B 0..3)
        int pulseType = 0;              // PT  0..6 (with arguments)
        int pulsePolarity = 0;          // PP  0..1
        int pulseTimeReference = 0;     // PS  0..1
        int pulseDelay = 0;             // PD  total hundredths, 0..17279999 (9999999 asks)
        int pulseWidth = 10;            // PW  total hundredths, 0..17279999 (9999999 asks)
        int alarmDay = 1;               // AL  1..366
        int alarmHours = 0;             // AL  0..23
        int alarmMinutes = 0;           // AL  0..59
        int alarmSeconds = 0;           // AL  0..59
        int alarmHundredths = 0;        // AL  0..99
        int irigP1344 = 0;              // IR  first value 0..1
        int irigTimeReference = 0;      // IR  second value 0..1
        bool operator==(const Channel& o) const;
    };

    // One clock COM port, index 0 = COM 1 (port A), 1 = COM 2 (port B).
    struct Port
    {
        int baudRate = 2;               // YB "2,b,d,s,p,port" 0..6 (2 = 9600)
        int dataBits = 1;               //    0..1 (1 = 8 bits)
        int stopBits = 0;               //    0..1
        int parity = 0;                 //    0..2
        int broadcastType = 0;          // BR "t,r,ref,port" 0..16
        int broadcastRate = 0;          //    0..9999
        int broadcastTimeReference = 0; //    0..1
        bool operator==(const Port& o) const;
    };

    // Daylight-saving rule, index 0 = start ("2,...DT"), 1 = end ("3,...DT").
    struct DstRule
    {
        int month = 0;                  // 0..11
        int week = 0;                   // 0..5
        int dayOfWeek = 0;              // 0..6
        int minuteOfDay = 0;            // hour * 60 + minute, 0..1439
        bool operator==(const DstRule& o) const;
    };

    // Every setting as the clock keeps it: the raw number of the protocol.
    struct Settings
    {
        Channel channel[2];
        int pulseFrequency = 1;         // PF  1..1000 (output B)
        int dstMode = 0;                // DT "1,m"  0..2
        DstRule dstRule[2];
        int localOffset = 0;            // LT  minutes, -720..765
        int outOfLock = -1;             // LK  -1 off, 0 zero delay, 1..99 delay minutes
        int eventMode = 0;              // EV "m,0"  0..1
        int eventTimeReference = 0;     // TA  0..1
        int cableDelay = 0;             // DA  0..999999
        int frontPanelKeypad = 0;       // FP  first value 0..1
        int frontPanelBacklight = 1;    // FP  second value 0..2
        int surveyMode = 0;             // SS  0..1
        Port port[2];
        bool operator==(const Settings& o) const;
        bool operator!=(const Settings& o) const { return !(*this == o); }
    };

    // What the clock says about itself during the establish exchange.
    struct Identity
    {
        int connectedPort = 0;                  // "0YB" -> "SP:A" (0) or "SP:B" (1)
        std::string model = "7386";             // "ZM"  -> "Model:<model>"
        std::string processor = "Atmel";        // "PT"  -> "PROC:<processor>"
        std::string firmwareDate = "14 Aug 2013"; // "VE" -> "FD:<date>"
    };

    // Faults of the line, applied to ordinary commands (not loader records).
    enum class FaultKind
    {
        NoAnswer,       // the answer is not sent
        LateAnswer,     // the answer is sent after delayMs
        PartialLine,    // first splitAt characters, pause delayMs, then the rest
        GarbageBefore,  // text is sent before the answer (add "\r" for a line of its own), delayMs apart
        EchoLine,       // the command is echoed on a line of its own first
        EchoSameLine,   // the command is echoed directly in front of the answer
        ReplaceAnswer,  // text (a "\r" is added) is sent instead of the answer, even for a write
        HangUp,         // text (no "\r" added) is sent, then the clock closes its end for good
        PreviousAnswerBefore, // the last answer the clock gave is sent again on a line first
        RepeatAnswer,   // the answer line is sent twice
        AnswerOf,       // the answer that the query in text would draw is sent instead
        EchoForever,    // the command is echoed as a line every delayMs (at least 1) until the next command
        Flood           // text (default "#") over and over, no "\r", for delayMs; then the reply
    };
    struct Fault
    {
        FaultKind kind = FaultKind::NoAnswer;
        std::string mnemonic;   // the command's two letters; empty matches every command
        std::string command;    // the exact command text; empty matches every command
        int first = 0;          // the first matching command it applies to, counted from AddFault
        int count = 1;          // how many matching commands; -1 for ever
        int delayMs = 0;        // LateAnswer, PartialLine, GarbageBefore, EchoForever and Flood
        std::string text;       // GarbageBefore, ReplaceAnswer, HangUp, AnswerOf and Flood
        std::size_t splitAt = 0; // PartialLine: 0 splits in the middle
    };

    // Which loader the clock has; FromFirmwareDate follows the clock's "FD:"
    // date (new loader from 30 Jul 2013 on).
    enum class LoaderAge { FromFirmwareDate, Old, New };
    struct LoaderConfig
    {
        LoaderAge age = LoaderAge::FromFirmwareDate;
        int bank0EraseMs = 0;           // time the bank-0 erase takes before ":R"
        int banksEraseMs = 0;           // time the banks 1-4 erase takes before ":R"
        int fastBaud = 115200;          // rate of the new loader after "ZU"
    };
    // NoCarriageReturn: the answer is sent without its "\r" (the record is taken).
    enum class LoaderFaultKind { WrongCode, NoAnswer, LateAnswer, HangUp, NoCarriageReturn };
    struct LoaderFault
    {
        LoaderFaultKind kind = LoaderFaultKind::WrongCode;
        char letter = 'p';      // record letter to match; '\0' matches every record
        int index = 0;          // the index-th matching record since load mode began (0-based)
        int count = 1;          // how many matching records from there on; -1 for ever
        std::string code = ":C"; // WrongCode: answer sent instead (the record is not taken)
        int delayMs = 0;        // LateAnswer
    };
    struct LoaderStatus
    {
        bool loadMode = false;          // "ZU" accepted, final "q" not yet seen
        bool newLoader = false;
        bool finished = false;          // the final "q" arrived
        int bank = 0;                   // 0, or 1 after the switch to banks 1-4
        bool erased[2] = {false, false};
        std::vector<long> loadModeArgs; // the six numbers of the last "ZU"
        int records = 0;                // records taken at the right rate in load mode
        int programRecords = 0;         // "p" records written into the image
        int wrongRateRecords = 0;       // records that arrived at the wrong rate (ignored)
        std::vector<std::string> refusals; // why each refused record was refused
    };

    // Line settings the program has put on the port, read from the pty.
    struct Line
    {
        int baud = 0;
        int dataBits = 8;
        char parity = 'N';      // 'N', 'E' or 'O'
        int stopBits = 1;
        bool raw = false;       // no canonical mode, echo, or character translation
        bool hardwareFlow = false;
    };

    SimulatedClock();
    ~SimulatedClock();
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    // Opens the pty pair and starts serving. False (with errno set) on failure.
    bool Start();
    // Stops serving, closes the pty and removes the link. Also done by the destructor.
    void Stop();
    std::string SlavePath() const;
    // A symbolic link to the slave (replacing an old link there); removed by Stop.
    bool CreateLink(const std::string& path);
    bool HungUp() const;
    Line CurrentLine() const;

    Settings GetSettings() const;
    void SetSettings(const Settings& settings);
    Identity GetIdentity() const;
    void SetIdentity(const Identity& identity);
    int EventsCleared() const;          // accepted "0,<n>EV" commands
    // The number this clock wants in "0,<n>EV" (kSimClearEventsConfirmation
    // unless set).
    void SetClearEventsConfirmation(int number);

    // Every command received, in order, as its exact text ("1,9600LK" style);
    // loader records as ":<letter>...<checksum>" without the carriage return.
    std::vector<std::string> Log() const;
    // Parallel to Log(): every byte sent for each entry (echo, garbage, the
    // answer with its "\r"); empty when nothing was sent.
    std::vector<std::string> Answers() const;
    void ClearLog();
    std::size_t CommandCount() const;
    // True once the log holds at least n entries; false after the time-out.
    bool WaitForCommands(std::size_t n, std::chrono::milliseconds timeout) const;
    // Bytes that did not form a command (in normal mode) or a record.
    std::string Garbage() const;

    void AddFault(const Fault& fault);
    void ClearFaults();
    // The clock's own time to answer any command (also before loader answers).
    void SetAnswerDelayMs(int ms);
    // Paced: an answer starts only once the command's characters could have
    // come off the wire at the pty's current rate, and leaves at that rate.
    void SetPacing(bool on);

    void SetLoaderConfig(const LoaderConfig& config);
    LoaderConfig GetLoaderConfig() const;
    void AddLoaderFault(const LoaderFault& fault);
    LoaderStatus Loader() const;
    // The flash as the loader wrote it: 65536 bytes, 0xFF where nothing was written.
    std::vector<std::uint8_t> UploadedImage() const;
    // Leaves load mode at once (a clock that was reset by hand).
    void ResetLoader();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Every setting of the clock by name ("output A pulse delay" = "123456"),
// so that a test comparing two clocks, or a clock with the program's model,
// names the field that differs.
std::map<std::string, std::string> SettingFields(const SimulatedClock::Settings& settings);
