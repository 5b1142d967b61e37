// The System, Communication, Time and Version tabs and the time field on their
// own, each in a plain frame and bound to a device model: the dependent rules,
// the text and arrow rules of the time fields, the verification lines and the
// settings that were never received.

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "CommunicationTab.h"
#include "GuiTest.h"
#include "Device.h"
#include "SystemTab.h"
#include "SettingSpinCtrl.h"
#include "TimeField.h"
#include "TimeTab.h"
#include "VersionTab.h"
#include "WindowTestSupport.h"

namespace
{
using gui::Arrow;
using gui::Find;
using gui::Select;

// The user types: the text changes as by the keyboard (with its change event).
void Type(wxTextCtrl* text, const wxString& value)
{
    // SetValue, unlike ChangeValue, sends the text-changed event, so the tab's change handlers run
    // as they do for keyboard input. The focus stays where it is, so anything the tab does only on
    // focus loss has not happened yet.
    text->SetValue(value);
}

// Simulates the control losing the focus without moving the real focus, so it works whether or not
// the test frame is the active window; the tab's kill-focus handling then accepts or restores the
// typed text.
void LeaveText(wxTextCtrl* text)
{
    // The event carries the control's own id and object, so handlers that check either one treat
    // it as coming from this text.
    wxFocusEvent event(wxEVT_KILL_FOCUS, text->GetId());
    event.SetEventObject(text);
    // ProcessWindowEvent sends the event through the control's own handler chain, as a real focus
    // change would.
    text->ProcessWindowEvent(event);
}

// The user types into a spin control: the entry's text changes, its value not yet.
void TypeIntoSpin(wxSpinCtrl* control, const char* value)
{
    // Under wxGTK a wxSpinCtrl's handle is a GtkSpinButton, which is a GtkEntry, so writing the
    // entry text directly bypasses wxSpinCtrl::SetValue: GetTextValue sees the new text while the
    // button keeps its old number until GTK updates it.
    gtk_entry_set_text(GTK_ENTRY(control->GetHandle()), value);
}

// Converts to std::string so EXPECT_EQ compares whole lists in order and prints both lists on a
// mismatch; an empty array gives an empty vector.
std::vector<std::string> Lines(const wxArrayString& lines)
{
    std::vector<std::string> result;
    for (const wxString& line : lines)
        result.push_back(line.ToStdString());
    return result;
}

// A frame holding one tab, bound to its own device model.
template <class Tab>
class TabFixture : public ::testing::Test
{
protected:
    // Each test gets a fresh frame and tab, bound to a freshly constructed device model whose
    // settings the tests treat as never received.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "tab");
        m_tab = new Tab(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                        "ID_PANEL");
        // The tab is given the address of m_device, so the model must outlive the tab; TearDown
        // removes the windows before the fixture and this member are destroyed.
        m_tab->SetDeviceInterface(&m_device);
        // Fitted like the main window, so no control gets less than it needs.
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_tab, 1, wxEXPAND);
        m_frame->SetSizerAndFit(sizer);
        // The frame is shown so the tab is laid out and sized as on screen, which the layout and
        // centring checks measure.
        m_frame->Show();
    }
    void TearDown() override
    {
        // Destroy on a top-level frame only schedules its deletion; ProcessIdle lets the pending
        // deletion run now, so no window bound to m_device is left when the fixture goes and the
        // next test starts without a leftover frame.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    template <class T>
    T* Get(const char* name) { return Find<T>(m_tab, name); }

    // A value member: the fixture constructs it before SetUp and destroys it only after TearDown
    // has deleted the windows bound to it.
    MyDevice m_device;
    wxFrame* m_frame = nullptr;
    Tab* m_tab = nullptr;
};

// The value controls of a tab come in the children's order (the keyboard order).
void ExpectKeyboardOrder(wxWindow* tab, const std::vector<const char*>& names)
{
    // Compares positions in the tab's direct children list, the order wxWidgets uses for tab
    // traversal by default; a name found only deeper inside a child panel fails the membership
    // assertion.
    const wxWindowList& children = tab->GetChildren();
    // Starting below 0 lets the first control sit at index 0; the strict greater-than check also
    // fails when a name is listed twice.
    int previous = -1;
    for (const char* name : names)
    {
        wxWindow* window = wxWindow::FindWindowByName(name, tab);
        // ASSERT in a void helper returns only from the helper, so the calling test carries on
        // with the failure recorded.
        ASSERT_NE(window, nullptr) << name;
        int index = children.IndexOf(window);
        ASSERT_NE(index, wxNOT_FOUND) << name << " is not a child of the tab";
        EXPECT_GT(index, previous) << name << " comes too early";
        previous = index;
    }
}

// ---------------------------------------------------------------------------
// System tab

using GeneralTabsSystemTest = TabFixture<SystemTab>;

// For each loaded mode and again for each selected mode, only mode 2 enables the unlock delay; 0
// and 1 disable it, and the mode choice itself stays enabled throughout.
TEST_F(GeneralTabsSystemTest, UnlockDelayFollowsOutOfLockModeAfterLoadAndSelection)
{
    struct Case { int mode; bool enabled; };
    const Case cases[] = { { 0, false }, { 1, false }, { 2, true } };
    auto* mode = Get<wxChoice>("ID_CHOICE_OUTOFLOCK_MODE");
    auto* delay = Get<wxSpinCtrl>("ID_SPINCTRL_OUTOFLOCK_UNLOCK");
    for (const Case& c : cases)
    {
        // The model must accept each mode, or the loop stops instead of checking a state the tab
        // never received.
        ASSERT_TRUE(m_device.SetOutOfLockMode(c.mode));
        m_tab->SetControlValues();
        EXPECT_EQ(delay->IsEnabled(), c.enabled) << "loaded mode " << c.mode;
        EXPECT_TRUE(mode->IsEnabled());
    }
    for (const Case& c : cases)
    {
        // The second pass checks that a user selection applies the same rule as loading does.
        Select(mode, c.mode);
        EXPECT_EQ(delay->IsEnabled(), c.enabled) << "selected mode " << c.mode;
    }
    // The other choices change no enabled state.
    Select(mode, 1);
    // Mode 1 has just disabled the delay; changing the keypad choice must leave it disabled.
    Select(Get<wxChoice>("ID_CHOICE_FRONTPANEL_KEYBOARD"), 1);
    EXPECT_FALSE(delay->IsEnabled());
    // Enabling all controls overrides the rule; a reset leaves the state alone.
    m_tab->EnableControls(true);
    EXPECT_TRUE(delay->IsEnabled());
    // Reset selects mode index 0 and puts the delay at 1, its lowest accepted value, yet leaves
    // the delay enabled although mode 0 would disable it: a reset does not apply the rule.
    m_tab->ResetControls();
    EXPECT_TRUE(delay->IsEnabled());
    EXPECT_EQ(mode->GetSelection(), 0);
    EXPECT_EQ(delay->GetValue(), 1);
}

// Unlike modes 0 and 1, a mode that was never received leaves the choice without a selection and
// the delay enabled.
TEST_F(GeneralTabsSystemTest, OutOfLockModeWithoutSelectionEnablesTheDelay)
{
    m_tab->SetControlValues();   // every setting unset
    EXPECT_EQ(Get<wxChoice>("ID_CHOICE_OUTOFLOCK_MODE")->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(Get<wxSpinCtrl>("ID_SPINCTRL_OUTOFLOCK_UNLOCK")->IsEnabled());
}

// After eight settings are loaded the comparison is empty. Four controls are then changed in an
// order other than their layout, and the lines come back in layout order, each as label, program
// value and model value separated by tabs.
TEST_F(GeneralTabsSystemTest, CompareListsEachDifferenceInLayoutOrder)
{
    m_device.SetEventMode(0);
    m_device.SetEventTimeReference(0);
    m_device.SetFrontPanelBacklight(1);
    m_device.SetFrontPanelKeypad(0);
    m_device.SetSurveyMode(0);
    m_device.SetCableDelay(0);
    m_device.SetOutOfLockMode(2);
    m_device.SetUnlockDelay(10);
    m_tab->SetControlValues();

    wxArrayString none;
    m_tab->CompareControlValues(none);
    EXPECT_TRUE(none.empty());

    Select(Get<wxChoice>("ID_CHOICE_FRONTPANEL_KEYBOARD"), 1);
    Get<wxSpinCtrl>("ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY")->SetValue(120);
    Get<wxSpinCtrl>("ID_SPINCTRL_OUTOFLOCK_UNLOCK")->SetValue(99);
    // Event mode index 1 reads "1pps Dev." against the model's 0, "Event"; the keypad's 1 reads
    // "Locked" against 0, "Enabled".
    Select(Get<wxChoice>("ID_CHOICE_EVENT_MODE"), 1);
    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                "Event Mode\t1pps Dev.\tEvent",
                                "GPS Configuration Cable Delay\t120\t0",
                                "Front Panel Keypad\tLocked\tEnabled",
                                "Out of Lock Unlock Delay\t99\t10",
                            }));
}

TEST_F(GeneralTabsSystemTest, UnsetChoicesCompareEqualAndUnsetChoiceShowsEmpty)
{
    m_tab->SetControlValues();   // all unset: nothing to report
    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty()) << lines.size();

    // A choice without a selection against a stored value: an empty program text.
    m_device.SetSurveyMode(1);
    // The model gains a survey mode after the controls were loaded, so the choice still has no
    // selection and its side is empty while the model's 1 reads "Power On". The array is reused
    // without clearing, which is harmless because the first comparison left it empty.
    m_tab->CompareControlValues(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{ "GPS Configuration Survey Mode\t\tPower On" }));
}

TEST_F(GeneralTabsSystemTest, DelaysNeverReceivedStayUnsetUntilChanged)
{
    m_device.SetOutOfLockMode(2);
    m_tab->SetControlValues();   // cable delay -1, unlock delay -999
    auto* cable = Get<wxSpinCtrl>("ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY");
    auto* unlock = Get<wxSpinCtrl>("ID_SPINCTRL_OUTOFLOCK_UNLOCK");
    // Both unset markers show as empty text rather than as the numbers.
    EXPECT_EQ(cable->GetTextValue(), "");
    EXPECT_EQ(unlock->GetTextValue(), "");

    // Leaving the control (the toolkit then updates its value) invents no number.
    gtk_spin_button_update(GTK_SPIN_BUTTON(unlock->GetHandle()));
    gui::Pump();
    EXPECT_EQ(unlock->GetTextValue(), "");

    // Reading back writes the markers -1 and -999 unchanged, and the comparison treats the unset
    // pair as equal.
    m_tab->GetControlValues();
    EXPECT_EQ(m_device.GetCableDelay(), -1);
    EXPECT_EQ(m_device.GetUnlockDelay(), -999);
    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty());

    // What the user types is stored, even before the control loses the focus.
    TypeIntoSpin(unlock, "42");
    // Only the entry text says 42, yet 42 is stored, so GetControlValues uses the typed text
    // rather than the button's older value; the untouched cable delay keeps -1.
    m_tab->GetControlValues();
    EXPECT_EQ(m_device.GetUnlockDelay(), 42);
    EXPECT_EQ(m_device.GetCableDelay(), -1);
}

TEST_F(GeneralTabsSystemTest, SpinControlsTakeTheEndsOfTheirRanges)
{
    struct Case { const char* name; int value; bool accepted; };
    const Case cases[] = {
        { "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", 999999, true },
        { "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", 0, true },
        { "ID_SPINCTRL_OUTOFLOCK_UNLOCK", 99, true },
        { "ID_SPINCTRL_OUTOFLOCK_UNLOCK", 1, true },
        { "ID_SPINCTRL_OUTOFLOCK_UNLOCK", 100, false },
    };
    // Each case sets a value and checks whether the control kept it: the cable delay takes 0 and
    // 999999, the unlock delay 1 and 99, and 100 is not kept as it is, so GetValue differs
    // afterwards.
    for (const Case& c : cases)
    {
        auto* control = Get<wxSpinCtrl>(c.name);
        control->SetValue(c.value);
        EXPECT_EQ(control->GetValue() == c.value, c.accepted) << c.name << " " << c.value;
    }
}

TEST_F(GeneralTabsSystemTest, KeyboardOrderIsTheLayoutOrder)
{
    // The same sequence as the comparison lines: event mode and time reference, survey mode and
    // cable delay, backlight and keypad, out-of-lock mode and unlock delay.
    ExpectKeyboardOrder(m_tab, { "ID_CHOICE_EVENT_MODE", "ID_CHOICE_EVENT_TIMEREF",
                                 "ID_CHOICE_GPSCONFIGURATION_SURVEYMODE",
                                 "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY",
                                 "ID_CHOICE_FRONTPANEL_BACKLIGHT", "ID_CHOICE_FRONTPANEL_KEYBOARD",
                                 "ID_CHOICE_OUTOFLOCK_MODE", "ID_SPINCTRL_OUTOFLOCK_UNLOCK" });
}

// Built without the fixture and bound to no device: loading, storing and comparing all leave the
// tab as constructed, with an empty event mode choice, a disabled unlock delay and an enabled
// cable delay.
TEST(GeneralTabsSystemUnbound, WithoutDeviceNothingMoves)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tab");
    SystemTab* tab = new SystemTab(frame);
    tab->SetDeviceInterface(nullptr);
    tab->SetControlValues();
    tab->GetControlValues();
    wxArrayString lines;
    tab->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Find<wxChoice>(tab, "ID_CHOICE_EVENT_MODE")->GetCount(), 0u);
    EXPECT_FALSE(Find<wxSpinCtrl>(tab, "ID_SPINCTRL_OUTOFLOCK_UNLOCK")->IsEnabled());
    EXPECT_TRUE(Find<wxSpinCtrl>(tab, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY")->IsEnabled());
    frame->Destroy();
}

// ---------------------------------------------------------------------------
// Communication tab

using GeneralTabsCommunicationTest = TabFixture<CommunicationTab>;

// Broadcast type 0, whose first item a reset shows as "Interrogate", disables that port's rate and
// time reference; other types such as 1, 5 or 16, and an unset type, enable them, and the other
// port is left alone.
TEST_F(GeneralTabsCommunicationTest, InterrogateDisablesOnlyThatPortsRateAndReference)
{
    struct Case { int type1; int type2; bool port1; bool port2; };
    const Case cases[] = {
        { 1, 0, true, false },
        { 0, 1, false, true },
        { 0, 0, false, false },
        { 16, 5, true, true },
        { -1, 0, true, false },    // no selection enables
    };
    // Index 0 is COM 1 and index 1 is COM 2, matching the port argument of the model's setters.
    const char* rate[] = { "ID_SPINCTRL3", "ID_SPINCTRL4" };
    const char* reference[] = { "ID_CHOICE13", "ID_CHOICE16" };
    for (const Case& c : cases)
    {
        // Clearing the model each time keeps a type from the previous case out; for -1, port 1's
        // type stays unset, so its choice has no selection.
        m_device.ResetSettings();
        if (c.type1 >= 0)
            m_device.SetBroadcastType(0, c.type1);
        m_device.SetBroadcastType(1, c.type2);
        m_tab->SetDialogValues();
        const bool expected[] = { c.port1, c.port2 };
        for (int port = 0; port < 2; ++port)
        {
            EXPECT_EQ(Get<wxSpinCtrl>(rate[port])->IsEnabled(), expected[port])
                << "loaded " << c.type1 << "/" << c.type2 << " port " << port + 1;
            EXPECT_EQ(Get<wxChoice>(reference[port])->IsEnabled(), expected[port]);
        }
    }
    // Selections by the user, one port at a time.
    const char* type[] = { "ID_CHOICE_COMPORT1BROADCASTTYPE", "ID_CHOICE_COMPORT2BROADCASTTYPE" };
    // Port 1 going to type 3 enables its own rate, while port 2 going to 0 disables only its own.
    Select(Get<wxChoice>(type[0]), 3);
    Select(Get<wxChoice>(type[1]), 0);
    EXPECT_TRUE(Get<wxSpinCtrl>(rate[0])->IsEnabled());
    EXPECT_FALSE(Get<wxSpinCtrl>(rate[1])->IsEnabled());
    Select(Get<wxChoice>(type[0]), 0);
    EXPECT_FALSE(Get<wxChoice>(reference[0])->IsEnabled());
    EXPECT_FALSE(Get<wxChoice>(reference[1])->IsEnabled());
    // Port 2 going to type 2 re-enables only its own reference; port 1's, disabled by type 0,
    // stays disabled.
    Select(Get<wxChoice>(type[1]), 2);
    EXPECT_TRUE(Get<wxChoice>(reference[1])->IsEnabled());
    EXPECT_FALSE(Get<wxChoice>(reference[0])->IsEnabled());
    // Enabling all controls overrides the rule.
    Select(Get<wxChoice>(type[1]), 0);
    // Both ports are at type 0 here, so their rates are enabled only by EnableControls.
    m_tab->EnableControls(true);
    EXPECT_TRUE(Get<wxSpinCtrl>(rate[0])->IsEnabled());
    EXPECT_TRUE(Get<wxSpinCtrl>(rate[1])->IsEnabled());
}

// Port 0 checks COM 1, port 1 checks COM 2, and -1 hides both buttons and their label; the last
// case repeats 0 to show the column returns after being hidden.
TEST_F(GeneralTabsCommunicationTest, ConnectedPortColumn)
{
    struct Case { int port; bool shown; bool com1; bool com2; };
    const Case cases[] = {
        { 0, true, true, false },
        { 1, true, false, true },
        { -1, false, false, false },
        { 0, true, true, false },
    };
    auto* label = Get<wxStaticText>("ID_STATICTEXT7");
    auto* com1 = Get<wxRadioButton>("ID_RADIOBUTTON1");
    auto* com2 = Get<wxRadioButton>("ID_RADIOBUTTON2");
    // Before any load the column is hidden.
    EXPECT_FALSE(com1->IsShown());
    for (const Case& c : cases)
    {
        // The connected port is set directly on the model's field; SetDialogValues then reads it.
        m_device.m_nConnectedPort = c.port;
        m_tab->SetDialogValues();
        EXPECT_EQ(com1->IsShown(), c.shown) << "port " << c.port;
        EXPECT_EQ(com2->IsShown(), c.shown);
        EXPECT_EQ(label->IsShown(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(com1->GetValue(), c.com1) << "port " << c.port;
            EXPECT_EQ(com2->GetValue(), c.com2) << "port " << c.port;
        }
        // The buttons only show which port is connected: they stay disabled whatever the port.
        EXPECT_FALSE(com1->IsEnabled());
        EXPECT_FALSE(com2->IsEnabled());
    }
}

// Both ports load the same values, so each line's label must name its port; the changes give COM 1
// baud index 2 against 3, COM 2 parity 2 against 0, COM 1 time reference 1 against 0 and COM 2
// rate 60 against 10.
TEST_F(GeneralTabsCommunicationTest, CompareListsEachDifferenceWithItsPort)
{
    for (int port = 0; port < 2; ++port)
    {
        m_device.SetComBaudRate(port, 3);
        m_device.SetComDataBits(port, 1);
        m_device.SetComParity(port, 0);
        m_device.SetComStopBits(port, 0);
        m_device.SetBroadcastType(port, 1);
        m_device.SetBroadcastRate(port, 10);
        m_device.SetBroadcastTimeReference(port, 0);
    }
    m_tab->SetDialogValues();
    wxArrayString none;
    m_tab->CompareControlValues(none);
    EXPECT_TRUE(none.empty());

    // ID_CHOICE1 is COM 1's baud rate and ID_CHOICE7 COM 2's parity, as the expected lines and the
    // keyboard order show.
    Select(Get<wxChoice>("ID_CHOICE1"), 2);
    Get<wxSpinCtrl>("ID_SPINCTRL4")->SetValue(60);
    Select(Get<wxChoice>("ID_CHOICE7"), 2);
    Select(Get<wxChoice>("ID_CHOICE13"), 1);
    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    // Both ports' line settings come first, then the broadcast settings port by port, which is the
    // layout order.
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                "COM 1 Baud Rate\t9600\t19200",
                                "COM 2 Parity\tOdd\tNone",
                                "COM 1 Broadcast Time Reference\tLocal\tUTC",
                                "COM 2 Broadcast Rate\t60\t10",
                            }));
}

// With nothing received every choice is without a selection and the rate shows empty text; the
// comparison reports nothing and storing writes -1, the unset rate, back for both ports.
TEST_F(GeneralTabsCommunicationTest, UnsetSettingsCompareEqualAndRateStaysUnset)
{
    m_tab->SetDialogValues();
    for (const char* name : { "ID_CHOICE1", "ID_CHOICE8", "ID_CHOICE_COMPORT2BROADCASTTYPE", "ID_CHOICE16" })
        EXPECT_EQ(Get<wxChoice>(name)->GetSelection(), wxNOT_FOUND) << name;
    EXPECT_EQ(Get<wxSpinCtrl>("ID_SPINCTRL3")->GetTextValue(), "");
    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty()) << lines.size();
    m_tab->GetDialogValues();
    EXPECT_EQ(m_device.GetBroadcastRate(0), -1);
    EXPECT_EQ(m_device.GetBroadcastRate(1), -1);

    // A changed rate is stored as usual.
    Get<wxSpinCtrl>("ID_SPINCTRL4")->SetValue(30);
    m_tab->GetDialogValues();
    EXPECT_EQ(m_device.GetBroadcastRate(0), -1);
    EXPECT_EQ(m_device.GetBroadcastRate(1), 30);
}

// Port 1 was loaded with type 4, which enables its rate; the reset then selects "Interrogate" but
// leaves the rate enabled with value 0, so a reset does not apply the rule.
TEST_F(GeneralTabsCommunicationTest, ResetSelectsFirstItemsWithoutApplyingTheRule)
{
    m_device.SetBroadcastType(0, 4);
    m_tab->SetDialogValues();
    m_tab->ResetControls();
    const std::pair<const char*, const char*> expected[] = {
        { "ID_CHOICE1", "1200" }, { "ID_CHOICE2", "7-Bits" }, { "ID_CHOICE3", "None" },
        { "ID_CHOICE4", "1-Bit" }, { "ID_CHOICE_COMPORT1BROADCASTTYPE", "Interrogate" },
        { "ID_CHOICE13", "UTC" }, { "ID_CHOICE5", "1200" }, { "ID_CHOICE16", "UTC" },
    };
    for (const auto& e : expected)
        EXPECT_EQ(Get<wxChoice>(e.first)->GetStringSelection(), e.second) << e.first;
    EXPECT_TRUE(Get<wxSpinCtrl>("ID_SPINCTRL3")->IsEnabled());
    EXPECT_EQ(Get<wxSpinCtrl>("ID_SPINCTRL3")->GetValue(), 0);
    // The baud list keeps its seven items after the reset, ending with 115200 at index 6.
    EXPECT_EQ(Get<wxChoice>("ID_CHOICE1")->GetCount(), 7u);
    EXPECT_EQ(Get<wxChoice>("ID_CHOICE1")->GetString(6), "115200");
}

TEST_F(GeneralTabsCommunicationTest, KeyboardOrder)
{
    // The port line settings run from ID_CHOICE1 to ID_CHOICE8, COM 1 then COM 2, followed by each
    // port's broadcast type, rate and time reference.
    ExpectKeyboardOrder(m_tab, { "ID_CHOICE1", "ID_CHOICE2", "ID_CHOICE3", "ID_CHOICE4",
                                 "ID_CHOICE5", "ID_CHOICE6", "ID_CHOICE7", "ID_CHOICE8",
                                 "ID_CHOICE_COMPORT1BROADCASTTYPE", "ID_SPINCTRL3", "ID_CHOICE13",
                                 "ID_CHOICE_COMPORT2BROADCASTTYPE", "ID_SPINCTRL4", "ID_CHOICE16" });
}

// ---------------------------------------------------------------------------
// Time tab

using GeneralTabsTimeTest = TabFixture<TimeTab>;

// Controls of the start and stop rules, enabled only when the mode is 2; the text and the spin
// button of each rule field are checked separately.
const char* const kRuleControls[] = {
    "ID_CHOICE2", "ID_CHOICE3", "ID_CHOICE4", "ID_CHOICE5", "ID_CHOICE6", "ID_CHOICE7",
    "ID_TEXT_DSTSTART_HOUR", "ID_SPINBUTTON_DSTSTARTHOUR", "ID_TEXT_DSTSTART_MINUTE",
    "ID_SPINBUTTON_DSTSTARTMINUTES", "ID_TEXT_DSTSTOP_HOUR", "ID_SPINBUTTON_DSTSTOPHOUR",
    "ID_TEXT_DSTSTOP_MINUTE", "ID_SPINBUTTON_DSTSTOPMINUTES",
};
// The local offset's controls, which stay enabled whatever the mode.
const char* const kOffsetControls[] = {
    "ID_TEXT_LOCALTIMEOFFSET_HOURS", "ID_SPINBUTTON_LOCALTIMEOFFSETHOURS",
    "ID_TEXT_LOCALTIMEOFFSET_MINUTES", "ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES",
};

// Mode 2, "Auto" in the comparison lines, enables the rules; 0, 1 and an unset mode disable them,
// unlike the System tab, where an out-of-lock mode without a selection enables the unlock delay.
TEST_F(GeneralTabsTimeTest, RuleControlsFollowTheMode)
{
    struct Case { int mode; bool rules; };
    const Case cases[] = { { 0, false }, { 1, false }, { 2, true }, { -1, false } };
    auto* mode = Get<wxChoice>("ID_CHOICE1");
    auto expectRules = [&](bool enabled, const std::string& what) {
        for (const char* name : kRuleControls)
            EXPECT_EQ(Get<wxWindow>(name)->IsEnabled(), enabled) << name << " " << what;
        for (const char* name : kOffsetControls)
            EXPECT_TRUE(Get<wxWindow>(name)->IsEnabled()) << name << " " << what;
    };
    for (const Case& c : cases)
    {
        m_device.ResetSettings();
        if (c.mode >= 0)
            m_device.SetDstMode(c.mode);
        m_tab->SetDialogValues();
        expectRules(c.rules, "loaded " + std::to_string(c.mode));
    }
    for (const Case& c : cases)
    {
        // An unset mode cannot be selected, so the second pass skips it.
        if (c.mode < 0)
            continue;
        Select(mode, c.mode);
        expectRules(c.rules, "selected " + std::to_string(c.mode));
    }
    // Without a mode the rules are disabled, but enabling all overrides that.
    m_device.ResetSettings();
    m_tab->SetDialogValues();
    m_tab->EnableControls(true);
    expectRules(true, "after EnableControls");
}

TEST_F(GeneralTabsTimeTest, TypedTextIsAcceptedOrRestoredOnFocusLoss)
{
    struct Case { const char* text; const char* field; int before; const char* shown; int value; };
    // Offset minutes take only 0, 15, 30 or 45, so "20" brings back 15; offset hours take -12 to
    // +12, always shown with a sign; DST hours take 0 to 23 padded with a space, accepting "07"
    // and a leading space but not a trailing one; DST minutes take 0 to 59 in two digits. Empty
    // text also brings back the earlier value.
    const Case cases[] = {
        { "30", "ID_TEXT_LOCALTIMEOFFSET_MINUTES", 15, "30", 30 },
        { "0", "ID_TEXT_LOCALTIMEOFFSET_MINUTES", 15, "00", 0 },
        { "20", "ID_TEXT_LOCALTIMEOFFSET_MINUTES", 15, "15", 15 },
        { "60", "ID_TEXT_LOCALTIMEOFFSET_MINUTES", 15, "15", 15 },
        { "-15", "ID_TEXT_LOCALTIMEOFFSET_MINUTES", 15, "15", 15 },
        { "", "ID_TEXT_LOCALTIMEOFFSET_MINUTES", 45, "45", 45 },
        { "5", "ID_TEXT_LOCALTIMEOFFSET_HOURS", 1, "+5", 5 },
        { "-5", "ID_TEXT_LOCALTIMEOFFSET_HOURS", 1, "-5", -5 },
        { "+12", "ID_TEXT_LOCALTIMEOFFSET_HOURS", 1, "+12", 12 },
        { "-12", "ID_TEXT_LOCALTIMEOFFSET_HOURS", 1, "-12", -12 },
        { "13", "ID_TEXT_LOCALTIMEOFFSET_HOURS", -3, "-3", -3 },
        { "abc", "ID_TEXT_LOCALTIMEOFFSET_HOURS", 0, "+0", 0 },
        { "", "ID_TEXT_LOCALTIMEOFFSET_HOURS", 2, "+2", 2 },
        { "7", "ID_TEXT_DSTSTART_HOUR", 3, " 7", 7 },
        { "07", "ID_TEXT_DSTSTART_HOUR", 3, " 7", 7 },
        { " 7", "ID_TEXT_DSTSTOP_HOUR", 3, " 7", 7 },
        { "24", "ID_TEXT_DSTSTOP_HOUR", 3, " 3", 3 },
        { "7 ", "ID_TEXT_DSTSTART_HOUR", 3, " 3", 3 },
        { "5", "ID_TEXT_DSTSTART_MINUTE", 40, "05", 5 },
        { "60", "ID_TEXT_DSTSTOP_MINUTE", 40, "40", 40 },
    };
    // Maps each text control's name to its TimeTab field index, so the case's TimeField can be
    // fetched.
    const std::pair<const char*, int> fields[] = {
        { "ID_TEXT_DSTSTART_HOUR", TimeTab::eFIELD_START_HOUR },
        { "ID_TEXT_DSTSTART_MINUTE", TimeTab::eFIELD_START_MINUTE },
        { "ID_TEXT_DSTSTOP_HOUR", TimeTab::eFIELD_STOP_HOUR },
        { "ID_TEXT_DSTSTOP_MINUTE", TimeTab::eFIELD_STOP_MINUTE },
        { "ID_TEXT_LOCALTIMEOFFSET_HOURS", TimeTab::eFIELD_OFFSET_HOURS },
        { "ID_TEXT_LOCALTIMEOFFSET_MINUTES", TimeTab::eFIELD_OFFSET_MINUTES },
    };
    for (const Case& c : cases)
    {
        TimeField* field = nullptr;
        for (const auto& f : fields)
            if (std::string(f.first) == c.field)
                field = m_tab->GetTimeField(f.second);
        // A name missing from the map leaves the field null, and the assertion stops the test
        // before it is used.
        ASSERT_NE(field, nullptr);
        field->SetValue(c.before);
        wxTextCtrl* text = Get<wxTextCtrl>(c.field);
        Type(text, c.text);
        LeaveText(text);
        EXPECT_EQ(text->GetValue(), c.shown) << c.field << " typed '" << c.text << "'";
        // Besides the text, the spin button's value must match: 30 after an accepted "30", and 15
        // after a refused "20".
        EXPECT_EQ(field->GetSpinButton()->GetValue(), c.value) << c.field << " typed '" << c.text << "'";
    }
}

TEST_F(GeneralTabsTimeTest, OffsetMinutesArrowsMoveInTheirDirection)
{
    struct Case { int from; bool up; int to; };
    // Offset minutes move along 0, 15, 30 and 45 and stop at both ends; an off-grid 20 goes to the
    // next grid value in the arrow's direction, 30 up or 15 down, rather than 20 plus or minus 15.
    const Case cases[] = {
        { 0, true, 15 }, { 15, true, 30 }, { 30, true, 45 }, { 45, true, 45 },
        { 45, false, 30 }, { 30, false, 15 }, { 15, false, 0 }, { 0, false, 0 },
        { 20, true, 30 }, { 20, false, 15 },
    };
    TimeField* field = m_tab->GetTimeField(TimeTab::eFIELD_OFFSET_MINUTES);
    for (const Case& c : cases)
    {
        field->SetValue(c.from);
        Arrow(field->GetSpinButton(), c.up);
        EXPECT_EQ(field->GetValue(), c.to) << c.from << (c.up ? " up" : " down");
        // After each step the text shows two digits, so 0 reads "00".
        EXPECT_EQ(field->GetTextCtrl()->GetValue(), wxString::Format("%02d", c.to));
    }
    // A run of steps, as a user would press them.
    field->SetValue(0);
    std::vector<int> seen;
    for (bool up : { true, true, true, true, false, false, false })
    {
        Arrow(field->GetSpinButton(), up);
        seen.push_back(field->GetValue());
    }
    // Starting from 0, four presses up reach 45 and hold there, then three presses down return to
    // 0.
    EXPECT_EQ(seen, (std::vector<int>{ 15, 30, 45, 45, 30, 15, 0 }));
}

TEST_F(GeneralTabsTimeTest, OtherArrowsShowTheValueInTheFieldsFormat)
{
    struct Case { int field; int from; bool up; const char* shown; };
    // Other fields step by one: DST hours pad with a space, minutes with a zero, offset hours
    // always carry a sign, including "+0", and 59 minutes or +12 hours stay put when stepped up.
    const Case cases[] = {
        { TimeTab::eFIELD_START_HOUR, 8, true, " 9" },
        { TimeTab::eFIELD_STOP_HOUR, 10, false, " 9" },
        { TimeTab::eFIELD_START_MINUTE, 9, false, "08" },
        { TimeTab::eFIELD_STOP_MINUTE, 59, true, "59" },
        { TimeTab::eFIELD_OFFSET_HOURS, 0, false, "-1" },
        { TimeTab::eFIELD_OFFSET_HOURS, -1, true, "+0" },
        { TimeTab::eFIELD_OFFSET_HOURS, 12, true, "+12" },
    };
    for (const Case& c : cases)
    {
        TimeField* field = m_tab->GetTimeField(c.field);
        field->SetValue(c.from);
        Arrow(field->GetSpinButton(), c.up);
        EXPECT_EQ(field->GetTextCtrl()->GetValue(), c.shown) << c.field << " from " << c.from;
    }
}

TEST_F(GeneralTabsTimeTest, TypedValueReachesTheModelWithoutFocusLoss)
{
    // Mode 2 is loaded so the rule fields are enabled; the rest of the model was never received.
    // Nothing is left, so the change events alone must carry the typed values.
    m_device.SetDstMode(2);
    m_tab->SetDialogValues();
    Type(Get<wxTextCtrl>("ID_TEXT_DSTSTART_HOUR"), "4");
    Type(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_HOURS"), "-3");
    Type(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_MINUTES"), "30");
    Type(Get<wxTextCtrl>("ID_TEXT_DSTSTOP_MINUTE"), "77");   // refused: still no value

    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    // Program side first, model side second; no stop rule line appears.
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                // The typed hour gave the rule's unset choices their first
                                // items; the model's rules and offset were never received.
                                "Daylight Saving Time Start\t04:00 First Sun Jan\t",
                                "Local Time Offset\t-3:30\t",
                            }));
    // Storing writes the typed start hour and offset; rule 1's minute reads 0 while its field
    // stays empty, because "77" was refused.
    m_tab->GetDialogValues();
    EXPECT_EQ(m_device.GetDstHour(0), 4);
    EXPECT_EQ(m_device.GetDstMinute(1), 0);
    EXPECT_EQ(m_device.GetLocalOffsetHours(), -3);
    EXPECT_EQ(m_device.GetLocalOffsetMinutes(), 30);
    // The typed "4" now shows in the hour field's format, " 4", while the comparison line wrote
    // the same hour as "04".
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_DSTSTART_HOUR")->GetValue(), " 4");
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_DSTSTOP_MINUTE")->GetValue(), "");
}

TEST_F(GeneralTabsTimeTest, OffsetNeverReceivedShowsWholeAndStaysUnset)
{
    m_tab->SetDialogValues();   // offset -999 / -999
    // The unset marker -999 shows in full in both offset fields.
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_HOURS")->GetValue(), "-999");
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_MINUTES")->GetValue(), "-999");
    // Passing through the field without typing changes nothing.
    LeaveText(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_HOURS"));
    // Leaving the field without typing keeps "-999"; the marker is not replaced by a restored or
    // range-limited value.
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_HOURS")->GetValue(), "-999");

    wxArrayString lines;
    m_tab->CompareControlValues(lines);
    EXPECT_TRUE(lines.empty()) << lines.size();
    // Storing writes both markers back unchanged.
    m_tab->GetDialogValues();
    EXPECT_EQ(m_device.GetLocalOffsetHours(), -999);
    EXPECT_EQ(m_device.GetLocalOffsetMinutes(), -999);

    // An arrow step gives the hours a value, counted from no offset, and
    // with them the minutes their first value: one command carries both.
    Arrow(Get<wxSpinButton>("ID_SPINBUTTON_LOCALTIMEOFFSETHOURS"), true);
    // Counting from no offset, one step up shows "+1", and in the same step the minutes change
    // from "-999" to "00".
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_HOURS")->GetValue(), "+1");
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_MINUTES")->GetValue(), "00");
    m_tab->GetDialogValues();
    EXPECT_EQ(m_device.GetLocalOffsetHours(), 1);
    EXPECT_EQ(m_device.GetLocalOffsetMinutes(), 0);
}

TEST_F(GeneralTabsTimeTest, TypingIsLimitedButProgramTextsShowWhole)
{
    auto* hours = Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_HOURS");
    auto* minutes = Get<wxTextCtrl>("ID_TEXT_DSTSTART_MINUTE");
    // Before a device model is bound the fields show the program's "Text".
    TimeTab* fresh = new TimeTab(m_frame);
    EXPECT_EQ(Find<wxTextCtrl>(fresh, "ID_TEXT_DSTSTART_MINUTE")->GetValue(), "Text");
    fresh->Destroy();

    Type(minutes, "");
    // Appended text is cut to the field's length: two characters for minutes, so "123" keeps "12",
    // and three for offset hours, so "-1234" keeps "-12".
    minutes->AppendText("123");
    EXPECT_EQ(minutes->GetValue(), "12");
    Type(hours, "");
    hours->AppendText("-1234");
    EXPECT_EQ(hours->GetValue(), "-12");
    // A value set by the program is not bound by that length, so the marker -999 shows all four
    // characters.
    m_tab->GetTimeField(TimeTab::eFIELD_OFFSET_MINUTES)->SetValue(-999);
    EXPECT_EQ(Get<wxTextCtrl>("ID_TEXT_LOCALTIMEOFFSET_MINUTES")->GetValue(), "-999");
}

TEST_F(GeneralTabsTimeTest, CompareLines)
{
    // Fills one rule's hour, minute, week, weekday and month; rule 0 is the start and rule 1 the
    // stop.
    auto setRule = [this](int rule, int hour, int minute, int week, int day, int month) {
        m_device.SetDstHour(rule, hour);
        m_device.SetDstMinute(rule, minute);
        m_device.SetDstWeek(rule, week);
        m_device.SetDstDayOfWeek(rule, day);
        m_device.SetDstMonth(rule, month);
    };
    m_device.SetDstMode(0);
    // The start at 2:00 with week 1, weekday 0 and month 2 reads "Second Sun Mar"; the stop with
    // week 3 and month 9 reads "Last Sun Oct".
    setRule(0, 2, 0, 1, 0, 2);
    setRule(1, 2, 0, 3, 0, 9);
    m_device.SetLocalOffsetHours(1);
    m_device.SetLocalOffsetMinutes(30);
    m_tab->SetDialogValues();
    wxArrayString none;
    m_tab->CompareControlValues(none);
    EXPECT_TRUE(none.empty());

    // The clock differs in each comparison; the rule lines come whatever the mode.
    m_device.SetDstMode(2);
    // Only the start hour changes, from 2 to 3, so the start line differs by its hour alone; the
    // stop week goes from 3 to 0, "Last" to "First".
    setRule(0, 3, 0, 1, 0, 2);
    m_device.SetDstWeek(1, 0);
    m_device.SetLocalOffsetHours(-5);
    m_device.SetLocalOffsetMinutes(0);
    wxArrayString lines;
    // The model changed after loading, so the controls still hold Off, +1:30 and the first rules;
    // the four lines follow the layout order with the program's values before the model's.
    m_tab->CompareControlValues(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                "Daylight Saving Time Mode\tOff\tAuto",
                                "Daylight Saving Time Start\t02:00 Second Sun Mar\t03:00 Second Sun Mar",
                                "Daylight Saving Time Stop\t02:00 Last Sun Oct\t02:00 First Sun Oct",
                                "Local Time Offset\t+1:30\t-5:00",
                            }));

    // A stop rule never read has no value on the clock's side, as a field
    // without value has none on the program's.
    m_device.ResetSettings();
    // The array is cleared before reuse, so the count covers only this comparison; after
    // ResetSettings all four lines remain and the stop line's model side is empty.
    lines.clear();
    m_tab->CompareControlValues(lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Daylight Saving Time Stop\t02:00 Last Sun Oct\t");
}

TEST_F(GeneralTabsTimeTest, ResetShowsZeroInEachFormat)
{
    m_device.SetDstMode(2);
    m_tab->SetDialogValues();
    // A reset gives every field 0 in its own format and every choice its first item.
    m_tab->ResetControls();
    const std::pair<const char*, const char*> texts[] = {
        { "ID_TEXT_DSTSTART_HOUR", " 0" }, { "ID_TEXT_DSTSTART_MINUTE", "00" },
        { "ID_TEXT_DSTSTOP_HOUR", " 0" }, { "ID_TEXT_DSTSTOP_MINUTE", "00" },
        { "ID_TEXT_LOCALTIMEOFFSET_HOURS", "+0" }, { "ID_TEXT_LOCALTIMEOFFSET_MINUTES", "00" },
    };
    for (const auto& t : texts)
        EXPECT_EQ(Get<wxTextCtrl>(t.first)->GetValue(), t.second) << t.first;
    const std::pair<const char*, const char*> choices[] = {
        { "ID_CHOICE1", "Off" }, { "ID_CHOICE2", "First" }, { "ID_CHOICE3", "Sun" },
        { "ID_CHOICE4", "Jan" }, { "ID_CHOICE7", "Jan" },
    };
    for (const auto& c : choices)
        EXPECT_EQ(Get<wxChoice>(c.first)->GetStringSelection(), c.second) << c.first;
    // The mode rule is not applied by a reset.
    EXPECT_TRUE(Get<wxChoice>("ID_CHOICE2")->IsEnabled());
}

TEST_F(GeneralTabsTimeTest, TimeFieldsHoldTheirTextAndWholeSpinButton)
{
    // For each time field: the spin button starts at the pixel after the text, since GetRight is x
    // + width - 1; it gets at least its best size; both fit inside the field's panel; and the text
    // is wide enough for "-12", the widest typed offset hour.
    for (int i = 0; i < TimeTab::eFIELD_COUNT; ++i)
    {
        TimeField* field = m_tab->GetTimeField(i);
        const wxRect text = field->GetTextCtrl()->GetRect();
        const wxRect spin = field->GetSpinButton()->GetRect();
        const wxSize panel = field->GetSize();
        EXPECT_EQ(spin.x, text.GetRight() + 1) << i;
        EXPECT_GE(spin.width, field->GetSpinButton()->GetBestSize().x) << i;
        EXPECT_GE(spin.height, field->GetSpinButton()->GetBestSize().y) << i;
        EXPECT_LE(spin.GetRight() + 1, panel.x) << i;
        EXPECT_LE(std::max(spin.GetBottom(), text.GetBottom()) + 1, panel.y) << i;
        EXPECT_GE(text.width, field->GetTextCtrl()->GetTextExtent("-12").x) << i;
    }
}

TEST_F(GeneralTabsTimeTest, KeyboardOrder)
{
    // Each time field's text and spin button sit inside its own panel, so the order is checked by
    // panel names among the tab's children.
    ExpectKeyboardOrder(m_tab, { "ID_CHOICE1", "ID_PANEL2", "ID_PANEL3", "ID_CHOICE2", "ID_CHOICE3",
                                 "ID_CHOICE4", "ID_PANEL4", "ID_PANEL5", "ID_CHOICE5", "ID_CHOICE6",
                                 "ID_CHOICE7", "ID_PANEL6", "ID_PANEL1" });
}

// ---------------------------------------------------------------------------
// Version tab

using GeneralTabsVersionTest = TabFixture<VersionTab>;

TEST_F(GeneralTabsVersionTest, ShowsTheVersionOrThePlaceholder)
{
    // Bound but not yet loaded, the version text starts disabled.
    auto* text = Get<wxStaticText>("ID_STATICTEXT1");
    EXPECT_FALSE(text->IsEnabled());
    struct Case { const char* version; const char* shown; };
    // An empty version shows the dashes placeholder; other versions show unchanged, including an
    // ampersand, which must not be taken as a mnemonic marker.
    const Case cases[] = {
        { "", "------------" },
        { "14 Aug 2013", "14 Aug 2013" },
        { "R&D 2", "R&D 2" },
    };
    for (const Case& c : cases)
    {
        // Each round disables the page first, so the enabling must come from SetDialogValues.
        m_tab->EnableControls(false);
        m_device.SetFirmwareVersion(c.version);
        m_tab->SetDialogValues();
        EXPECT_EQ(text->GetLabelText(), c.shown);
        EXPECT_TRUE(text->IsEnabled());
        // The text must be centred in the tab's width to within one pixel, whatever its length.
        const int middle = m_tab->GetClientSize().x / 2;
        EXPECT_NEAR(text->GetRect().x + text->GetRect().width / 2, middle, 1) << c.version;
        // The model's version is overwritten first, so GetDialogValues must write back exactly
        // what the page shows; an empty version comes back as the placeholder.
        m_device.SetFirmwareVersion("x");
        m_tab->GetDialogValues();
        EXPECT_EQ(m_device.GetFirmwareVersion(), c.shown);
    }
    // A reset shows the placeholder, keeps the enabled state and is stored back as it is.
    m_tab->EnableControls(false);
    m_tab->ResetControls();
    EXPECT_FALSE(text->IsEnabled());
    m_tab->GetDialogValues();
    EXPECT_EQ(m_device.GetFirmwareVersion(), "------------");
}

// Bound to no device, the text starts enabled, and SetDialogValues leaves the placeholder in
// place.
TEST(GeneralTabsVersionUnbound, NullDeviceLeavesThePageAsItIs)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tab");
    VersionTab* tab = new VersionTab(frame);
    tab->SetDeviceInterface(nullptr);
    auto* text = Find<wxStaticText>(tab, "ID_STATICTEXT1");
    EXPECT_TRUE(text->IsEnabled());
    tab->SetDialogValues();
    EXPECT_EQ(text->GetLabelText(), "------------");
    frame->Destroy();
}
}  // namespace
