// The IRIG page and the two programmable pulse pages on their own, bound to a
// device model: loading, storing, comparing and the mode, type and time rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Device.h"
#include "IRIGTab.h"
#include "ProgrammablePulseTab.h"
#include "SettingSpinCtrl.h"
#include "TimeField.h"
#include "WindowTestSupport.h"

namespace
{
// The low 22 control bits, 0 to 21, which cover every control a pulse page can enable.
const unsigned kAllBits = 0x3FFFFF;
// The controls that only output B's page has: the frequency and its two IRIG choices.
const unsigned kOutputBOnly = ePULSECONTROL_FREQUENCY | ePULSECONTROL_IRIGMODE | ePULSECONTROL_IRIGTIMEREFERENCE;

using gui::Select;
using gui::Spin;

// wxSpinCtrl::SetValue sends no event, so the wxEVT_SPINCTRL a user's change would send is built
// and processed by hand to run the page's handler.
void SpinControl(wxSpinCtrl* control, int value)
{
    control->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, control->GetId());
    event.SetEventObject(control);
    event.SetPosition(value);
    control->ProcessWindowEvent(event);
}

// Typing changes only the text; the spin button learns of it on focus loss.
void Type(TimeField* field, const wxString& text)
{
    field->GetTextCtrl()->ChangeValue(text);
}

// Sends the kill-focus event a focus change would, so the field's handler reads, checks and
// commits the typed text.
void LeaveText(TimeField* field)
{
    wxTextCtrl* text = field->GetTextCtrl();
    wxFocusEvent event(wxEVT_KILL_FOCUS, text->GetId());
    event.SetEventObject(text);
    text->ProcessWindowEvent(event);
}

struct Time
{
    int days, hours, minutes, seconds, hundredths;
};

bool operator==(const Time& a, const Time& b)
{
    return a.days == b.days && a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds &&
           a.hundredths == b.hundredths;
}

std::ostream& operator<<(std::ostream& out, const Time& t)
{
    return out << t.days << ':' << t.hours << ':' << t.minutes << ':' << t.seconds << '.' << t.hundredths;
}

// Reads the width as the controls hold it: the day and hour spin controls and the three TimeField
// values.
Time WidthOf(const ProgrammablePulseTab* p)
{
    return {p->m_pWidthDaysSpin->GetValue(), p->m_pWidthHoursSpin->GetValue(), p->m_pWidthMinutes->GetValue(),
            p->m_pWidthSeconds->GetValue(), p->m_pWidthHundredths->GetValue()};
}

Time DelayOf(const ProgrammablePulseTab* p)
{
    return {p->m_pDelayDaysSpin->GetValue(), p->m_pDelayHoursSpin->GetValue(), p->m_pDelayMinutes->GetValue(),
            p->m_pDelaySeconds->GetValue(), p->m_pDelayHundredths->GetValue()};
}

// The delay in hundredths of a second, without the days; e.g. 1 h 2 min 3 s 4 hundredths gives
// 360000 + 12000 + 300 + 4 = 372304.
long long DelayTotal(const ProgrammablePulseTab* p)
{
    const Time t = DelayOf(p);
    return t.hours * 360000LL + t.minutes * 6000LL + t.seconds * 100LL + t.hundredths;
}

// The enabled controls of a page as a control mask; a field counts when its
// text and spin button agree, which the test checks as well.
unsigned EnabledMask(const ProgrammablePulseTab* p, bool outputB)
{
    unsigned mask = 0;
    auto control = [&mask](wxWindow* w, unsigned bit) {
        // IsThisEnabled looks at the control's own state, not at a disabled parent, so the mask
        // holds only what the page itself set.
        if (w->IsThisEnabled())
            mask |= bit;
    };
    auto field = [&mask](TimeField* f, unsigned bit) {
        // Text and spin button must be enabled together; the mask bit is then taken from the text.
        EXPECT_EQ(f->GetTextCtrl()->IsThisEnabled(), f->GetSpinButton()->IsThisEnabled()) << f->GetName();
        if (f->GetTextCtrl()->IsThisEnabled())
            mask |= bit;
    };
    control(p->m_pModeChoice, ePULSECONTROL_MODE);
    control(p->m_pTypeChoice, ePULSECONTROL_TYPE);
    control(p->m_pPolarityChoice, ePULSECONTROL_POLARITY);
    control(p->m_pTimeReferenceChoice, ePULSECONTROL_TIMEREFERENCE);
    // The frequency and the IRIG choices count only on output B, so output A's mask never holds
    // them.
    if (outputB)
        control(p->m_pFrequencySpin, ePULSECONTROL_FREQUENCY);
    control(p->m_pWidthDaysSpin, ePULSECONTROL_WIDTH_DAYS);
    control(p->m_pWidthHoursSpin, ePULSECONTROL_WIDTH_HOURS);
    field(p->m_pWidthMinutes, ePULSECONTROL_WIDTH_MINUTES);
    field(p->m_pWidthSeconds, ePULSECONTROL_WIDTH_SECONDS);
    field(p->m_pWidthHundredths, ePULSECONTROL_WIDTH_HUNDREDTHS);
    control(p->m_pDelayDaysSpin, ePULSECONTROL_DELAY_DAYS);
    control(p->m_pDelayHoursSpin, ePULSECONTROL_DELAY_HOURS);
    field(p->m_pDelayMinutes, ePULSECONTROL_DELAY_MINUTES);
    field(p->m_pDelaySeconds, ePULSECONTROL_DELAY_SECONDS);
    field(p->m_pDelayHundredths, ePULSECONTROL_DELAY_HUNDREDTHS);
    control(p->m_pAlarmDaySpin, ePULSECONTROL_ALARM_DAYS);
    control(p->m_pAlarmHoursSpin, ePULSECONTROL_ALARM_HOURS);
    field(p->m_pAlarmMinutes, ePULSECONTROL_ALARM_MINUTES);
    field(p->m_pAlarmSeconds, ePULSECONTROL_ALARM_SECONDS);
    field(p->m_pAlarmHundredths, ePULSECONTROL_ALARM_HUNDREDTHS);
    if (outputB)
    {
        control(p->m_pIrigModeChoice, ePULSECONTROL_IRIGMODE);
        control(p->m_pIrigTimeReferenceChoice, ePULSECONTROL_IRIGTIMEREFERENCE);
    }
    return mask;
}

// Which value controls hold their reset value (0, and 1 for the alarm day).
unsigned AtResetMask(const ProgrammablePulseTab* p)
{
    unsigned mask = 0;
    auto at = [&mask](int value, int reset, unsigned bit) {
        if (value == reset)
            mask |= bit;
    };
    at(p->m_pWidthDaysSpin->GetValue(), 0, ePULSECONTROL_WIDTH_DAYS);
    at(p->m_pWidthHoursSpin->GetValue(), 0, ePULSECONTROL_WIDTH_HOURS);
    at(p->m_pWidthMinutes->GetValue(), 0, ePULSECONTROL_WIDTH_MINUTES);
    at(p->m_pWidthSeconds->GetValue(), 0, ePULSECONTROL_WIDTH_SECONDS);
    at(p->m_pWidthHundredths->GetValue(), 0, ePULSECONTROL_WIDTH_HUNDREDTHS);
    at(p->m_pDelayDaysSpin->GetValue(), 0, ePULSECONTROL_DELAY_DAYS);
    at(p->m_pDelayHoursSpin->GetValue(), 0, ePULSECONTROL_DELAY_HOURS);
    at(p->m_pDelayMinutes->GetValue(), 0, ePULSECONTROL_DELAY_MINUTES);
    at(p->m_pDelaySeconds->GetValue(), 0, ePULSECONTROL_DELAY_SECONDS);
    at(p->m_pDelayHundredths->GetValue(), 0, ePULSECONTROL_DELAY_HUNDREDTHS);
    // The alarm day resets to 1, not 0.
    at(p->m_pAlarmDaySpin->GetValue(), 1, ePULSECONTROL_ALARM_DAYS);
    at(p->m_pAlarmHoursSpin->GetValue(), 0, ePULSECONTROL_ALARM_HOURS);
    at(p->m_pAlarmMinutes->GetValue(), 0, ePULSECONTROL_ALARM_MINUTES);
    at(p->m_pAlarmSeconds->GetValue(), 0, ePULSECONTROL_ALARM_SECONDS);
    at(p->m_pAlarmHundredths->GetValue(), 0, ePULSECONTROL_ALARM_HUNDREDTHS);
    return mask;
}

// After a full reset every control AtResetMask checks is at its reset value, which gives exactly
// this mask.
const unsigned kTimeBits = 0xFFFE0; // bits 5 to 19

// A frame with a notebook of the IRIG page and both pulse pages, all bound to one model, laid out
// as the main window arranges them.
class OutputTabsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, wxT("output tabs"));
        wxNotebook* notebook = new wxNotebook(m_pFrame, wxID_ANY);
        m_pIrig = new IRIGTab(notebook, wxID_ANY);
        m_pPulse[0] = new ProgrammablePulseTab(notebook, wxID_ANY);
        m_pPulse[1] = new ProgrammablePulseTab(notebook, wxID_ANY);
        notebook->AddPage(m_pIrig, wxT("IRIG"));
        notebook->AddPage(m_pPulse[0], wxT("Prog. Pulse A"));
        notebook->AddPage(m_pPulse[1], wxT("Prog. Pulse B"));
        m_pIrig->SetDeviceInterface(&m_device);
        // Each pulse page is given its output before it is bound to the model.
        m_pPulse[0]->SetOutputChannel(eOUTPUTCHANNEL_A);
        m_pPulse[0]->SetDeviceInterface(&m_device);
        m_pPulse[1]->SetOutputChannel(eOUTPUTCHANNEL_B);
        m_pPulse[1]->SetDeviceInterface(&m_device);
        // Output B's page reaches the IRIG page through this pointer to mirror its IRIG choices
        // there.
        m_pPulse[1]->m_pIRIGTab = m_pIrig;
    }

    void TearDown() override
    {
        // Deleting the frame deletes every window created under it, including pages tests make
        // with the frame as parent.
        delete m_pFrame;
    }

    // A model of an output with every time part away from its reset value.
    void FillChannel(int channel, int mode, int type)
    {
        MyDevice& d = m_device;
        ASSERT_TRUE(d.SetPulseMode(channel, mode));
        // A negative type leaves the model's type unset.
        if (type >= 0)
        {
            // A fatal assert here leaves only this helper; the calling test goes on.
            ASSERT_TRUE(d.SetPulseType(channel, type));
        }
        d.SetPulsePolarity(channel, 1);
        d.SetPulseTimeReference(channel, 1);
        d.SetPulseWidthDays(channel, 1);
        d.SetPulseWidthHours(channel, 2);
        d.SetPulseWidthMinutes(channel, 3);
        d.SetPulseWidthSeconds(channel, 4);
        d.SetPulseWidthHundredths(channel, 5);
        d.SetPulseDelayDays(channel, 1);
        d.SetPulseDelayHours(channel, 6);
        d.SetPulseDelayMinutes(channel, 7);
        d.SetPulseDelaySeconds(channel, 8);
        d.SetPulseDelayHundredths(channel, 9);
        d.SetAlarmDayOfYear(channel, 10);
        d.SetAlarmHours(channel, 11);
        d.SetAlarmMinutes(channel, 12);
        d.SetAlarmSeconds(channel, 13);
        d.SetAlarmHundredths(channel, 14);
        // Only output B has a frequency; 50 is away from the reset value of 1.
        if (channel == 1)
            d.SetPulseFrequency(1, 50);
    }

    // Output A's page leaves the controls of output B alone.
    unsigned Enabled(const ProgrammablePulseTab* page) const
    {
        return EnabledMask(page, page == m_pPulse[1]);
    }

    // The bits a page can have enabled: all 22 on output B, and all but the output B controls on
    // output A.
    static unsigned Applicable(int channel)
    {
        return channel == 1 ? kAllBits : kAllBits & ~kOutputBOnly;
    }

    // As the main window loads a configuration: everything off and reset first.
    void Load(ProgrammablePulseTab* page)
    {
        // Disabling first and resetting every bit, those above 21 included, keeps values of an
        // earlier load from surviving into this one.
        page->EnableControls(0);
        page->ResetControls(0xFFFFFFFF);
        page->SetDialogValues();
    }

    wxFrame* m_pFrame = nullptr;
    IRIGTab* m_pIrig = nullptr;
    ProgrammablePulseTab* m_pPulse[2] = {nullptr, nullptr};
    // The one model every page in the fixture reads and writes.
    MyDevice m_device;
};

// ---- IRIG page ----

TEST_F(OutputTabsPageTest, IrigPageAfterBindingHoldsTwoItemsEachAtItemZeroAllDisabled)
{
    // Channel A and channel B choices, each filled with two items when the page is bound.
    const wxChoice* choices[] = {m_pIrig->m_pChannelAModeChoice, m_pIrig->m_pChannelATimeReferenceChoice,
                                 m_pIrig->m_pChannelBModeChoice, m_pIrig->m_pChannelBTimeReferenceChoice};
    const char* first[] = {"Off", "UTC", "Off", "UTC"};
    const char* second[] = {"On", "Local", "On", "Local"};
    for (int i = 0; i < 4; ++i)
    {
        // Asserting the count keeps GetString from reading past the list.
        ASSERT_EQ(2u, choices[i]->GetCount());
        EXPECT_EQ(first[i], choices[i]->GetString(0));
        EXPECT_EQ(second[i], choices[i]->GetString(1));
        EXPECT_EQ(0, choices[i]->GetSelection());
        EXPECT_FALSE(choices[i]->IsThisEnabled());
    }
    EXPECT_EQ(wxT("id"), m_pIrig->GetName());
}

TEST_F(OutputTabsPageTest, IrigPageLoadsBothChannelsAndStoresChannelAOnly)
{
    // Both channels are loaded, but only channel A's choices are enabled on this page; channel B's
    // stay disabled.
    m_device.SetIrigMode(0, 1);
    m_device.SetIrigTimeReference(0, 0);
    m_device.SetIrigMode(1, 1);
    m_device.SetIrigTimeReference(1, 1);
    m_pIrig->SetDialogValues();
    EXPECT_EQ("On", m_pIrig->m_pChannelAModeChoice->GetStringSelection());
    EXPECT_EQ("UTC", m_pIrig->m_pChannelATimeReferenceChoice->GetStringSelection());
    EXPECT_EQ("On", m_pIrig->m_pChannelBModeChoice->GetStringSelection());
    EXPECT_EQ("Local", m_pIrig->m_pChannelBTimeReferenceChoice->GetStringSelection());
    EXPECT_TRUE(m_pIrig->m_pChannelAModeChoice->IsThisEnabled());
    EXPECT_TRUE(m_pIrig->m_pChannelATimeReferenceChoice->IsThisEnabled());
    EXPECT_FALSE(m_pIrig->m_pChannelBModeChoice->IsThisEnabled());
    EXPECT_FALSE(m_pIrig->m_pChannelBTimeReferenceChoice->IsThisEnabled());

    m_pIrig->m_pChannelAModeChoice->SetSelection(0);
    m_pIrig->m_pChannelBModeChoice->SetSelection(0);
    m_pIrig->m_pChannelBTimeReferenceChoice->SetSelection(0);
    // Storing writes channel A only: channel B keeps mode 1 and time reference 1 in the model
    // though its choices now show item 0.
    m_pIrig->GetDialogValues();
    EXPECT_EQ(0, m_device.GetIrigMode(0, -1));
    EXPECT_EQ(1, m_device.GetIrigMode(1, -1));
    EXPECT_EQ(1, m_device.GetIrigTimeReference(1, -1));

    // An unset channel A setting shows no selection and stays unset.
    m_device.ResetSettings();
    m_pIrig->SetDialogValues();
    EXPECT_EQ(wxNOT_FOUND, m_pIrig->m_pChannelAModeChoice->GetSelection());
    m_pIrig->GetDialogValues();
    EXPECT_EQ(-1, m_device.GetIrigMode(0, -1));
    EXPECT_EQ(-1, m_device.GetIrigTimeReference(0, -1));
}

TEST_F(OutputTabsPageTest, IrigChannelBValuesOnlyInRange)
{
    struct Case
    {
        int mode, timeReference;
        bool accepted;
        const char* shownMode;
        const char* shownTimeReference;
    };
    // Both values must be 0 or 1; a rejected pair returns false and leaves the previous selection,
    // so each row depends on the one before, e.g. after (1,0) the three rejected rows still show
    // On and UTC.
    const Case cases[] = {
        {0, 1, true, "Off", "Local"},  {1, 0, true, "On", "UTC"},   {-1, 0, false, "On", "UTC"},
        {0, 2, false, "On", "UTC"},    {2, 1, false, "On", "UTC"},  {1, 1, true, "On", "Local"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << "," << c.timeReference);
        EXPECT_EQ(c.accepted, m_pIrig->SetChannelBValues(c.mode, c.timeReference));
        EXPECT_EQ(c.shownMode, m_pIrig->m_pChannelBModeChoice->GetStringSelection());
        EXPECT_EQ(c.shownTimeReference, m_pIrig->m_pChannelBTimeReferenceChoice->GetStringSelection());
        // Channel B's choices stay disabled whether the call is accepted or not.
        EXPECT_FALSE(m_pIrig->m_pChannelBModeChoice->IsThisEnabled());
    }
}

TEST_F(OutputTabsPageTest, IrigCompareListsChannelADifferencesOnly)
{
    struct Case
    {
        int programMode, deviceMode, programTimeReference, deviceTimeReference;
        std::vector<wxString> lines;
    };
    // Each line is the name, the program value and the device value, tab-separated; an unset side
    // (-1) prints as empty text.
    const std::vector<Case> cases = {
        {1, 1, 0, 0, {}},
        {1, 0, 0, 0, {"IRIG Channel A Mode\tOn\tOff"}},
        {0, 0, -1, 1, {"IRIG Channel A Time Reference\t\tLocal"}},
        {-1, -1, 1, -1, {"IRIG Channel A Time Reference\tLocal\t"}},
        {0, 1, 1, 0, {"IRIG Channel A Mode\tOff\tOn", "IRIG Channel A Time Reference\tLocal\tUTC"}},
    };
    // Channel B differs throughout and is never listed here.
    m_device.SetIrigMode(1, 1);
    // Channel B differs between model and page throughout, so any line naming it would show in the
    // results.
    m_pIrig->SetChannelBValues(0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.programMode << c.deviceMode << c.programTimeReference
                                        << c.deviceTimeReference);
        MyDevice& d = m_device;
        d.ResetSettings();
        // Set again after each reset so channel B keeps differing.
        d.SetIrigMode(1, 1);
        d.SetIrigMode(0, c.deviceMode);
        d.SetIrigTimeReference(0, c.deviceTimeReference);
        // SetSelection with -1, which is wxNOT_FOUND, clears the choice and gives the empty
        // program side.
        m_pIrig->m_pChannelAModeChoice->SetSelection(c.programMode);
        m_pIrig->m_pChannelATimeReferenceChoice->SetSelection(c.programTimeReference);
        wxArrayString lines;
        m_pIrig->CompareControlValues(lines);
        ASSERT_EQ(c.lines.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(c.lines[i], lines[i]);
    }
}

// Pages bound to a null model do nothing on load, store or compare: choices stay empty, texts keep
// their placeholder and the model keeps mode 1.
TEST_F(OutputTabsPageTest, PagesWithoutModelChangeNothing)
{
    IRIGTab* irig = new IRIGTab(m_pFrame, wxID_ANY);
    ProgrammablePulseTab* pulse = new ProgrammablePulseTab(m_pFrame, wxID_ANY);
    pulse->SetOutputChannel(eOUTPUTCHANNEL_B);
    irig->SetDeviceInterface(nullptr);
    pulse->SetDeviceInterface(nullptr);
    m_device.SetIrigMode(0, 1);
    irig->SetDialogValues();
    pulse->SetDialogValues();
    EXPECT_EQ(0u, irig->m_pChannelAModeChoice->GetCount());
    EXPECT_EQ(wxT("Text"), pulse->m_pWidthMinutes->GetTextCtrl()->GetValue());
    irig->GetDialogValues();
    pulse->GetDialogValues();
    wxArrayString lines;
    irig->CompareControlValues(lines);
    pulse->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(1, m_device.GetIrigMode(0, -1));
}

// ---- pulse pages: construction and masks ----

TEST_F(OutputTabsPageTest, FreshPageShowsTextAndHzWithoutFrequency)
{
    // A page never bound keeps its construction state: placeholder texts, an empty mode choice,
    // the frequency hidden while its Hz label shows, and every control enabled.
    ProgrammablePulseTab* page = new ProgrammablePulseTab(m_pFrame, wxID_ANY);
    EXPECT_EQ(wxT("wxID_ANY"), page->GetName());
    for (TimeField* f : {page->m_pWidthMinutes, page->m_pDelayHundredths, page->m_pAlarmSeconds})
        EXPECT_EQ(wxT("Text"), f->GetTextCtrl()->GetValue());
    EXPECT_EQ(0u, page->m_pModeChoice->GetCount());
    EXPECT_FALSE(page->m_pFrequencySpin->IsShown());
    wxWindow* hz = page->FindWindow(wxT("ID_STATICTEXT30"));
    ASSERT_NE(nullptr, hz);
    EXPECT_TRUE(hz->IsShown());
    EXPECT_TRUE(page->m_pIrigModeChoice->IsShown());
    EXPECT_EQ(kAllBits, EnabledMask(page, true));
}

TEST_F(OutputTabsPageTest, KeyboardOrderFollowsTheControls)
{
    for (ProgrammablePulseTab* page : m_pPulse)
    {
        const wxWindow* expected[] = {
            page->m_pModeChoice,      page->m_pTypeChoice,      page->m_pPolarityChoice,
            page->m_pTimeReferenceChoice, page->m_pFrequencySpin, page->m_pIrigModeChoice,
            page->m_pIrigTimeReferenceChoice, page->m_pWidthDaysSpin, page->m_pWidthHoursSpin,
            page->m_pWidthMinutes,    page->m_pWidthSeconds,    page->m_pWidthHundredths,
            page->m_pDelayDaysSpin,   page->m_pDelayHoursSpin,  page->m_pDelayMinutes,
            page->m_pDelaySeconds,    page->m_pDelayHundredths, page->m_pAlarmDaySpin,
            page->m_pAlarmHoursSpin,  page->m_pAlarmMinutes,    page->m_pAlarmSeconds,
            page->m_pAlarmHundredths};
        std::vector<const wxWindow*> order;
        // Tab order follows the order of a window's children, so only the listed controls are kept
        // and labels between them do not count.
        for (const wxWindow* child : page->GetChildren())
            if (std::find(std::begin(expected), std::end(expected), child) != std::end(expected))
                order.push_back(child);
        // std::equal with four iterators also fails when the lengths differ, so a missing control
        // fails as well as a misplaced one.
        EXPECT_TRUE(std::equal(order.begin(), order.end(), std::begin(expected), std::end(expected)));
    }
}

TEST_F(OutputTabsPageTest, BindingFillsChoicesPerOutputAndLeavesEverythingDisabledAndReset)
{
    // Output A has two modes, output B four, the fourth being IRIG-B.
    EXPECT_EQ(2u, m_pPulse[0]->m_pModeChoice->GetCount());
    ASSERT_EQ(4u, m_pPulse[1]->m_pModeChoice->GetCount());
    EXPECT_EQ("IRIG-B", m_pPulse[1]->m_pModeChoice->GetString(3));
    EXPECT_EQ("Seconds Per Pulse", m_pPulse[1]->m_pTypeChoice->GetString(6));
    // Output A's IRIG choices stay empty; output B's get two items.
    EXPECT_EQ(0u, m_pPulse[0]->m_pIrigModeChoice->GetCount());
    EXPECT_EQ(2u, m_pPulse[1]->m_pIrigTimeReferenceChoice->GetCount());
    for (ProgrammablePulseTab* page : m_pPulse)
    {
        // Binding leaves every control disabled, the pulse group shown and each time field at its
        // reset value, written with two digits.
        EXPECT_EQ(0u, Enabled(page));
        EXPECT_TRUE(page->m_pTypeChoice->IsShown());
        EXPECT_FALSE(page->m_pFrequencySpin->IsShown());
        EXPECT_FALSE(page->m_pIrigModeChoice->IsShown());
        EXPECT_EQ(kTimeBits, AtResetMask(page));
        EXPECT_EQ(wxT("00"), page->m_pDelaySeconds->GetTextCtrl()->GetValue());
    }
    // Freshly reset model: the IRIG choices show that it holds nothing.
    EXPECT_EQ(wxNOT_FOUND, m_pPulse[1]->m_pIrigModeChoice->GetSelection());
    // The frequency starts at 1 and the mode at item 0.
    EXPECT_EQ(1, m_pPulse[1]->m_pFrequencySpin->GetValue());
    EXPECT_EQ(0, m_pPulse[1]->m_pModeChoice->GetSelection());
}

TEST_F(OutputTabsPageTest, EnableMaskUsesBitsZeroToTwentyOneAndOutputBControlsOnlyOnB)
{
    struct Case
    {
        unsigned mask;
        unsigned expectedA;
        unsigned expectedB;
    };
    // 0xFFC00000 sets only bits 22 to 31 and enables nothing; the output B bits enable nothing on
    // A; the last mask is cut to the 22 low bits on B, and on A loses the output B bits as well.
    const Case cases[] = {
        {0, 0, 0},
        {1, ePULSECONTROL_MODE, ePULSECONTROL_MODE},
        {0xFFFFFFFF, kAllBits & ~kOutputBOnly, kAllBits},
        {0xFFC00000, 0, 0},
        {kOutputBOnly, 0, kOutputBOnly},
        {0xFFF03B9F, 0x3B8F, 0x303B9F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask);
        m_pPulse[0]->EnableControls(c.mask);
        m_pPulse[1]->EnableControls(c.mask);
        EXPECT_EQ(c.expectedA, Enabled(m_pPulse[0]));
        EXPECT_EQ(c.expectedB, Enabled(m_pPulse[1]));
    }
}

TEST_F(OutputTabsPageTest, ResetMaskResetsOnlyItsControls)
{
    // Every time field of output B is filled away from its reset value, so each partial reset can
    // be seen on its own.
    FillChannel(1, ePULSEMODE_OFF, ePULSETYPE_PPH);
    m_device.SetIrigMode(1, 1);
    ProgrammablePulseTab* page = m_pPulse[1];
    page->SetDialogValues();
    EXPECT_EQ(0u, AtResetMask(page));

    // Bits above 21 are ignored; only width seconds and alarm day go back, to 00 and 1, and the
    // type choice is left alone.
    page->ResetControls(ePULSECONTROL_WIDTH_SECONDS | ePULSECONTROL_ALARM_DAYS | 0xFFC00000);
    EXPECT_EQ(unsigned(ePULSECONTROL_WIDTH_SECONDS | ePULSECONTROL_ALARM_DAYS), AtResetMask(page));
    EXPECT_EQ(wxT("00"), page->m_pWidthSeconds->GetTextCtrl()->GetValue());
    EXPECT_EQ(ePULSETYPE_PPH, page->m_pTypeChoice->GetSelection());

    // A full reset returns the type to item 0 and the frequency to 1.
    page->ResetControls(0xFFFFFFFF);
    EXPECT_EQ(kTimeBits, AtResetMask(page));
    EXPECT_EQ(0, page->m_pTypeChoice->GetSelection());
    EXPECT_EQ(1, page->m_pFrequencySpin->GetValue());
    // The IRIG choices show what the model holds rather than item 0.
    EXPECT_EQ(1, page->m_pIrigModeChoice->GetSelection());
    // The model holds no IRIG time reference for output B, so that choice shows none.
    EXPECT_EQ(wxNOT_FOUND, page->m_pIrigTimeReferenceChoice->GetSelection());
}

// ---- mode and type rules ----

TEST_F(OutputTabsPageTest, ModeRuleShowsTheGroupAndEnablesTheControlsOfEachMode)
{
    struct Case
    {
        int channel;
        int mode; // -1: none selected
        bool pulseGroup, frequencyGroup, irigGroup;
        unsigned enabled;
    };
    // The type is Pulse Per Second wherever the type rule takes over.
    const Case cases[] = {
        {0, ePULSEMODE_OFF, true, false, false, 0x1},
        {0, ePULSEMODE_ON, true, false, false, 0x420F},
        {0, -1, true, false, false, 0x420F},
        {1, ePULSEMODE_OFF, true, false, false, 0x1},
        {1, ePULSEMODE_PULSE, true, false, false, 0x420F},
        {1, ePULSEMODE_FREQUENCY, false, true, false, 0x11},
        {1, ePULSEMODE_IRIGB, false, false, true, 0x300001},
        {1, -1, true, false, false, 0x420F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "output " << char('A' + c.channel) << " mode " << c.mode);
        ProgrammablePulseTab* page = m_pPulse[c.channel];
        // The type is set to Pulse Per Second before each mode, so every pulse row expects the
        // same type-rule bits.
        page->m_pTypeChoice->SetSelection(ePULSETYPE_PPS);
        // Every control is enabled first, so the mask shows what the mode rule turns off.
        page->EnableControls(0xFFFFFFFF);
        Select(page->m_pModeChoice, c.mode);
        EXPECT_EQ(c.pulseGroup, page->m_pTypeChoice->IsShown());
        EXPECT_EQ(c.pulseGroup, page->m_pPolarityChoice->IsShown());
        EXPECT_EQ(c.frequencyGroup, page->m_pFrequencySpin->IsShown());
        EXPECT_EQ(c.irigGroup, page->m_pIrigModeChoice->IsShown());
        EXPECT_EQ(c.irigGroup, page->m_pIrigTimeReferenceChoice->IsShown());
        EXPECT_EQ(c.enabled & Applicable(c.channel), Enabled(page));
    }
}

// Per type: the bits enabled after loading, the time fields it resets, the delay row's label, and
// the largest delay in hundredths its fields can then hold.
struct TypeCase
{
    int type;
    unsigned enabled;
    unsigned reset;
    const char* delayLabel;
    long long largestDelay;
};

class OutputTabsTypeRuleTest : public OutputTabsPageTest, public ::testing::WithParamInterface<std::tuple<int, TypeCase>>
{
};

TEST_P(OutputTabsTypeRuleTest, LoadAppliesTheTypeRule)
{
    // Each type runs on both outputs through the Combine below.
    const int channel = std::get<0>(GetParam());
    const TypeCase c = std::get<1>(GetParam());
    ProgrammablePulseTab* page = m_pPulse[channel];
    FillChannel(channel, ePULSEMODE_ON, c.type);
    Load(page);

    EXPECT_EQ(c.enabled & Applicable(channel), Enabled(page));
    EXPECT_EQ(c.reset, AtResetMask(page));
    EXPECT_EQ(c.delayLabel, page->m_pPulseDelayLabel->GetLabel());
    // Nothing but the reset fields changed on the way in.
    EXPECT_EQ((c.reset & ePULSECONTROL_WIDTH_MINUTES) ? 0 : 3, page->m_pWidthMinutes->GetValue());
    EXPECT_EQ(10, page->m_pAlarmDaySpin->GetValue());
    EXPECT_EQ(14, page->m_pAlarmHundredths->GetValue());

    // The largest delay the type takes, whatever is asked for.
    Type(page->m_pDelayMinutes, wxT("59"));
    Type(page->m_pDelaySeconds, wxT("59"));
    Type(page->m_pDelayHundredths, wxT("99"));
    SpinControl(page->m_pDelayHoursSpin, 23);
    EXPECT_EQ(c.largestDelay, DelayTotal(page));
}

// Largest delays in hundredths: 99 is 0.99 s, 5999 is 59.99 s, 359999 is 59:59.99, 8639999 is
// 23:59:59.99 and 6000000 is 16:40:00.00, i.e. 60000 s; Single Trigger and Slow Code end with a
// zero delay.
const TypeCase kTypeCases[] = {
    {ePULSETYPE_PPS, 0x420F, 0x3DE0, "Pulse Delay:", 99},
    {ePULSETYPE_PPM, 0x630F, 0x1CE0, "Pulse Delay:", 5999},
    {ePULSETYPE_PPH, 0x738F, 0x0C60, "Pulse Delay:", 359999},
    {ePULSETYPE_PPD, 0x7B8F, 0x0460, "Pulse Delay:", 8639999},
    {ePULSETYPE_SINGLE_TRIGGER, 0x3F839F, 0x0060, "Pulse Delay:", 0},
    {ePULSETYPE_SLOW_CODE, 0x000F, 0, "Pulse Delay:", 0},
    {ePULSETYPE_SECONDS_PER_PULSE, 0x303B9F, 0x0060, "Pulse Period:", 6000000},
};

INSTANTIATE_TEST_SUITE_P(OutputTabs, OutputTabsTypeRuleTest,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(kTypeCases)),
                         [](const ::testing::TestParamInfo<std::tuple<int, TypeCase>>& info) {
                             // Test names take the output letter, "_type" and the type number.
                             return std::string(1, char('A' + std::get<0>(info.param))) + "_type" +
                                    std::to_string(std::get<1>(info.param).type);
                         });

TEST_F(OutputTabsPageTest, TypeChangeClampsOrResetsTheDelay)
{
    ProgrammablePulseTab* page = m_pPulse[0];
    FillChannel(0, ePULSEMODE_ON, ePULSETYPE_PPD);
    // A delay of 23:00:00.00 fits within Pulse Per Day.
    m_device.SetPulseDelayHours(0, 23);
    m_device.SetPulseDelayMinutes(0, 0);
    m_device.SetPulseDelaySeconds(0, 0);
    m_device.SetPulseDelayHundredths(0, 0);
    Load(page);
    EXPECT_EQ((Time{0, 23, 0, 0, 0}), DelayOf(page));

    // 23 hours is past the period's limit of 16:40:00.00, so the delay is clamped to it and the
    // minutes text shows 40.
    Select(page->m_pTypeChoice, ePULSETYPE_SECONDS_PER_PULSE);
    EXPECT_EQ(wxT("Pulse Period:"), page->m_pPulseDelayLabel->GetLabel());
    EXPECT_EQ((Time{0, 16, 40, 0, 0}), DelayOf(page));
    EXPECT_EQ(wxT("40"), page->m_pDelayMinutes->GetTextCtrl()->GetValue());

    // Pulse Per Hour keeps the delay under an hour, so the hours go to 0 while the 40 minutes
    // stay.
    Select(page->m_pTypeChoice, ePULSETYPE_PPH);
    EXPECT_EQ(wxT("Pulse Delay:"), page->m_pPulseDelayLabel->GetLabel());
    EXPECT_EQ((Time{0, 0, 40, 0, 0}), DelayOf(page));

    // Single Trigger keeps the disabled delay as it is.
    Select(page->m_pTypeChoice, ePULSETYPE_SINGLE_TRIGGER);
    EXPECT_EQ((Time{0, 0, 40, 0, 0}), DelayOf(page));
}

// ---- time fields ----

TEST_F(OutputTabsPageTest, WidthIsCappedAtTenMinutes)
{
    struct Case
    {
        const char *minutes, *seconds, *hundredths;
        int part; // 0 minutes, 1 seconds, 2 hundredths
        int position;
        Time expected;
    };
    // Rows: 9:59.99 spun up a minute is capped at 10:00.00; hundredths spun to 99 stay under the
    // cap; 0:30.00 with minutes at 59 is capped; "7a" and " 3" read as 7 and 3; minutes "-1" give
    // a zero width.
    const Case cases[] = {
        {"09", "59", "99", 0, 10, {0, 0, 10, 0, 0}},
        {"09", "59", "98", 2, 99, {0, 0, 9, 59, 99}},
        {"09", "58", "99", 1, 59, {0, 0, 9, 59, 99}},
        {"00", "30", "00", 0, 59, {0, 0, 10, 0, 0}},
        {"05", "7a", " 3", 0, 5, {0, 0, 5, 7, 3}},
        {"-1", "00", "50", 2, 50, {0, 0, 0, 0, 0}},
    };
    ProgrammablePulseTab* page = m_pPulse[1];
    TimeField* fields[] = {page->m_pWidthMinutes, page->m_pWidthSeconds, page->m_pWidthHundredths};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minutes << ":" << c.seconds << "." << c.hundredths);
        Type(fields[0], c.minutes);
        Type(fields[1], c.seconds);
        Type(fields[2], c.hundredths);
        // Spin moves one part's button; the whole width, read from all three typed texts, is then
        // checked.
        Spin(fields[c.part]->GetSpinButton(), c.position);
        EXPECT_EQ(c.expected, WidthOf(page));
        EXPECT_EQ(wxString::Format("%02d", c.expected.minutes), fields[0]->GetTextCtrl()->GetValue());
        EXPECT_EQ(wxString::Format("%02d", c.expected.hundredths), fields[2]->GetTextCtrl()->GetValue());
    }
}

TEST_F(OutputTabsPageTest, DelayWithoutTypeIsLimitedToNinetyNineHundredths)
{
    ProgrammablePulseTab* page = m_pPulse[0];
    // With no type the delay is held as for a one-second period: 5 s and 50 hundredths become 99
    // hundredths.
    page->m_pTypeChoice->SetSelection(wxNOT_FOUND);
    Type(page->m_pDelaySeconds, wxT("05"));
    Spin(page->m_pDelayHundredths->GetSpinButton(), 50);
    EXPECT_EQ(99, DelayTotal(page));
}

TEST_F(OutputTabsPageTest, TypedTimeTextIsAcceptedOrRestoredOnFocusLoss)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        int value;
    };
    // "60" and "-1" fall outside 0 to 59, "7a" and "" are not numbers, so each restores the loaded
    // 05; "+9" is taken as 9.
    const Case cases[] = {
        {"7", "07", 7}, {"60", "05", 5}, {"-1", "05", 5}, {"7a", "05", 5}, {"", "05", 5}, {"+9", "09", 9},
    };
    ProgrammablePulseTab* page = m_pPulse[0];
    FillChannel(0, ePULSEMODE_ON, ePULSETYPE_PPH);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Set again each round because Load reloads the model; the type resets the hours, so the
        // total is value*6000 + 809, e.g. 7 gives 42809.
        m_device.SetPulseDelayMinutes(0, 5);
        m_device.SetPulseDelaySeconds(0, 8);
        Load(page);
        Type(page->m_pDelayMinutes, c.typed);
        LeaveText(page->m_pDelayMinutes);
        EXPECT_EQ(c.shown, page->m_pDelayMinutes->GetTextCtrl()->GetValue());
        EXPECT_EQ(c.value, page->m_pDelayMinutes->GetValue());
        EXPECT_EQ(c.value * 6000 + 809, DelayTotal(page));
    }

    // An accepted width text goes through the width cap at once.
    Type(page->m_pWidthMinutes, wxT("12"));
    LeaveText(page->m_pWidthMinutes);
    // 12 minutes is past the 10-minute cap, so the width becomes 10:00.00.
    EXPECT_EQ((Time{0, 0, 10, 0, 0}), WidthOf(page));

    // An alarm text changes its own field only.
    const Time delay = DelayOf(page);
    Type(page->m_pAlarmSeconds, wxT("5"));
    LeaveText(page->m_pAlarmSeconds);
    EXPECT_EQ(wxT("05"), page->m_pAlarmSeconds->GetTextCtrl()->GetValue());
    EXPECT_EQ(5, page->m_pAlarmSeconds->GetValue());
    EXPECT_EQ(12, page->m_pAlarmMinutes->GetValue());
    EXPECT_EQ(delay, DelayOf(page));
}

TEST_F(OutputTabsPageTest, AlarmSpinShowsItsValue)
{
    ProgrammablePulseTab* page = m_pPulse[0];
    Spin(page->m_pAlarmHundredths->GetSpinButton(), 7);
    EXPECT_EQ(wxT("07"), page->m_pAlarmHundredths->GetTextCtrl()->GetValue());
    // Width hours and the alarm spin controls have no rule of their own.
    Type(page->m_pWidthSeconds, wxT("77"));
    SpinControl(page->m_pWidthHoursSpin, 3);
    // The typed 77 was never committed, so spinning width hours leaves it as typed.
    EXPECT_EQ(wxT("77"), page->m_pWidthSeconds->GetTextCtrl()->GetValue());
}

// Both pages use the same ids: each of the nine fields must answer to its
// text leaving the focus and to its arrows on its own page only.
TEST_F(OutputTabsPageTest, EveryTimeFieldAnswersOnItsOwnPage)
{
    // Pointers to members let the same field be taken from either page.
    TimeField* ProgrammablePulseTab::*const fields[] = {
        &ProgrammablePulseTab::m_pWidthMinutes, &ProgrammablePulseTab::m_pWidthSeconds,
        &ProgrammablePulseTab::m_pWidthHundredths, &ProgrammablePulseTab::m_pDelayMinutes,
        &ProgrammablePulseTab::m_pDelaySeconds, &ProgrammablePulseTab::m_pDelayHundredths,
        &ProgrammablePulseTab::m_pAlarmMinutes, &ProgrammablePulseTab::m_pAlarmSeconds,
        &ProgrammablePulseTab::m_pAlarmHundredths};
    for (int channel : {0, 1})
    {
        // Both pages are loaded first, so the other page's field has a text to compare against.
        FillChannel(channel, ePULSEMODE_OFF, ePULSETYPE_PPD);
        Load(m_pPulse[channel]);
    }
    for (int channel : {0, 1})
    {
        ProgrammablePulseTab* page = m_pPulse[channel];
        ProgrammablePulseTab* other = m_pPulse[1 - channel];
        for (TimeField* ProgrammablePulseTab::*member : fields)
        {
            TimeField* field = page->*member;
            SCOPED_TRACE(testing::Message() << char('A' + channel) << " " << field->GetName());
            const wxString untouched = (other->*member)->GetTextCtrl()->GetValue();
            Type(field, wxT("7"));
            LeaveText(field);
            EXPECT_EQ(wxT("07"), field->GetTextCtrl()->GetValue());
            EXPECT_EQ(7, field->GetValue());
            // The other page's same field must keep its text after both the typed commit and the
            // spin.
            Spin(field->GetSpinButton(), 1);
            EXPECT_EQ(wxT("01"), field->GetTextCtrl()->GetValue());
            EXPECT_EQ(untouched, (other->*member)->GetTextCtrl()->GetValue());
        }
    }
}

// ---- IRIG choices of output B ----

TEST_F(OutputTabsPageTest, IrigChoicesOfOutputBAreMirroredOnTheIrigPage)
{
    ProgrammablePulseTab* page = m_pPulse[1];
    m_pIrig->SetChannelBValues(0, 1);
    // The time reference is set without an event; picking IRIG mode item 1 then mirrors both
    // choices to channel B of the IRIG page.
    page->m_pIrigTimeReferenceChoice->SetSelection(0);
    Select(page->m_pIrigModeChoice, 1);
    EXPECT_EQ("On", m_pIrig->m_pChannelBModeChoice->GetStringSelection());
    EXPECT_EQ("UTC", m_pIrig->m_pChannelBTimeReferenceChoice->GetStringSelection());

    Select(page->m_pIrigTimeReferenceChoice, 1);
    EXPECT_EQ("Local", m_pIrig->m_pChannelBTimeReferenceChoice->GetStringSelection());

    // The two travel in one command: a pick with the other choice empty
    // gives it its first item, and the row takes both.
    page->m_pIrigTimeReferenceChoice->SetSelection(wxNOT_FOUND);
    Select(page->m_pIrigModeChoice, 0);
    EXPECT_EQ("UTC", page->m_pIrigTimeReferenceChoice->GetStringSelection());
    EXPECT_EQ("Off", m_pIrig->m_pChannelBModeChoice->GetStringSelection());
    EXPECT_EQ("UTC", m_pIrig->m_pChannelBTimeReferenceChoice->GetStringSelection());
    EXPECT_EQ(-1, m_device.GetIrigMode(1, -1)); // the model is not touched
}

// ---- values in and out ----

TEST_F(OutputTabsPageTest, ValuesLoadAndStoreBackUnchangedWithModeOff)
{
    // Mode Off enables only the mode choice, yet loading then storing into a cleared model must
    // give back every value.
    for (int channel : {0, 1})
    {
        SCOPED_TRACE(channel);
        ProgrammablePulseTab* page = m_pPulse[channel];
        FillChannel(channel, ePULSEMODE_OFF, ePULSETYPE_PPS);
        m_device.SetPulseWidthDays(channel, 0);
        m_device.SetPulseWidthHours(channel, 0);
        m_device.SetPulseWidthMinutes(channel, 5);
        m_device.SetPulseWidthSeconds(channel, 30);
        m_device.SetPulseWidthHundredths(channel, 25);
        m_device.SetPulseDelayDays(channel, 1);
        m_device.SetPulseDelayHours(channel, 2);
        m_device.SetPulseDelayMinutes(channel, 3);
        m_device.SetPulseDelaySeconds(channel, 4);
        m_device.SetPulseDelayHundredths(channel, 5);
        m_device.SetIrigMode(1, 1);
        m_device.SetIrigTimeReference(1, 0);
        Load(page);
        EXPECT_EQ((Time{0, 0, 5, 30, 25}), WidthOf(page));
        EXPECT_EQ((Time{1, 2, 3, 4, 5}), DelayOf(page));
        EXPECT_EQ(wxT("30"), page->m_pWidthSeconds->GetTextCtrl()->GetValue());
        EXPECT_EQ(ePULSECONTROL_MODE, Enabled(page));

        wxArrayString lines;
        page->CompareControlValues(lines);
        // gtest builds the streamed message only when the expectation fails, so front() is called
        // only on a non-empty list.
        EXPECT_TRUE(lines.empty()) << lines.front();

        // The model is cleared before storing, so every value read back was written by
        // GetDialogValues.
        m_device.ResetSettings();
        page->GetDialogValues();
        const MyDevice& d = m_device;
        EXPECT_EQ(ePULSEMODE_OFF, d.GetPulseMode(channel));
        EXPECT_EQ(ePULSETYPE_PPS, d.GetPulseType(channel, -1));
        EXPECT_EQ(30, d.GetPulseWidthSeconds(channel));
        EXPECT_EQ(25, d.GetPulseWidthHundredths(channel));
        EXPECT_EQ(1, d.GetPulseDelayDays(channel));
        EXPECT_EQ(2, d.GetPulseDelayHours(channel));
        EXPECT_EQ(5, d.GetPulseDelayHundredths(channel));
        EXPECT_EQ(10, d.GetAlarmDayOfYear(channel));
        EXPECT_EQ(14, d.GetAlarmHundredths(channel));
        // The frequency and IRIG channel B are stored only from output B's page; output A leaves
        // them at the cleared 0 and -1.
        EXPECT_EQ(channel == 1 ? 50 : 0, d.GetPulseFrequency(1));
        EXPECT_EQ(channel == 1 ? 1 : -1, d.GetIrigMode(1, -1));
        EXPECT_EQ(channel == 1 ? 0 : -1, d.GetIrigTimeReference(1, -1));
        // Cleared again so the next output starts from an empty model.
        m_device.ResetSettings();
    }
}

TEST_F(OutputTabsPageTest, CompareListsEachDifferenceWithItsChannelLetter)
{
    struct Case
    {
        int channel;
        std::function<void(ProgrammablePulseTab*)> change;
        std::vector<wxString> lines;
    };
    // Each change made after loading gives lines of name, program value and device value; times
    // print as d:hh:mm:ss.hh, and several changes are listed in the page's order.
    const std::vector<Case> cases = {
        {0, [](ProgrammablePulseTab*) {}, {}},
        {0, [](ProgrammablePulseTab* p) { p->m_pWidthDaysSpin->SetValue(0); },
         {"Programmable Pulse A Width\t0:00:00:00.00\t1:00:00:00.00"}},
        {1, [](ProgrammablePulseTab* p) { p->m_pTypeChoice->SetSelection(wxNOT_FOUND); },
         {"Programmable Pulse B Type\t\tPulse Per Day"}},
        {1, [](ProgrammablePulseTab* p) { p->m_pModeChoice->SetSelection(2); },
         {"Programmable Pulse B Mode\tFrequency\tOff"}},
        {1, [](ProgrammablePulseTab* p) { p->m_pFrequencySpin->SetValue(60); },
         {"Programmable Pulse B Frequency\t60\t50"}},
        {1,
         [](ProgrammablePulseTab* p) {
             p->m_pIrigModeChoice->SetSelection(0);
             p->m_pIrigTimeReferenceChoice->SetSelection(wxNOT_FOUND);
         },
         {"IRIG Channel B Mode\tOff\tOn", "IRIG Channel B Time Reference\t\tLocal"}},
        {0,
         [](ProgrammablePulseTab* p) {
             p->m_pPolarityChoice->SetSelection(0);
             p->m_pDelayHundredths->SetValue(1);
             p->m_pAlarmDaySpin->SetValue(366);
         },
         {"Programmable Pulse A Polarity\tPositive\tNegative", "Programmable Pulse A Delay\t0:00:00:00.01\t0:00:00:00.00",
          "Programmable Pulse A Alarm Time Mark\t366:00:00:00.00\t1:00:00:00.00"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case on output " << char('A' + c.channel));
        m_device.ResetSettings();
        MyDevice& d = m_device;
        d.SetPulseMode(c.channel, ePULSEMODE_OFF);
        d.SetPulseType(c.channel, ePULSETYPE_PPD);
        d.SetPulsePolarity(c.channel, 1);
        d.SetPulseTimeReference(c.channel, 0);
        d.SetPulseWidthDays(c.channel, 1);
        d.SetPulseDelayDays(c.channel, 0);
        d.SetAlarmDayOfYear(c.channel, 1);
        // Output B's frequency and IRIG channel B are set in every case, so only the changed ones
        // show as differences.
        d.SetPulseFrequency(1, 50);
        d.SetIrigMode(1, 1);
        d.SetIrigTimeReference(1, 1);
        ProgrammablePulseTab* page = m_pPulse[c.channel];
        Load(page);
        c.change(page);
        wxArrayString lines;
        page->CompareControlValues(lines);
        ASSERT_EQ(c.lines.size(), lines.size()) << (lines.empty() ? wxString() : lines[0]);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(c.lines[i], lines[i]);
    }
}

TEST_F(OutputTabsPageTest, CompareWithoutOutputChannelListsNothing)
{
    // A page bound to a model but given no output channel compares nothing, even with the model
    // filled.
    ProgrammablePulseTab* page = new ProgrammablePulseTab(m_pFrame, wxID_ANY);
    page->SetDeviceInterface(&m_device);
    FillChannel(0, ePULSEMODE_ON, ePULSETYPE_PPS);
    wxArrayString lines;
    page->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// ---- no lock-out, no lost or invented values ----

// A configuration without a type line leaves a pulse mode without a type;
// the page must still let the user choose one.
TEST_F(OutputTabsPageTest, PulseModeWithoutTypeLeavesTheChoicesUsable)
{
    struct Case
    {
        int channel;
        int mode; // -1: unset as well
    };
    const Case cases[] = {{0, ePULSEMODE_ON}, {1, ePULSEMODE_PULSE}, {0, -1}, {1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << char('A' + c.channel) << " mode " << c.mode);
        m_device.ResetSettings();
        if (c.mode >= 0)
            m_device.SetPulseMode(c.channel, c.mode);
        m_device.SetPulseWidthMinutes(c.channel, 3);
        ProgrammablePulseTab* page = m_pPulse[c.channel];
        Load(page);
        // With no type the page keeps the 0xF mask enabled and keeps loaded values, such as width
        // minutes 3.
        EXPECT_EQ(wxNOT_FOUND, page->m_pTypeChoice->GetSelection());
        EXPECT_EQ(0xFu, Enabled(page));
        EXPECT_EQ(3, page->m_pWidthMinutes->GetValue());

        // Choosing a type then applies its rule; the expected mask is Pulse Per Hour's row in
        // kTypeCases.
        Select(page->m_pTypeChoice, ePULSETYPE_PPH);
        EXPECT_EQ(0x738Fu & Applicable(c.channel), Enabled(page));
    }
}

TEST_F(OutputTabsPageTest, TypedValuesReachTheModelWithoutFocusLoss)
{
    ProgrammablePulseTab* page = m_pPulse[0];
    FillChannel(0, ePULSEMODE_ON, ePULSETYPE_PPS);
    Load(page);
    // The texts are typed without leaving the fields; compare and store must still read them.
    Type(page->m_pDelayHundredths, wxT("45"));
    Type(page->m_pAlarmMinutes, wxT("7"));
    // "x" is not a number, so the width hundredths go back to the loaded 05.
    Type(page->m_pWidthHundredths, wxT("x"));
    wxArrayString lines;
    page->CompareControlValues(lines);
    ASSERT_EQ(3u, lines.size());
    // Pulse Per Second resets the other width and delay parts, so the page shows only hundredths,
    // set against the model's 1:02:03:04.05 and 1:06:07:08.09.
    EXPECT_EQ("Programmable Pulse A Width\t0:00:00:00.05\t1:02:03:04.05", lines[0]);
    EXPECT_EQ("Programmable Pulse A Delay\t0:00:00:00.45\t1:06:07:08.09", lines[1]);
    EXPECT_EQ("Programmable Pulse A Alarm Time Mark\t10:11:07:13.14\t10:11:12:13.14", lines[2]);
    EXPECT_EQ(wxT("05"), page->m_pWidthHundredths->GetTextCtrl()->GetValue());
    page->GetDialogValues();
    EXPECT_EQ(45, m_device.GetPulseDelayHundredths(0));
    EXPECT_EQ(0, m_device.GetPulseDelaySeconds(0));
    EXPECT_EQ(7, m_device.GetAlarmMinutes(0));
    EXPECT_EQ(wxT("07"), page->m_pAlarmMinutes->GetTextCtrl()->GetValue());

    // A typed delay beyond the period's limit is held to it.
    FillChannel(0, ePULSEMODE_ON, ePULSETYPE_SECONDS_PER_PULSE);
    // With minutes typed as 59 the delay would be 16:59, past 16:40:00.00, so it is stored held at
    // that limit, hundredths 0 and minutes text 40.
    m_device.SetPulseDelayHours(0, 16);
    Load(page);
    Type(page->m_pDelayMinutes, wxT("59"));
    page->GetDialogValues();
    EXPECT_EQ(16, m_device.GetPulseDelayHours(0));
    EXPECT_EQ(40, m_device.GetPulseDelayMinutes(0));
    EXPECT_EQ(0, m_device.GetPulseDelayHundredths(0));
    EXPECT_EQ(wxT("40"), page->m_pDelayMinutes->GetTextCtrl()->GetValue());
}

TEST_F(OutputTabsPageTest, DisabledDelayIsStoredAsLoaded)
{
    ProgrammablePulseTab* page = m_pPulse[1];
    FillChannel(1, ePULSEMODE_PULSE, ePULSETYPE_SINGLE_TRIGGER);
    Load(page);
    // Changed after loading; Single Trigger disables the delay, yet it is still stored with the
    // loaded values over this change.
    m_device.SetPulseDelayHours(1, 0);
    page->GetDialogValues();
    EXPECT_EQ(6, m_device.GetPulseDelayHours(1));
    EXPECT_EQ(9, m_device.GetPulseDelayHundredths(1));
}

TEST_F(OutputTabsPageTest, UnsetAlarmDayAndFrequencyStayUnsetUntilChanged)
{
    ProgrammablePulseTab* page = m_pPulse[1];
    m_device.SetPulseMode(1, ePULSEMODE_PULSE);
    m_device.SetPulseType(1, ePULSETYPE_SINGLE_TRIGGER);
    // An unset alarm day and frequency read as 0 in the model.
    ASSERT_EQ(0, m_device.GetAlarmDayOfYear(1));
    ASSERT_EQ(0, m_device.GetPulseFrequency(1));
    Load(page);
    // Storing and comparing leave both at 0 rather than writing the controls' reset value of 1.
    page->GetDialogValues();
    EXPECT_EQ(0, m_device.GetAlarmDayOfYear(1));
    EXPECT_EQ(0, m_device.GetPulseFrequency(1));
    wxArrayString lines;
    page->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty()) << lines.front();

    // Once the alarm day is changed it is stored; the untouched frequency stays 0.
    SpinControl(page->m_pAlarmDaySpin, 5);
    page->GetDialogValues();
    EXPECT_EQ(5, m_device.GetAlarmDayOfYear(1));
    EXPECT_EQ(0, m_device.GetPulseFrequency(1));
}
} // namespace
