// What one line from the clock is to the answer a command waits for, without
// a line: the same table of lines the worker meets on a real one.

#include "AnswerReceiver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const AwaitedAnswer kEventTimeReference{"9TA", "9,0EV", "TA:", MyDevice::eFALLBACK_NONE};
const AwaitedAnswer kPulseTypeA{"9,0PT", "9,0PS", "PTA:", MyDevice::eFALLBACK_NONE};
const AwaitedAnswer kModel{"ZM", "1,0,1YB", "Model:", MyDevice::eFALLBACK_MODEL};
const AwaitedAnswer kProcessor{"PT", "ZM", "PROC:", MyDevice::eFALLBACK_PROCESSOR};
const AwaitedAnswer kFirstCommand{"0YB", "", "SP:", MyDevice::eFALLBACK_NONE};

struct LineCase
{
    const AwaitedAnswer* awaited;
    const char* line;
    AnswerLineKind kind;
    const char* text;
};

const LineCase kLineCases[] = {
    // The answer, also behind an echo or status text on its line.
    {&kEventTimeReference, "TA:1", eANSWERLINE_ANSWER, "TA:1"},
    {&kEventTimeReference, "9TATA:1", eANSWERLINE_ANSWER, "TA:1"},
    {&kEventTimeReference, "PPS LOST TA:0", eANSWERLINE_ANSWER, "TA:0"},
    {&kEventTimeReference, "ta:1", eANSWERLINE_ANSWER, "ta:1"},
    // Its header with a value out of range names no other device.
    {&kEventTimeReference, "TA:9", eANSWERLINE_NOISE, "TA:9"},
    // Another setting's header that ends in the awaited one is its own.
    {&kEventTimeReference, "PTA:1", eANSWERLINE_OTHER_SETTING, "PTA:1"},
    {&kEventTimeReference, "DA:123456", eANSWERLINE_OTHER_SETTING, "DA:123456"},
    // Echoes of the command and of the one before it; a run's first
    // command has none before it.
    {&kEventTimeReference, "9TA", eANSWERLINE_ECHO, "9TA"},
    {&kEventTimeReference, "9,0EV", eANSWERLINE_ECHO, "9,0EV"},
    {&kFirstCommand, "", eANSWERLINE_NOISE, ""},
    {&kEventTimeReference, "", eANSWERLINE_NOISE, ""},
    {&kEventTimeReference, "PPS LOST", eANSWERLINE_NOISE, "PPS LOST"},
    // A read's pulse-type query has no fall-back.
    {&kPulseTypeA, "?", eANSWERLINE_NOISE, "?"},
    {&kPulseTypeA, "ROM Tekmos", eANSWERLINE_NOISE, "ROM Tekmos"},

    // The model query.
    {&kModel, "Model:7386", eANSWERLINE_ANSWER, "Model:7386"},
    {&kModel, "?", eANSWERLINE_FALLBACK, "7386"},
    {&kModel, "ZM?", eANSWERLINE_FALLBACK, "7386"},
    {&kModel, "LOCK?", eANSWERLINE_FALLBACK, "7386"},
    // The form is read before the header, as for an older clock.
    {&kModel, "Model:7300?", eANSWERLINE_FALLBACK, "7386"},
    {&kModel, "Model:7300", eANSWERLINE_WRONG_DEVICE, "Model:7300"},
    {&kModel, "PPS LOST Model:7300", eANSWERLINE_WRONG_DEVICE, "Model:7300"},
    {&kModel, "HELLO", eANSWERLINE_NOISE, "HELLO"},
    {&kModel, "TA:0", eANSWERLINE_OTHER_SETTING, "TA:0"},
    {&kModel, "ZM", eANSWERLINE_ECHO, "ZM"},
    {&kModel, "1,0,1YB", eANSWERLINE_ECHO, "1,0,1YB"},

    // The processor query; its forms compare exactly.
    {&kProcessor, "PROC:Atmel", eANSWERLINE_ANSWER, "PROC:Atmel"},
    {&kProcessor, "PROC:atmel", eANSWERLINE_ANSWER, "PROC:atmel"},
    {&kProcessor, "?", eANSWERLINE_FALLBACK, "Philips"},
    {&kProcessor, "SYNC?", eANSWERLINE_FALLBACK, "Philips"},
    {&kProcessor, "ROM Tekmos", eANSWERLINE_FALLBACK, "Tekmos"},
    {&kProcessor, "CPU=tekmos", eANSWERLINE_NOISE, "CPU=tekmos"},
    {&kProcessor, "PROC:Z80", eANSWERLINE_WRONG_DEVICE, "PROC:Z80"},
    {&kProcessor, "PMA:1", eANSWERLINE_OTHER_SETTING, "PMA:1"},
    {&kProcessor, "ZM", eANSWERLINE_ECHO, "ZM"},
};

TEST(AnswerLine, EachLineIsWhatTheTableSays)
{
    for (const LineCase& c : kLineCases)
    {
        SCOPED_TRACE(std::string(c.awaited->m_strCommand.ToStdString()) + " <- \"" + c.line + "\"");
        const AnswerLine line = ClassifyAnswerLine(*c.awaited, c.line);
        EXPECT_EQ(c.kind, line.m_eKind);
        EXPECT_EQ(std::string(c.text), line.m_strText.ToStdString());
    }
}

// The fall-backs belong to the establishing queries alone.
TEST(AnswerLine, OnlyTheModelAndProcessorQueriesHaveAFallBack)
{
    const int nEstablish = MyDevice::GetCommandCount(eOPERATION_ESTABLISH);
    MyDevice device;
    for (int i = 0; i < nEstablish; ++i)
    {
        const wxString command = device.GetCommand(i, eOPERATION_ESTABLISH);
        const MyDevice::FallBack expected = command == "ZM"   ? MyDevice::eFALLBACK_MODEL
                                            : command == "PT" ? MyDevice::eFALLBACK_PROCESSOR
                                                              : MyDevice::eFALLBACK_NONE;
        EXPECT_EQ(expected, MyDevice::GetFallBack(i, eOPERATION_ESTABLISH)) << command;
    }
    for (const int kind : {eOPERATION_READ, eOPERATION_VERIFY, eOPERATION_WRITE, eOPERATION_CLEAR_EVENTS})
        for (int i = 0; i < MyDevice::GetCommandCount(kind); ++i)
            EXPECT_EQ(MyDevice::eFALLBACK_NONE, MyDevice::GetFallBack(i, kind)) << device.GetCommand(i, kind);
}
}
