// The model and processor queries at the line's own rate: the simulated
// clock sends every character as the wire would bring it, so that status
// text after a line in a fall-back's form, and the real answer behind it,
// take the time they take on a real line.

#include "OperationsHarness.h"

#include <chrono>
#include <ostream>
#include <string>

using namespace OpsTest;

namespace
{
typedef SimulatedClock::FaultKind Kind;

const char* const kOtherModel = "The connected device is not a model 7386";

// A status line of 60 characters, and one that takes about 0.3 s at 9600
// baud: neither names a setting nor ends in a fall-back's form.
const std::string kStatus60 = "STATUS 01 GPS LOCKED 8 SATELLITES PDOP 1.9 ANTENNA OK TFOM 3";
const std::string kStatus300 = std::string(296, '=') + " END";
const std::string kThreeStatusLines = kStatus60 + "\r" + kStatus60 + "\r" + kStatus60 + "\r";

struct LineRateRow
{
    const char* name;
    BaudRateEnum baud;
    const char* command;        // "ZM" or "PT"
    std::string before;         // lines sent before the answer, each ended by "\r"
    int answerAfterMs;          // pause between them and the answer
    const char* model;          // the model the clock is
    bool succeeds;
    const char* message;        // the error of a failing row
    const char* processor;      // what the run decided, for a row that succeeds
};

const LineRateRow kLineRateRows[] = {
    {"ThreeStatusLinesAfterAQuestionMarkAt9600", eBAUDRATE_9600, "PT", "SYNC?\r" + kThreeStatusLines, 0, "7386",
     true, nullptr, "Atmel"},
    {"ThreeStatusLinesAfterAQuestionMarkBeforeAnotherModelAt9600", eBAUDRATE_9600, "ZM",
     "LOCK?\r" + kThreeStatusLines, 0, "7300", false, kOtherModel, ""},
    // A line that is still on the wire 0.2 s after the form: part of a
    // line is no quiet either.
    {"ALongStatusLineAfterAQuestionMarkAt9600", eBAUDRATE_9600, "PT", "SYNC?\r" + kStatus300 + "\r", 0, "7386",
     true, nullptr, "Atmel"},
    {"AStatusLineAfterAQuestionMarkAt1200", eBAUDRATE_1200, "PT", "SYNC?\r" + kStatus60 + "\r", 0, "7386", true,
     nullptr, "Atmel"},
    // The answer begins 0.15 s after the form and is still arriving when
    // 0.2 s have passed since it.
    {"AnswerOnTheWireAfterAQuestionMarkAt1200", eBAUDRATE_1200, "PT", "SYNC?\r", 150, "7386", true, nullptr,
     "Atmel"},
    {"AnotherModelOnTheWireAfterAQuestionMarkAt1200", eBAUDRATE_1200, "ZM", "LOCK?\r", 150, "7300", false,
     kOtherModel, ""},
    // The limit that stays: a clock quiet for longer than the wait between
    // such a status line and its answer is taken for an older clock.
    {"AnswerAfterAQuietSpellIsTooLateAt9600", eBAUDRATE_9600, "PT", "SYNC?\r", 400, "7386", true, nullptr,
     "Philips"},
};

void PrintTo(const LineRateRow& row, std::ostream* os)
{
    *os << row.name;
}

// The clock wired at its COM 2, as the expected traffic has it.
class EstablishTest : public OperationsTest
{
protected:
    void SetUp() override
    {
        OperationsTest::SetUp();
        SimulatedClock::Identity id = m_clock.GetIdentity();
        id.connectedPort = 1;
        m_clock.SetIdentity(id);
        m_device.ResetSettings();
    }
};

class EstablishAtLineRate : public EstablishTest, public ::testing::WithParamInterface<LineRateRow>
{
};

TEST_P(EstablishAtLineRate, TheAnswerDecides)
{
    const LineRateRow& row = GetParam();
    ASSERT_TRUE(m_interface.SetBaudRateEnum(row.baud));
    m_clock.SetPacing(true);
    SimulatedClock::Identity id = m_clock.GetIdentity();
    id.processor = "Atmel";
    id.model = row.model;
    m_clock.SetIdentity(id);
    // Without a pause the text and the answer leave as one stream.
    m_clock.AddFault(MakeFault(Kind::GarbageBefore, row.command, row.before, row.answerAfterMs));

    wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
    const bool bResult = Run(eOPERATION_ESTABLISH, event);

    EXPECT_EQ(row.succeeds, bResult);
    const std::vector<Report> errors = m_events.Errors();
    if (row.succeeds)
    {
        EXPECT_TRUE(errors.empty()) << errors.front().message;
        EXPECT_EQ("7386", m_device.m_strModel);
        EXPECT_EQ(std::string(row.processor), m_device.m_strProcessor.ToStdString());
        EXPECT_EQ(kEstablish, LogOf(kEstablish.size()));
    }
    else
    {
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(row.message, errors[0].message);
        EXPECT_EQ(eWORKERSTATUS_WRONG_DEVICE, errors[0].status);
        EXPECT_TRUE(m_device.m_strModel.empty());
        EXPECT_EQ(Commands(kEstablish.begin(), kEstablish.begin() + 3), LogOf(3));
    }
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Rows, EstablishAtLineRate, ::testing::ValuesIn(kLineRateRows),
                         [](const ::testing::TestParamInfo<LineRateRow>& info) { return info.param.name; });

// Lines in the fall-back's forms for as long as 8 s, the first of them a
// "?" and later ones ending in "Tekmos": the first decides, once the tries
// are used up, however long the clock keeps sending. The clock reads the
// next command only after its flood, so the firmware date's tries run out
// while it floods.
TEST_F(EstablishTest, AFloodOfFallBackFormsDecidesByTheFirstOnceTheTriesAreUsedUp)
{
    m_clock.AddFault(MakeFault(Kind::Flood, "PT", "?\rROM Tekmos\r", 8000));

    wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run(eOPERATION_ESTABLISH, event));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ("Philips", m_device.m_strProcessor);
    // Three tries for the processor, three for the date; a wait for quiet
    // would outlast the flood.
    EXPECT_LT(elapsed, std::chrono::milliseconds(7500))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    const std::vector<Report> errors = m_events.Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(kProblem, errors[0].message);
    EXPECT_EQ(eWORKERSTATUS_NO_VALID_RESPONSE, errors[0].status);
    EXPECT_EQ(kEstablish, LogOf(kEstablish.size()));
    ExpectPortReleased();
}
}
