/*
 * Builds and drives the panel that edits one output channel's programmable pulse: mode, type,
 * polarity, time reference, pulse width and delay, and an alarm time mark, plus frequency and IRIG
 * mode and time reference on channel B. The constructor lays out and wires the controls.
 * SetOutputChannel has to come before SetDeviceInterface, which fills the choices from the device,
 * sizes the fields and resets them. SetDialogValues copies the model into the controls,
 * GetDialogValues writes them back and CompareControlValues lists what differs; all three return
 * at once until a device and a channel are set. Each time's controls are grouped, so a missing
 * value blanks all of them.
 */
#include "ProgrammablePulseTab.h"

#include <wx/choice.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "IRIGTab.h"
#include "TimeField.h"
#include "SettingSpinCtrl.h"
#include "ChoiceSizing.h"
#include "VerifyLine.h"

// Each ID comes from wxNewId during static initialisation, so the numbers can differ between runs.
// They serve only as keys shared by the control constructors and the Connect calls below.
const long ProgrammablePulseTab::ID_STATICTEXT1 = wxNewId();
const long ProgrammablePulseTab::ID_CHOICE1 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT2 = wxNewId();
const long ProgrammablePulseTab::ID_CHOICE2 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT3 = wxNewId();
const long ProgrammablePulseTab::ID_CHOICE3 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT4 = wxNewId();
const long ProgrammablePulseTab::ID_CHOICE4 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT28 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL7 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT29 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT30 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT32 = wxNewId();
const long ProgrammablePulseTab::ID_IRIGMODE_SELECT = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT31 = wxNewId();
const long ProgrammablePulseTab::ID_IRIGTIMEMODE_SELECT = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT9 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT10 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT18 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT11 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL1 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL3 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT12 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL2 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL_PULSEDELAY_HOURS = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT13 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT6 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT14 = wxNewId();
const long ProgrammablePulseTab::ID_PANEL2 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_PULSEWIDTH_MINUTES = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_PULSEWIDTH_MINUTES = wxNewId();
const long ProgrammablePulseTab::ID_PANEL4 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_PULSEDELAY_MINUTES = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_PULSEDELAY_MINUTES = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT15 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT7 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT16 = wxNewId();
const long ProgrammablePulseTab::ID_PANEL1 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_PULSEWIDTH_SECONDS = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_PULSEWIDTH_SECONDS = wxNewId();
const long ProgrammablePulseTab::ID_PANEL5 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_PULSEDELAY_SECONDS = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_PULSEDELAY_SECONDS = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT8 = wxNewId();
const long ProgrammablePulseTab::ID_PANEL3 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_PULSEWIDTH_HUNDREDTHS = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_PULSEWIDTH_HUNDREDTHS = wxNewId();
const long ProgrammablePulseTab::ID_PANEL6 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_PULSEDELAY_HUNDREDTHS = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_PULSEDELAY_HUNDREDTHS = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT17 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT5 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT19 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL5 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT20 = wxNewId();
const long ProgrammablePulseTab::ID_SPINCTRL6 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT21 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT22 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT23 = wxNewId();
const long ProgrammablePulseTab::ID_PANEL7 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_ALARMTIME_MINUTES = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_ALARMTIME_MINUTES = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT24 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT25 = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT26 = wxNewId();
const long ProgrammablePulseTab::ID_PANEL8 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_ALARMTIME_SECONDS = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_ALARMTIME_SECONDS = wxNewId();
const long ProgrammablePulseTab::ID_STATICTEXT27 = wxNewId();
const long ProgrammablePulseTab::ID_PANEL9 = wxNewId();
const long ProgrammablePulseTab::ID_TEXT_ALARMTIME_HUNDREDTHS = wxNewId();
const long ProgrammablePulseTab::ID_SPINBUTTON_ALARMTIME_HUNDREDTHS = wxNewId();

// The table holds no entries; every handler of this panel is attached with Connect at the end of
// the constructor.
wxBEGIN_EVENT_TABLE(ProgrammablePulseTab, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
// kFieldBorder is the pixel border around fields and both boxes. kFirstRowFlags leaves out the top
// side, so a first-row field sits right under its heading.
const int kFieldBorder = 5;
const int kFirstRowFlags = wxLEFT | wxRIGHT | wxBOTTOM;

// Both heading fonts are 8 point and normal weight; the IRIG headings differ only in asking for
// the Swiss family and the face name Sans.
wxFont HeadingFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

wxFont IrigHeadingFont()
{
    return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Sans"));
}

// Pointer to a const MyDevice member that turns a channel and an item index into display text, so
// one helper serves the mode, type, polarity, time-reference and IRIG lists.
typedef wxString (MyDevice::*ChoiceTextGetter)(int, int) const;

// A choice without a selection shows as an empty text; -1 would give the
// stored setting's text instead.
wxString ChoiceText(const MyDevice* device, ChoiceTextGetter getter, int channel, int value)
{
    return value < 0 ? wxString() : (device->*getter)(channel, value);
}

// Formats a time as days:hours:minutes:seconds.hundredths, with every part except days padded to
// two digits; for example, 1, 2, 3, 4, 5 gives 1:02:03:04.05. Both sides of a comparison use it,
// so equal times give equal text.
wxString PulseTimeText(int days, int hours, int minutes, int seconds, int hundredths)
{
    return wxString::Format(wxT("%d:%02d:%02d:%02d.%02d"), days, hours, minutes, seconds, hundredths);
}
} // namespace

// Every argument except parent is ignored: Create always uses wxID_ANY, the default position and
// size, tab traversal and the name wxID_ANY. It has to run before any child is made, because every
// child below is parented to this panel.
ProgrammablePulseTab::ProgrammablePulseTab(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long,
                                           const wxString&)
    : m_pIRIGTab(nullptr), m_pDevice(nullptr), m_eOutputChannel(eOUTPUTCHANNEL_UNDEFINED)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("wxID_ANY"));

    // Plain static text with default size and no style; heading below is the same label with
    // HeadingFont applied.
    auto label = [this](long id, const wxString& text, const wxString& name) {
        return new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
    };
    auto heading = [&](long id, const wxString& text, const wxString& name) {
        wxStaticText* l = label(id, text, name);
        l->SetFont(HeadingFont());
        return l;
    };
    // Choices start with no items; SetDeviceInterface fills them once a device and a channel are
    // known.
    auto choice = [this](long id, const wxString& name) {
        return new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, name);
    };
    // Spin control with the range minimum to maximum. Its initial number is formatted once and
    // used both as the construction text and in a SetValue afterwards, so the frequency spin
    // starts at 1 and every other spin at 0.
    auto spin = [this](long id, int minimum, int maximum, int initial, const wxString& name) {
        const wxString text = wxString::Format(wxT("%d"), initial);
        SettingSpinCtrl* s =
            new SettingSpinCtrl(this, id, text, wxDefaultPosition, wxDefaultSize, 0, minimum, maximum, initial, name);
        s->SetValue(text);
        return s;
    };
    // Every time field gets the range 0 to maximum and the format %02d, so 7 would show as 07; the
    // last two arguments are the same for all nine fields.
    auto field = [this](long panelId, const wxString& panelName, long textId, const wxString& textName, long spinId,
                        const wxString& spinName, int maximum) {
        return new TimeField(this, panelId, panelName, textId, textName, spinId, spinName, 0, maximum, wxT("%02d"), 0,
                             2);
    };
    // Vertical sizer whose first item is a heading, centred with no border unless told otherwise.
    // Callers append fields below it, which InsertRowSpacer relies on when it inserts before the
    // last item.
    auto column = [](wxWindow* head, int headFlags = wxALIGN_CENTER_HORIZONTAL, int headBorder = 0) {
        wxBoxSizer* c = new wxBoxSizer(wxVERTICAL);
        c->Add(head, 0, headFlags, headBorder);
        return c;
    };
    // The width row has no top border and the delay row has a border on all sides, so with
    // kFieldBorder at 5 the two rows sit 10 pixels apart.
    const int widthRow = wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM;
    const int delayRow = wxALIGN_CENTER_HORIZONTAL | wxALL;

    // Vertical stack of the pulse box over the alarm box.
    m_pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* pulseBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Programmable Pulse Settings"));

    // First row: mode, then the pulse, frequency and IRIG groups.
    wxBoxSizer* firstRow = new wxBoxSizer(wxHORIZONTAL);
    // Every column starts with a heading, some with empty text, so each column has the same shape:
    // a heading, then its field or fields.
    wxBoxSizer* modeColumn = column(heading(ID_STATICTEXT1, _("Mode"), wxT("ID_STATICTEXT1")));
    m_pModeChoice = choice(ID_CHOICE1, wxT("ID_CHOICE1"));
    modeColumn->Add(m_pModeChoice, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    firstRow->Add(modeColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    // The pulse, frequency and IRIG groups are separate sizers kept in members, so a whole group
    // can be shown or hidden with ShowItems, as SetDeviceInterface does.
    m_pPulseGroupSizer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* typeColumn = column(heading(ID_STATICTEXT2, _("Type"), wxT("ID_STATICTEXT2")));
    m_pTypeChoice = choice(ID_CHOICE2, wxT("ID_CHOICE2"));
    typeColumn->Add(m_pTypeChoice, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    m_pPulseGroupSizer->Add(typeColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* polarityColumn = column(heading(ID_STATICTEXT3, _("Polarity"), wxT("ID_STATICTEXT3")));
    m_pPolarityChoice = choice(ID_CHOICE3, wxT("ID_CHOICE3"));
    polarityColumn->Add(m_pPolarityChoice, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    m_pPulseGroupSizer->Add(polarityColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* timeReferenceColumn = column(heading(ID_STATICTEXT4, _("Time Reference"), wxT("ID_STATICTEXT4")));
    m_pTimeReferenceChoice = choice(ID_CHOICE4, wxT("ID_CHOICE4"));
    timeReferenceColumn->Add(m_pTimeReferenceChoice, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    m_pPulseGroupSizer->Add(timeReferenceColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    firstRow->Add(m_pPulseGroupSizer, 0, wxALIGN_CENTER_VERTICAL, 0);

    m_pFrequencyGroupSizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* frequencyHeading = heading(ID_STATICTEXT28, _("Frequency"), wxT("ID_STATICTEXT28"));
    wxBoxSizer* frequencyColumn = column(frequencyHeading);
    // Range 1 to 100, starting at 1, which is also the value ResetControls puts back on channel B.
    m_pFrequencySpin = spin(ID_SPINCTRL7, 1, 100, 1, wxT("ID_SPINCTRL7"));
    frequencyColumn->Add(m_pFrequencySpin, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    m_pFrequencyGroupSizer->Add(frequencyColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    // The unit column carries an empty heading so the Hz label falls level with the spin under the
    // Frequency heading.
    wxStaticText* unitHeading = heading(ID_STATICTEXT29, wxEmptyString, wxT("ID_STATICTEXT29"));
    wxBoxSizer* unitColumn = column(unitHeading);
    unitColumn->Add(label(ID_STATICTEXT30, _("Hz"), wxT("ID_STATICTEXT30")), 0, wxALIGN_LEFT | wxRIGHT | wxBOTTOM,
                    kFieldBorder);
    m_pFrequencyGroupSizer->Add(unitColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    firstRow->Add(m_pFrequencyGroupSizer, 0, wxALIGN_CENTER_VERTICAL, 0);

    m_pIrigGroupSizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* irigModeHeading = label(ID_STATICTEXT32, _("IEEE P1344 Mode"), wxT("ID_STATICTEXT32"));
    irigModeHeading->SetFont(IrigHeadingFont());
    wxBoxSizer* irigModeColumn = column(irigModeHeading);
    m_pIrigModeChoice = choice(ID_IRIGMODE_SELECT, wxT("ID_IRIGMODE_SELECT"));
    irigModeColumn->Add(m_pIrigModeChoice, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    // The mode column's right border and the time column's left border put 10 pixels between the
    // two IRIG choices.
    m_pIrigGroupSizer->Add(irigModeColumn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kFieldBorder);
    wxStaticText* irigTimeHeading = label(ID_STATICTEXT31, _("Time Reference"), wxT("ID_STATICTEXT31"));
    irigTimeHeading->SetFont(IrigHeadingFont());
    wxBoxSizer* irigTimeColumn = column(irigTimeHeading);
    m_pIrigTimeReferenceChoice = choice(ID_IRIGTIMEMODE_SELECT, wxT("ID_IRIGTIMEMODE_SELECT"));
    irigTimeColumn->Add(m_pIrigTimeReferenceChoice, 0, wxALIGN_CENTER_HORIZONTAL | kFirstRowFlags, kFieldBorder);
    m_pIrigGroupSizer->Add(irigTimeColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kFieldBorder);
    firstRow->Add(m_pIrigGroupSizer, 0, wxALIGN_CENTER_VERTICAL, 0);
    pulseBox->Add(firstRow, 0, wxALIGN_LEFT, 0);

    // Second row: the width row over the delay row.
    wxBoxSizer* secondRow = new wxBoxSizer(wxHORIZONTAL);
    // An empty heading, then one label per row. The delay label is kept in a member because
    // SetDeviceInterface measures it with both of its texts and InsertRowSpacer uses its height.
    m_pRowLabelColumn = column(heading(ID_STATICTEXT9, wxEmptyString, wxT("ID_STATICTEXT9")));
    m_pRowLabelColumn->Add(label(ID_STATICTEXT10, _("Pulse Width:"), wxT("ID_STATICTEXT10")), 0, widthRow,
                           kFieldBorder);
    m_pPulseDelayLabel = label(ID_STATICTEXT18, _("Pulse Delay:"), wxT("ID_STATICTEXT18"));
    m_pRowLabelColumn->Add(m_pPulseDelayLabel, 0, delayRow, kFieldBorder);
    secondRow->Add(m_pRowLabelColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    wxBoxSizer* daysColumn = column(heading(ID_STATICTEXT11, _("Days"), wxT("ID_STATICTEXT11")));
    // Width and delay days both start with the range 0 to 1, the same range SetDeviceInterface
    // later sizes them for.
    m_pWidthDaysSpin = spin(ID_SPINCTRL1, 0, 1, 0, wxT("ID_SPINCTRL1"));
    daysColumn->Add(m_pWidthDaysSpin, 0, widthRow, kFieldBorder);
    m_pDelayDaysSpin = spin(ID_SPINCTRL3, 0, 1, 0, wxT("ID_SPINCTRL3"));
    daysColumn->Add(m_pDelayDaysSpin, 0, delayRow, kFieldBorder);
    secondRow->Add(daysColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    wxBoxSizer* hoursColumn = column(heading(ID_STATICTEXT12, _("Hours"), wxT("ID_STATICTEXT12")));
    m_pWidthHoursSpin = spin(ID_SPINCTRL2, 0, 23, 0, wxT("ID_SPINCTRL2"));
    hoursColumn->Add(m_pWidthHoursSpin, 0, widthRow, kFieldBorder);
    m_pDelayHoursSpin = spin(ID_SPINCTRL_PULSEDELAY_HOURS, 0, 23, 0, wxT("ID_SPINCTRL_PULSEDELAY_HOURS"));
    hoursColumn->Add(m_pDelayHoursSpin, 0, delayRow, kFieldBorder);
    secondRow->Add(hoursColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    // Two colons, one per row: the first has only a bottom border and the second has top and
    // bottom, matching the spacing of the width and delay rows. The column is a member so a spacer
    // can be placed between the colons.
    m_pFirstColonColumn = column(heading(ID_STATICTEXT13, wxEmptyString, wxT("ID_STATICTEXT13")));
    m_pFirstColonColumn->Add(label(ID_STATICTEXT6, _(":"), wxT("ID_STATICTEXT6")), 0,
                             wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, kFieldBorder);
    m_pFirstColonColumn->Add(label(wxID_ANY, _(":"), wxT("wxID_ANY")), 0,
                             wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, kFieldBorder);
    secondRow->Add(m_pFirstColonColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    wxBoxSizer* minutesColumn = column(heading(ID_STATICTEXT14, _("Minutes"), wxT("ID_STATICTEXT14")));
    // Minutes and seconds fields run from 0 to 59 and hundredths from 0 to 99; SizeTimeField sets
    // these ranges again.
    m_pWidthMinutes = field(ID_PANEL2, wxT("ID_PANEL2"), ID_TEXT_PULSEWIDTH_MINUTES, wxT("ID_TEXT_PULSEWIDTH_MINUTES"),
                            ID_SPINBUTTON_PULSEWIDTH_MINUTES, wxT("ID_SPINBUTTON_PULSEWIDTH_MINUTES"), 59);
    minutesColumn->Add(m_pWidthMinutes, 0, widthRow, kFieldBorder);
    m_pDelayMinutes = field(ID_PANEL4, wxT("ID_PANEL4"), ID_TEXT_PULSEDELAY_MINUTES, wxT("ID_TEXT_PULSEDELAY_MINUTES"),
                            ID_SPINBUTTON_PULSEDELAY_MINUTES, wxT("ID_SPINBUTTON_PULSEDELAY_MINUTES"), 59);
    minutesColumn->Add(m_pDelayMinutes, 0, delayRow, kFieldBorder);
    secondRow->Add(minutesColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    m_pSecondColonColumn = column(heading(ID_STATICTEXT15, wxEmptyString, wxT("ID_STATICTEXT15")));
    m_pSecondColonColumn->Add(label(ID_STATICTEXT7, _(":"), wxT("ID_STATICTEXT7")), 0,
                              wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, kFieldBorder);
    m_pSecondColonColumn->Add(label(wxID_ANY, _(":"), wxT("wxID_ANY")), 0,
                              wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, kFieldBorder);
    secondRow->Add(m_pSecondColonColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    wxBoxSizer* secondsColumn = column(heading(ID_STATICTEXT16, _("Seconds"), wxT("ID_STATICTEXT16")));
    // Whole seconds, the decimal point and hundredths share one Seconds heading: the seconds group
    // puts three columns side by side, and only the outer column has a heading.
    wxBoxSizer* secondsGroup = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* wholeSecondsColumn = new wxBoxSizer(wxVERTICAL);
    m_pWidthSeconds = field(ID_PANEL1, wxT("ID_PANEL1"), ID_TEXT_PULSEWIDTH_SECONDS, wxT("ID_TEXT_PULSEWIDTH_SECONDS"),
                            ID_SPINBUTTON_PULSEWIDTH_SECONDS, wxT("ID_SPINBUTTON_PULSEWIDTH_SECONDS"), 59);
    wholeSecondsColumn->Add(m_pWidthSeconds, 0, widthRow, kFieldBorder);
    m_pDelaySeconds = field(ID_PANEL5, wxT("ID_PANEL5"), ID_TEXT_PULSEDELAY_SECONDS, wxT("ID_TEXT_PULSEDELAY_SECONDS"),
                            ID_SPINBUTTON_PULSEDELAY_SECONDS, wxT("ID_SPINBUTTON_PULSEDELAY_SECONDS"), 59);
    wholeSecondsColumn->Add(m_pDelaySeconds, 0, delayRow, kFieldBorder);
    secondsGroup->Add(wholeSecondsColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    // The point column has no heading, so it holds just the two dots, and InsertRowSpacer puts its
    // spacer at index 1, between them.
    m_pPointColumn = new wxBoxSizer(wxVERTICAL);
    m_pPointColumn->Add(label(ID_STATICTEXT8, _("."), wxT("ID_STATICTEXT8")), 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM,
                        kFieldBorder);
    m_pPointColumn->Add(label(wxID_ANY, _("."), wxT("wxID_ANY")), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM,
                        kFieldBorder);
    secondsGroup->Add(m_pPointColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* hundredthsColumn = new wxBoxSizer(wxVERTICAL);
    m_pWidthHundredths =
        field(ID_PANEL3, wxT("ID_PANEL3"), ID_TEXT_PULSEWIDTH_HUNDREDTHS, wxT("ID_TEXT_PULSEWIDTH_HUNDREDTHS"),
              ID_SPINBUTTON_PULSEWIDTH_HUNDREDTHS, wxT("ID_SPINBUTTON_PULSEWIDTH_HUNDREDTHS"), 99);
    hundredthsColumn->Add(m_pWidthHundredths, 0, widthRow, kFieldBorder);
    m_pDelayHundredths =
        field(ID_PANEL6, wxT("ID_PANEL6"), ID_TEXT_PULSEDELAY_HUNDREDTHS, wxT("ID_TEXT_PULSEDELAY_HUNDREDTHS"),
              ID_SPINBUTTON_PULSEDELAY_HUNDREDTHS, wxT("ID_SPINBUTTON_PULSEDELAY_HUNDREDTHS"), 99);
    hundredthsColumn->Add(m_pDelayHundredths, 0, delayRow, kFieldBorder);
    secondsGroup->Add(hundredthsColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    secondsColumn->Add(secondsGroup, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    secondRow->Add(secondsColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    pulseBox->Add(secondRow, 0, wxALIGN_LEFT, 0);
    // The pulse box spans the panel's width with a 5-pixel border on every side; the alarm box is
    // added the same way.
    m_pTopSizer->Add(pulseBox, 0, wxALL | wxEXPAND, kFieldBorder);

    // The alarm time mark.
    const int alarmFlags = wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM;
    // The alarm time has only one row, so its colon column holds a single colon, and its seconds,
    // point and hundredths lie in one horizontal row instead of in columns.
    wxStaticBoxSizer* alarmBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Alarm Time Mark"));
    // This column's empty heading gets top, left and right borders, unlike the other headings,
    // which take none.
    wxBoxSizer* alarmLabelColumn = column(heading(ID_STATICTEXT17, wxEmptyString, wxT("ID_STATICTEXT17")),
                                          wxALIGN_CENTER_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, kFieldBorder);
    alarmLabelColumn->Add(label(ID_STATICTEXT5, _("Time:"), wxT("ID_STATICTEXT5")), 0, alarmFlags, kFieldBorder);
    alarmBox->Add(alarmLabelColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* alarmDaysColumn = column(heading(ID_STATICTEXT19, _("Days"), wxT("ID_STATICTEXT19")));
    // Day of the year: SetDeviceInterface sizes this spin for 1 to 366, and ResetControls gives it
    // 1.
    m_pAlarmDaySpin = spin(ID_SPINCTRL5, 0, 1, 0, wxT("ID_SPINCTRL5"));
    alarmDaysColumn->Add(m_pAlarmDaySpin, 0, alarmFlags, kFieldBorder);
    alarmBox->Add(alarmDaysColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* alarmHoursColumn = column(heading(ID_STATICTEXT20, _("Hours"), wxT("ID_STATICTEXT20")));
    m_pAlarmHoursSpin = spin(ID_SPINCTRL6, 0, 23, 0, wxT("ID_SPINCTRL6"));
    alarmHoursColumn->Add(m_pAlarmHoursSpin, 0, alarmFlags, kFieldBorder);
    alarmBox->Add(alarmHoursColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* alarmColonColumn = column(heading(ID_STATICTEXT21, wxEmptyString, wxT("ID_STATICTEXT21")));
    alarmColonColumn->Add(label(ID_STATICTEXT22, _(":"), wxT("ID_STATICTEXT22")), 0,
                          wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, kFieldBorder);
    alarmBox->Add(alarmColonColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* alarmMinutesColumn = column(heading(ID_STATICTEXT23, _("Minutes"), wxT("ID_STATICTEXT23")));
    m_pAlarmMinutes = field(ID_PANEL7, wxT("ID_PANEL7"), ID_TEXT_ALARMTIME_MINUTES, wxT("ID_TEXT_ALARMTIME_MINUTES"),
                            ID_SPINBUTTON_ALARMTIME_MINUTES, wxT("ID_SPINBUTTON_ALARMTIME_MINUTES"), 59);
    alarmMinutesColumn->Add(m_pAlarmMinutes, 0, alarmFlags, kFieldBorder);
    alarmBox->Add(alarmMinutesColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* alarmSecondColonColumn = column(heading(ID_STATICTEXT24, wxEmptyString, wxT("ID_STATICTEXT24")));
    alarmSecondColonColumn->Add(label(ID_STATICTEXT25, _(":"), wxT("ID_STATICTEXT25")), 0,
                                wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, kFieldBorder);
    alarmBox->Add(alarmSecondColonColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* alarmSecondsColumn = column(heading(ID_STATICTEXT26, _("Seconds"), wxT("ID_STATICTEXT26")));
    wxBoxSizer* alarmSecondsRow = new wxBoxSizer(wxHORIZONTAL);
    m_pAlarmSeconds = field(ID_PANEL8, wxT("ID_PANEL8"), ID_TEXT_ALARMTIME_SECONDS, wxT("ID_TEXT_ALARMTIME_SECONDS"),
                            ID_SPINBUTTON_ALARMTIME_SECONDS, wxT("ID_SPINBUTTON_ALARMTIME_SECONDS"), 59);
    alarmSecondsRow->Add(m_pAlarmSeconds, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, kFieldBorder);
    alarmSecondsRow->Add(label(ID_STATICTEXT27, _("."), wxT("ID_STATICTEXT27")), 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM,
                         kFieldBorder);
    m_pAlarmHundredths =
        field(ID_PANEL9, wxT("ID_PANEL9"), ID_TEXT_ALARMTIME_HUNDREDTHS, wxT("ID_TEXT_ALARMTIME_HUNDREDTHS"),
              ID_SPINBUTTON_ALARMTIME_HUNDREDTHS, wxT("ID_SPINBUTTON_ALARMTIME_HUNDREDTHS"), 99);
    alarmSecondsRow->Add(m_pAlarmHundredths, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, kFieldBorder);
    alarmSecondsColumn->Add(alarmSecondsRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    alarmBox->Add(alarmSecondsColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_pTopSizer->Add(alarmBox, 0, wxALL | wxEXPAND, kFieldBorder);

    // The frequency heading, spin and unit heading start hidden; SetDeviceInterface then hides the
    // whole frequency group through its sizer.
    frequencyHeading->Hide();
    m_pFrequencySpin->Hide();
    unitHeading->Hide();

    // Fit sizes the panel to its content and SetSizeHints makes that size the minimum;
    // SetDeviceInterface repeats SetSizeHints once the filled choices change the sizes.
    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);

    // Both IRIG choices share OnIRIGSelect, the mode and type choices each have their own handler,
    // and polarity and time reference get none here.
    Connect(ID_CHOICE1, wxEVT_CHOICE, wxCommandEventHandler(ProgrammablePulseTab::OnModeSelect));
    Connect(ID_CHOICE2, wxEVT_CHOICE, wxCommandEventHandler(ProgrammablePulseTab::OnTypeSelect));
    Connect(ID_IRIGMODE_SELECT, wxEVT_CHOICE, wxCommandEventHandler(ProgrammablePulseTab::OnIRIGSelect));
    Connect(ID_IRIGTIMEMODE_SELECT, wxEVT_CHOICE, wxCommandEventHandler(ProgrammablePulseTab::OnIRIGSelect));
    Connect(ID_SPINCTRL_PULSEDELAY_HOURS, wxEVT_SPINCTRL, wxSpinEventHandler(ProgrammablePulseTab::OnTimeSpin));
    // Each time field's spin button is bound by its own window ID, so every arrow click goes to
    // OnTimeSpin, as do changes of the delay-hours spin.
    for (TimeField* f : {m_pWidthMinutes, m_pDelayMinutes, m_pWidthSeconds, m_pDelaySeconds, m_pWidthHundredths,
                         m_pDelayHundredths, m_pAlarmMinutes, m_pAlarmSeconds, m_pAlarmHundredths})
        Connect(f->GetSpinButton()->GetId(), wxEVT_SPIN, wxSpinEventHandler(ProgrammablePulseTab::OnTimeSpin));
    // Focus-loss events do not travel up to parent windows, so the handler is connected on each
    // text control, with this panel passed as the sink that runs it.
    for (TimeField* f : {m_pDelayMinutes, m_pDelaySeconds, m_pDelayHundredths, m_pWidthMinutes, m_pWidthSeconds,
                         m_pWidthHundredths, m_pAlarmMinutes, m_pAlarmSeconds, m_pAlarmHundredths})
        f->GetTextCtrl()->Connect(wxID_ANY, wxEVT_KILL_FOCUS,
                                  wxFocusEventHandler(ProgrammablePulseTab::OnTimeTextKillFocus), nullptr, this);

    m_eOutputChannel = eOUTPUTCHANNEL_UNDEFINED;
    m_strPulseDelayLabel = m_pPulseDelayLabel->GetLabelText();

    // These steps read the heights of m_pDelayDaysSpin and the delay label, so they run after
    // every control exists and the sizer has fitted the panel.
    InsertRowSpacer(m_pPulseDelayLabel, m_pRowLabelColumn);
    InsertRowSpacer(m_pPulseDelayLabel, m_pFirstColonColumn);
    SizeSpinButtonToText(m_pWidthMinutes->GetSpinButton(), m_pWidthMinutes->GetTextCtrl());
    InsertRowSpacer(m_pPulseDelayLabel, m_pSecondColonColumn);
    SizeSpinButtonToText(m_pWidthSeconds->GetSpinButton(), m_pWidthSeconds->GetTextCtrl());
    InsertRowSpacer(m_pPulseDelayLabel, m_pPointColumn);
    for (TimeField* f : {m_pWidthHundredths, m_pDelayMinutes, m_pDelaySeconds, m_pDelayHundredths})
        SizeSpinButtonToText(f->GetSpinButton(), f->GetTextCtrl());

    // Tab order runs across the first row, then through the width row, the delay row and the alarm
    // row, each field by field from left to right.
    wxWindow* order[] = {m_pModeChoice,     m_pTypeChoice,      m_pPolarityChoice,  m_pTimeReferenceChoice,
                         m_pFrequencySpin,  m_pIrigModeChoice,  m_pIrigTimeReferenceChoice,
                         m_pWidthDaysSpin,  m_pWidthHoursSpin,  m_pWidthMinutes,    m_pWidthSeconds,
                         m_pWidthHundredths, m_pDelayDaysSpin,  m_pDelayHoursSpin,  m_pDelayMinutes,
                         m_pDelaySeconds,   m_pDelayHundredths, m_pAlarmDaySpin,    m_pAlarmHoursSpin,
                         m_pAlarmMinutes,   m_pAlarmSeconds,    m_pAlarmHundredths};
    // Starting at index 1, each window is moved after its predecessor, so the 22 windows are
    // chained with 21 moves and the first keeps its place.
    for (size_t i = 1; i < WXSIZEOF(order); ++i)
        order[i]->MoveAfterInTabOrder(order[i - 1]);

    // Each group gathers the controls of one value so group operations such as ShowNoValue and
    // LacksValue act on all of them at once: IRIG, width, delay and alarm.
    m_irigGroup.Add(m_pIrigModeChoice).Add(m_pIrigTimeReferenceChoice);
    m_widthGroup.Add(m_pWidthDaysSpin).Add(m_pWidthHoursSpin).Add(m_pWidthMinutes).Add(m_pWidthSeconds)
        .Add(m_pWidthHundredths);
    m_delayGroup.Add(m_pDelayDaysSpin).Add(m_pDelayHoursSpin).Add(m_pDelayMinutes).Add(m_pDelaySeconds)
        .Add(m_pDelayHundredths);
    m_alarmGroup.Add(m_pAlarmDaySpin).Add(m_pAlarmHoursSpin).Add(m_pAlarmMinutes).Add(m_pAlarmSeconds)
        .Add(m_pAlarmHundredths);
}

ProgrammablePulseTab::~ProgrammablePulseTab()
{
}

// Called from the constructor after Fit for six of the time fields. The text keeps its width, and
// PlaceSpinButton runs only when the button's parent really is a TimeField.
void ProgrammablePulseTab::SizeSpinButtonToText(wxSpinButton* button, wxTextCtrl* text)
{
    // Every row takes the height of the spin controls; the spin button keeps
    // its real size, which the field fits its panel around.
    text->SetSize(text->GetSize().GetWidth(), m_pDelayDaysSpin->GetSize().GetHeight());
    TimeField* field = dynamic_cast<TimeField*>(button->GetParent());
    if (field)
        field->PlaceSpinButton();
}

// Pads a column so its last item sits level with the delay row. The square spacer's side is the
// spin height minus the label height, floored at 0; for example, 23 and 15 pixels give 8. It goes
// before the last item, which in every column passed here is the delay row's label or separator.
void ProgrammablePulseTab::InsertRowSpacer(wxWindow* label, wxBoxSizer* column)
{
    const int side = wxMax(0, m_pDelayDaysSpin->GetSize().GetHeight() - label->GetSize().GetHeight());
    column->Insert(column->GetItemCount() - 1, side, side, 0, 0, 0);
}

// Sizes the field to the wider of 00 and the maximum in the same two-digit format, for example 00
// and 59, then applies 0 to maximum as its range.
void ProgrammablePulseTab::SizeTimeField(TimeField* field, int maximum)
{
    wxArrayString texts;
    texts.Add(wxString::Format(_("%02d"), 0));
    texts.Add(wxString::Format(_("%02d"), maximum));
    field->SizeToTexts(texts);
    field->SetRange(0, maximum);
}

// The undefined value is ignored, so once a channel is set it cannot be cleared. It has to be set
// before SetDeviceInterface for that call to fill anything.
void ProgrammablePulseTab::SetOutputChannel(OutputChannelEnum channel)
{
    if (channel != eOUTPUTCHANNEL_UNDEFINED)
        m_eOutputChannel = channel;
}

// A null device keeps the one already held, and the fill runs only for a non-null argument with a
// channel set, so a call with null never refills. Layout and size hints are redone in every case.
void ProgrammablePulseTab::SetDeviceInterface(MyDevice* device)
{
    if (device)
        m_pDevice = device;
    if (device && m_eOutputChannel != eOUTPUTCHANNEL_UNDEFINED)
    {
        // The enum value itself serves as the channel index handed to every MyDevice call.
        const int channel = m_eOutputChannel;
        wxArrayString items;
        // Mode items come from the device's count; type, polarity and time reference ask for fixed
        // indices 0 to 6, 0 to 1 and 0 to 1.
        for (int i = 0; i < m_pDevice->GetPulseModeCount(channel); ++i)
            items.Add(m_pDevice->GetPulseModeString(channel, i));
        FillChoice(m_pModeChoice, items);

        items.Clear();
        for (int i = 0; i < 7; ++i)
            items.Add(m_pDevice->GetPulseTypeString(channel, i));
        FillChoice(m_pTypeChoice, items);
        items.Clear();
        for (int i = 0; i < 2; ++i)
            items.Add(m_pDevice->GetPulsePolarityString(channel, i));
        FillChoice(m_pPolarityChoice, items);
        items.Clear();
        for (int i = 0; i < 2; ++i)
            items.Add(m_pDevice->GetPulseTimeReferenceString(channel, i));
        FillChoice(m_pTimeReferenceChoice, items);

        // For both channels the pulse group is shown and the frequency and IRIG groups are hidden;
        // the Layout call at the end makes that take effect.
        m_pPulseGroupSizer->ShowItems(true);
        m_pFrequencyGroupSizer->ShowItems(false);
        m_pIrigGroupSizer->ShowItems(false);

        // Width and delay use days 0 to 1, hours 0 to 23, minutes and seconds 0 to 59 and
        // hundredths 0 to 99.
        m_pWidthDaysSpin->SizeToRange(0, 1);
        m_pWidthHoursSpin->SizeToRange(0, 23);
        SizeTimeField(m_pWidthMinutes, 59);
        SizeTimeField(m_pWidthSeconds, 59);
        SizeTimeField(m_pWidthHundredths, 99);

        m_pDelayDaysSpin->SizeToRange(0, 1);
        m_pDelayHoursSpin->SizeToRange(0, 23);
        SizeTimeField(m_pDelayMinutes, 59);
        SizeTimeField(m_pDelaySeconds, 59);
        SizeTimeField(m_pDelayHundredths, 99);

        // Only channel B sizes the frequency spin for 1 to 1000 and fills the two IRIG choices; on
        // channel A those choices keep no items.
        if (m_eOutputChannel == eOUTPUTCHANNEL_B)
        {
            m_pFrequencySpin->SizeToRange(1, 1000);
            items.Clear();
            for (int i = 0; i < 2; ++i)
                items.Add(m_pDevice->GetIrigModeString(eOUTPUTCHANNEL_B, i));
            FillChoice(m_pIrigModeChoice, items);
            items.Clear();
            for (int i = 0; i < 2; ++i)
                items.Add(m_pDevice->GetIrigTimeReferenceString(eOUTPUTCHANNEL_B, i));
            FillChoice(m_pIrigTimeReferenceChoice, items);
        }

        m_pAlarmDaySpin->SizeToRange(1, 366);
        m_pAlarmHoursSpin->SizeToRange(0, 23);
        SizeTimeField(m_pAlarmMinutes, 59);
        SizeTimeField(m_pAlarmSeconds, 59);
        SizeTimeField(m_pAlarmHundredths, 99);

        // The delay row is as wide as its longer label, so that switching the
        // type never pushes the fields beyond the page.
        const wxString builtLabel = m_pPulseDelayLabel->GetLabel();
        // Measures the best width with the delay text, swaps in PulsePeriodLabel and measures
        // again, restores the delay text, and makes the larger width the minimum; for example, 70
        // and 86 pixels give a minimum of 86.
        int labelWidth = m_pPulseDelayLabel->GetBestSize().x;
        m_pPulseDelayLabel->SetLabel(PulsePeriodLabel());
        labelWidth = wxMax(labelWidth, m_pPulseDelayLabel->GetBestSize().x);
        m_pPulseDelayLabel->SetLabel(builtLabel);
        m_pPulseDelayLabel->SetMinSize(wxSize(labelWidth, -1));

        // Everything is disabled, then every bit of the all-ones mask resets its control. This has
        // to follow the fill, because SetSelection(0) needs items in the choices.
        ApplyEnableMask(0);
        ResetControls(0xFFFFFFFF);
    }
    Layout();
    m_pTopSizer->SetSizeHints(this);
}

// The mode rule applies only when the mask is exactly the mode bit and a device and channel are
// set. A mask with any other bit, or the mode bit before setup, is applied bit by bit.
void ProgrammablePulseTab::EnableControls(unsigned int mask)
{
    // The main window's enable flag enables what the rules enable for the
    // loaded mode and type, never more.
    if (mask == ePULSECONTROL_MODE && m_pDevice && m_eOutputChannel != eOUTPUTCHANNEL_UNDEFINED)
        ApplyModeRule();
    else
        ApplyEnableMask(mask);
}

// Calls OnModeSelect directly with a constructed choice event whose object is the mode choice, so
// the rule runs now and not through the event queue.
void ProgrammablePulseTab::ApplyModeRule()
{
    wxCommandEvent modeEvent(wxEVT_CHOICE, 0);
    modeEvent.SetEventObject(m_pModeChoice);
    OnModeSelect(modeEvent);
}

// Each control is enabled exactly when its bit is set; for example, a mask of ePULSECONTROL_TYPE
// alone enables the type choice and disables the rest. The frequency spin and IRIG choices are
// touched only on channel B and keep their state on channel A.
void ProgrammablePulseTab::ApplyEnableMask(unsigned int mask)
{
    const bool outputB = m_eOutputChannel == eOUTPUTCHANNEL_B;
    auto on = [mask](unsigned int bit) { return (mask & bit) != 0; };

    m_pModeChoice->Enable(on(ePULSECONTROL_MODE));
    m_pTypeChoice->Enable(on(ePULSECONTROL_TYPE));
    m_pPolarityChoice->Enable(on(ePULSECONTROL_POLARITY));
    m_pTimeReferenceChoice->Enable(on(ePULSECONTROL_TIMEREFERENCE));
    if (outputB)
        m_pFrequencySpin->Enable(on(ePULSECONTROL_FREQUENCY));
    m_pWidthDaysSpin->Enable(on(ePULSECONTROL_WIDTH_DAYS));
    m_pWidthHoursSpin->Enable(on(ePULSECONTROL_WIDTH_HOURS));
    m_pWidthMinutes->EnableField(on(ePULSECONTROL_WIDTH_MINUTES));
    m_pWidthSeconds->EnableField(on(ePULSECONTROL_WIDTH_SECONDS));
    m_pWidthHundredths->EnableField(on(ePULSECONTROL_WIDTH_HUNDREDTHS));
    m_pDelayDaysSpin->Enable(on(ePULSECONTROL_DELAY_DAYS));
    m_pDelayHoursSpin->Enable(on(ePULSECONTROL_DELAY_HOURS));
    m_pDelayMinutes->EnableField(on(ePULSECONTROL_DELAY_MINUTES));
    m_pDelaySeconds->EnableField(on(ePULSECONTROL_DELAY_SECONDS));
    m_pDelayHundredths->EnableField(on(ePULSECONTROL_DELAY_HUNDREDTHS));
    m_pAlarmDaySpin->Enable(on(ePULSECONTROL_ALARM_DAYS));
    m_pAlarmHoursSpin->Enable(on(ePULSECONTROL_ALARM_HOURS));
    m_pAlarmMinutes->EnableField(on(ePULSECONTROL_ALARM_MINUTES));
    m_pAlarmSeconds->EnableField(on(ePULSECONTROL_ALARM_SECONDS));
    m_pAlarmHundredths->EnableField(on(ePULSECONTROL_ALARM_HUNDREDTHS));
    if (outputB)
    {
        m_pIrigModeChoice->Enable(on(ePULSECONTROL_IRIGMODE));
        m_pIrigTimeReferenceChoice->Enable(on(ePULSECONTROL_IRIGTIMEREFERENCE));
    }
}

// Only controls whose bit is set change: choices go to item 0, time parts to 0, and the frequency
// (channel B only) and the alarm day to 1. The IRIG choices instead take the device's stored
// setting, so they change only when there is a device and the channel is B.
void ProgrammablePulseTab::ResetControls(unsigned int mask)
{
    const bool outputB = m_eOutputChannel == eOUTPUTCHANNEL_B;
    auto on = [mask](unsigned int bit) { return (mask & bit) != 0; };

    if (on(ePULSECONTROL_MODE))
        m_pModeChoice->SetSelection(0);
    if (on(ePULSECONTROL_TYPE))
        m_pTypeChoice->SetSelection(0);
    if (on(ePULSECONTROL_POLARITY))
        m_pPolarityChoice->SetSelection(0);
    if (on(ePULSECONTROL_TIMEREFERENCE))
        m_pTimeReferenceChoice->SetSelection(0);
    if (outputB && on(ePULSECONTROL_FREQUENCY))
        m_pFrequencySpin->SetValue(1);
    if (on(ePULSECONTROL_WIDTH_DAYS))
        m_pWidthDaysSpin->SetValue(0);
    if (on(ePULSECONTROL_WIDTH_HOURS))
        m_pWidthHoursSpin->SetValue(0);
    if (on(ePULSECONTROL_WIDTH_MINUTES))
        m_pWidthMinutes->SetValue(0);
    if (on(ePULSECONTROL_WIDTH_SECONDS))
        m_pWidthSeconds->SetValue(0);
    if (on(ePULSECONTROL_WIDTH_HUNDREDTHS))
        m_pWidthHundredths->SetValue(0);
    if (on(ePULSECONTROL_DELAY_DAYS))
        m_pDelayDaysSpin->SetValue(0);
    if (on(ePULSECONTROL_DELAY_HOURS))
        m_pDelayHoursSpin->SetValue(0);
    if (on(ePULSECONTROL_DELAY_MINUTES))
        m_pDelayMinutes->SetValue(0);
    if (on(ePULSECONTROL_DELAY_SECONDS))
        m_pDelaySeconds->SetValue(0);
    if (on(ePULSECONTROL_DELAY_HUNDREDTHS))
        m_pDelayHundredths->SetValue(0);
    if (on(ePULSECONTROL_ALARM_DAYS))
        m_pAlarmDaySpin->SetValue(1);
    if (on(ePULSECONTROL_ALARM_HOURS))
        m_pAlarmHoursSpin->SetValue(0);
    if (on(ePULSECONTROL_ALARM_MINUTES))
        m_pAlarmMinutes->SetValue(0);
    if (on(ePULSECONTROL_ALARM_SECONDS))
        m_pAlarmSeconds->SetValue(0);
    if (on(ePULSECONTROL_ALARM_HUNDREDTHS))
        m_pAlarmHundredths->SetValue(0);
    if (outputB && m_pDevice)
    {
        if (on(ePULSECONTROL_IRIGMODE))
            m_pIrigModeChoice->SetSelection(m_pDevice->GetIrigMode(eOUTPUTCHANNEL_B, -1));
        if (on(ePULSECONTROL_IRIGTIMEREFERENCE))
            m_pIrigTimeReferenceChoice->SetSelection(m_pDevice->GetIrigTimeReference(eOUTPUTCHANNEL_B, -1));
    }
}

// Does nothing until a device and a channel are set. Mode is read without the -1 argument that the
// other choices pass. Each time is written part by part and then, when the model has none, blanked
// as a group, so the blank wins.
void ProgrammablePulseTab::SetDialogValues()
{
    if (!m_pDevice || m_eOutputChannel == eOUTPUTCHANNEL_UNDEFINED)
        return;
    const int channel = m_eOutputChannel;
    MyDevice* d = m_pDevice;

    m_pModeChoice->SetSelection(d->GetPulseMode(channel));
    m_pTypeChoice->SetSelection(d->GetPulseType(channel, -1));
    m_pPolarityChoice->SetSelection(d->GetPulsePolarity(channel, -1));
    m_pTimeReferenceChoice->SetSelection(d->GetPulseTimeReference(channel, -1));

    m_pWidthDaysSpin->SetModelValue(d->GetPulseWidthDays(channel));
    m_pWidthHoursSpin->SetModelValue(d->GetPulseWidthHours(channel));
    m_pWidthMinutes->SetValue(d->GetPulseWidthMinutes(channel));
    m_pWidthSeconds->SetValue(d->GetPulseWidthSeconds(channel));
    m_pWidthHundredths->SetValue(d->GetPulseWidthHundredths(channel));
    // A time the model has no value for shows none in any of its fields.
    if (!d->HasPulseWidth(channel))
        m_widthGroup.ShowNoValue();

    if (m_eOutputChannel == eOUTPUTCHANNEL_B)
    {
        m_pFrequencySpin->SetModelValue(d->GetPulseFrequency(channel));
        m_pIrigModeChoice->SetSelection(d->GetIrigMode(eOUTPUTCHANNEL_B, -1));
        m_pIrigTimeReferenceChoice->SetSelection(d->GetIrigTimeReference(eOUTPUTCHANNEL_B, -1));
    }

    m_pDelayDaysSpin->SetModelValue(d->GetPulseDelayDays(channel));
    m_pDelayHoursSpin->SetModelValue(d->GetPulseDelayHours(channel));
    m_pDelayMinutes->SetValue(d->GetPulseDelayMinutes(channel));
    m_pDelaySeconds->SetValue(d->GetPulseDelaySeconds(channel));
    m_pDelayHundredths->SetValue(d->GetPulseDelayHundredths(channel));
    if (!d->HasPulseDelay(channel))
        m_delayGroup.ShowNoValue();

    m_pAlarmDaySpin->SetModelValue(d->GetAlarmDayOfYear(channel));
    m_pAlarmHoursSpin->SetModelValue(d->GetAlarmHours(channel));
    m_pAlarmMinutes->SetValue(d->GetAlarmMinutes(channel));
    m_pAlarmSeconds->SetValue(d->GetAlarmSeconds(channel));
    m_pAlarmHundredths->SetValue(d->GetAlarmHundredths(channel));
    if (!d->HasAlarmTime(channel))
        m_alarmGroup.ShowNoValue();

    // Runs last so that enabling follows the mode just loaded rather than whatever the controls
    // held before.
    ApplyModeRule();
}

void ProgrammablePulseTab::GetDialogValues()
{
    if (!m_pDevice || m_eOutputChannel == eOUTPUTCHANNEL_UNDEFINED)
        return;
    // CommitTypedValues runs before any control is read, here and in CompareControlValues, so both
    // read the same state.
    CommitTypedValues();
    const int channel = m_eOutputChannel;
    MyDevice* d = m_pDevice;
    // A control still holding no value leaves the setting without one.
    auto store = [channel](SettingSpinCtrl* spin, bool (MyDevice::*setter)(int, int), MyDevice* device) {
        if (!spin->IsUnset())
            (device->*setter)(channel, spin->GetValue());
    };
    auto storeField = [channel](TimeField* field, bool (MyDevice::*setter)(int, int), MyDevice* device) {
        if (!field->IsUnset())
            (device->*setter)(channel, field->GetValue());
    };

    // Choices are written with whatever GetSelection returns, including wxNOT_FOUND when nothing
    // is selected.
    d->SetPulseMode(channel, m_pModeChoice->GetSelection());
    d->SetPulseType(channel, m_pTypeChoice->GetSelection());
    d->SetPulsePolarity(channel, m_pPolarityChoice->GetSelection());
    d->SetPulseTimeReference(channel, m_pTimeReferenceChoice->GetSelection());

    store(m_pWidthDaysSpin, &MyDevice::SetPulseWidthDays, d);
    store(m_pWidthHoursSpin, &MyDevice::SetPulseWidthHours, d);
    storeField(m_pWidthMinutes, &MyDevice::SetPulseWidthMinutes, d);
    storeField(m_pWidthSeconds, &MyDevice::SetPulseWidthSeconds, d);
    storeField(m_pWidthHundredths, &MyDevice::SetPulseWidthHundredths, d);

    if (m_eOutputChannel == eOUTPUTCHANNEL_B)
    {
        store(m_pFrequencySpin, &MyDevice::SetPulseFrequency, d);
        // The IRIG values are stored for channel B by name, which is this tab's own channel inside
        // this branch.
        d->SetIrigMode(eOUTPUTCHANNEL_B, m_pIrigModeChoice->GetSelection());
        d->SetIrigTimeReference(eOUTPUTCHANNEL_B, m_pIrigTimeReferenceChoice->GetSelection());
    }

    store(m_pDelayDaysSpin, &MyDevice::SetPulseDelayDays, d);
    store(m_pDelayHoursSpin, &MyDevice::SetPulseDelayHours, d);
    storeField(m_pDelayMinutes, &MyDevice::SetPulseDelayMinutes, d);
    storeField(m_pDelaySeconds, &MyDevice::SetPulseDelaySeconds, d);
    storeField(m_pDelayHundredths, &MyDevice::SetPulseDelayHundredths, d);

    store(m_pAlarmDaySpin, &MyDevice::SetAlarmDayOfYear, d);
    store(m_pAlarmHoursSpin, &MyDevice::SetAlarmHours, d);
    storeField(m_pAlarmMinutes, &MyDevice::SetAlarmMinutes, d);
    storeField(m_pAlarmSeconds, &MyDevice::SetAlarmSeconds, d);
    storeField(m_pAlarmHundredths, &MyDevice::SetAlarmHundredths, d);
}

// Appends one tab-separated line (name, then program value, then device value) for each setting
// that differs, in the order mode, type, polarity, time reference, channel B's frequency and IRIG
// pair, width, delay and alarm. The letter is A plus the channel's enum value.
void ProgrammablePulseTab::CompareControlValues(wxArrayString& lines)
{
    if (!m_pDevice || m_eOutputChannel == eOUTPUTCHANNEL_UNDEFINED)
        return;
    CommitTypedValues();
    const int channel = m_eOutputChannel;
    const wxChar letter = wxChar('A' + channel);
    MyDevice* d = m_pDevice;
    // A spin control that shows no value compares as none, never as the
    // model's; a model value it could not show counts as none as well.
    auto compareTime = [&](const wxString& format, const SettingGroup& group, SettingSpinCtrl* daysSpin,
                           SettingSpinCtrl* hoursSpin, TimeField* minutes, TimeField* seconds, TimeField* hundredths,
                           bool deviceHasValue, int deviceDays, int deviceHours, int deviceMinutes,
                           int deviceSeconds, int deviceHundredths) {
        wxString programText;
        if (!group.LacksValue())
            programText = PulseTimeText(daysSpin->GetValue(), hoursSpin->GetValue(), minutes->GetValue(),
                                        seconds->GetValue(), hundredths->GetValue());
        wxString deviceText;
        // Only days and hours are checked against their spins' ranges. Model days of 3 against the
        // 0-to-1 days spin empty the device side, so a blank program side then matches it and no
        // line is added.
        if (deviceHasValue && daysSpin->IsInRange(deviceDays) && hoursSpin->IsInRange(deviceHours))
            deviceText = PulseTimeText(deviceDays, deviceHours, deviceMinutes, deviceSeconds, deviceHundredths);
        if (programText != deviceText)
            lines.Add(wxString::Format(format, letter, programText, deviceText));
    };

    // Mode is read without -1, as in SetDialogValues. A choice with no selection gives -1, which
    // differs from any non-negative device value and shows as empty text.
    int program = m_pModeChoice->GetSelection();
    int device = d->GetPulseMode(channel);
    if (program != device)
        lines.Add(wxString::Format(_("Programmable Pulse %c Mode\t%s\t%s"), letter,
                                   ChoiceText(d, &MyDevice::GetPulseModeString, channel, program),
                                   ChoiceText(d, &MyDevice::GetPulseModeString, channel, device)));

    // Type, polarity and time reference pass -1 to read the stored setting, matching how
    // SetDialogValues loaded them, so an unedited tab yields no line for them.
    program = m_pTypeChoice->GetSelection();
    device = d->GetPulseType(channel, -1);
    if (program != device)
        lines.Add(wxString::Format(_("Programmable Pulse %c Type\t%s\t%s"), letter,
                                   ChoiceText(d, &MyDevice::GetPulseTypeString, channel, program),
                                   ChoiceText(d, &MyDevice::GetPulseTypeString, channel, device)));

    program = m_pPolarityChoice->GetSelection();
    device = d->GetPulsePolarity(channel, -1);
    if (program != device)
        lines.Add(wxString::Format(_("Programmable Pulse %c Polarity\t%s\t%s"), letter,
                                   ChoiceText(d, &MyDevice::GetPulsePolarityString, channel, program),
                                   ChoiceText(d, &MyDevice::GetPulsePolarityString, channel, device)));

    program = m_pTimeReferenceChoice->GetSelection();
    device = d->GetPulseTimeReference(channel, -1);
    if (program != device)
        lines.Add(wxString::Format(_("Programmable Pulse %c Time Reference\t%s\t%s"), letter,
                                   ChoiceText(d, &MyDevice::GetPulseTimeReferenceString, channel, program),
                                   ChoiceText(d, &MyDevice::GetPulseTimeReferenceString, channel, device)));

    if (m_eOutputChannel == eOUTPUTCHANNEL_B)
    {
        // AddSpinCtrlDifference is given the frequency spin, the model value and a lambda that
        // builds the line from the two numbers.
        AddSpinCtrlDifference(lines, m_pFrequencySpin, d->GetPulseFrequency(channel),
                              [letter](int nProgram, int nDevice) {
                                  return wxString::Format(_("Programmable Pulse %c Frequency\t%d\t%d"), letter,
                                                          nProgram, nDevice);
                              });

        // The IRIG lines carry no channel letter, because they always describe channel B.
        program = m_pIrigModeChoice->GetSelection();
        device = d->GetIrigMode(eOUTPUTCHANNEL_B, -1);
        if (program != device)
            lines.Add(wxString::Format(_("IRIG Channel B Mode\t%s\t%s"),
                                       ChoiceText(d, &MyDevice::GetIrigModeString, eOUTPUTCHANNEL_B, program),
                                       ChoiceText(d, &MyDevice::GetIrigModeString, eOUTPUTCHANNEL_B, device)));

        program = m_pIrigTimeReferenceChoice->GetSelection();
        device = d->GetIrigTimeReference(eOUTPUTCHANNEL_B, -1);
        if (program != device)
            lines.Add(wxString::Format(_("IRIG Channel B Time Reference\t%s\t%s"),
                                       ChoiceText(d, &MyDevice::GetIrigTimeReferenceString, eOUTPUTCHANNEL_B, program),
                                       ChoiceText(d, &MyDevice::GetIrigTimeReferenceString, eOUTPUTCHANNEL_B, device)));
    }

    // Width, delay and alarm are compared last and in that order, each as a single line holding
    // the whole time.
    compareTime(_("Programmable Pulse %c Width\t%s\t%s"), m_widthGroup, m_pWidthDaysSpin, m_pWidthHoursSpin,
                m_pWidthMinutes, m_pWidthSeconds, m_pWidthHundredths, d->HasPulseWidth(channel),
                d->GetPulseWidthDays(channel), d->GetPulseWidthHours(channel), d->GetPulseWidthMinutes(channel),
                d->GetPulseWidthSeconds(channel), d->GetPulseWidthHundredths(channel));
    compareTime(_("Programmable Pulse %c Delay\t%s\t%s"), m_delayGroup, m_pDelayDaysSpin, m_pDelayHoursSpin,
                m_pDelayMinutes, m_pDelaySeconds, m_pDelayHundredths, d->HasPulseDelay(channel),
                d->GetPulseDelayDays(channel), d->GetPulseDelayHours(channel), d->GetPulseDelayMinutes(channel),
                d->GetPulseDelaySeconds(channel), d->GetPulseDelayHundredths(channel));
    compareTime(_("Programmable Pulse %c Alarm Time Mark\t%s\t%s"), m_alarmGroup, m_pAlarmDaySpin,
                m_pAlarmHoursSpin, m_pAlarmMinutes, m_pAlarmSeconds, m_pAlarmHundredths, d->HasAlarmTime(channel),
                d->GetAlarmDayOfYear(channel), d->GetAlarmHours(channel), d->GetAlarmMinutes(channel),
                d->GetAlarmSeconds(channel), d->GetAlarmHundredths(channel));
}
