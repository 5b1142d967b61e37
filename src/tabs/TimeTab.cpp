/*
 * Builds the settings tab for daylight saving time and the local time offset, and moves its values
 * between these controls and a MyDevice model. The constructor lays out a mode choice, two rules
 * (index 0 start, 1 stop), each with hour and minute TimeFields and week, day and month choices,
 * and the offset hours and minutes fields; it wires the choice, spin and kill-focus events.
 * SetDeviceInterface fills the choices, sizes the fields and leaves the controls disabled and
 * reset. SetDialogValues copies the model in and enables them, while GetDialogValues and
 * CompareControlValues first accept any typed text, then write back or list differences. Without a
 * device, these last three do nothing, and a field left unset is neither stored nor compared as a
 * value.
 */
#include "TimeTab.h"

#include "Device.h"
#include "TimeField.h"
#include "ChoiceSizing.h"
#include "VerifyLine.h"

#include <wx/font.h>
#include <wx/intl.h>
#include <wx/statbox.h>

#include <functional>

// Window ids, in the order the constructor creates the windows.
const long TimeTab::ID_STATICTEXT1 = wxNewId();
const long TimeTab::ID_CHOICE1 = wxNewId();
const long TimeTab::ID_STATICTEXT11 = wxNewId();
const long TimeTab::ID_STATICTEXT2 = wxNewId();
const long TimeTab::ID_PANEL2 = wxNewId();
const long TimeTab::ID_TEXT_DSTSTART_HOUR = wxNewId();
const long TimeTab::ID_SPINBUTTON_DSTSTARTHOUR = wxNewId();
const long TimeTab::ID_STATICTEXT5 = wxNewId();
const long TimeTab::ID_PANEL3 = wxNewId();
const long TimeTab::ID_TEXT_DSTSTART_MINUTE = wxNewId();
const long TimeTab::ID_SPINBUTTON_DSTSTARTMINUTES = wxNewId();
const long TimeTab::ID_STATICTEXT8 = wxNewId();
const long TimeTab::ID_PANEL4 = wxNewId();
const long TimeTab::ID_TEXT_DSTSTOP_HOUR = wxNewId();
const long TimeTab::ID_SPINBUTTON_DSTSTOPHOUR = wxNewId();
const long TimeTab::ID_STATICTEXT6 = wxNewId();
const long TimeTab::ID_PANEL5 = wxNewId();
const long TimeTab::ID_TEXT_DSTSTOP_MINUTE = wxNewId();
const long TimeTab::ID_SPINBUTTON_DSTSTOPMINUTES = wxNewId();
const long TimeTab::ID_STATICTEXT10 = wxNewId();
const long TimeTab::ID_CHOICE2 = wxNewId();
const long TimeTab::ID_CHOICE5 = wxNewId();
const long TimeTab::ID_STATICTEXT9 = wxNewId();
const long TimeTab::ID_CHOICE3 = wxNewId();
const long TimeTab::ID_CHOICE6 = wxNewId();
const long TimeTab::ID_STATICTEXT7 = wxNewId();
const long TimeTab::ID_CHOICE4 = wxNewId();
const long TimeTab::ID_CHOICE7 = wxNewId();
const long TimeTab::ID_PANEL6 = wxNewId();
const long TimeTab::ID_TEXT_LOCALTIMEOFFSET_HOURS = wxNewId();
const long TimeTab::ID_SPINBUTTON_LOCALTIMEOFFSETHOURS = wxNewId();
const long TimeTab::ID_STATICTEXT3 = wxNewId();
const long TimeTab::ID_PANEL1 = wxNewId();
const long TimeTab::ID_TEXT_LOCALTIMEOFFSET_MINUTES = wxNewId();
const long TimeTab::ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES = wxNewId();
const long TimeTab::ID_STATICTEXT4 = wxNewId();

namespace
{
// Offset minutes move in this step: typed values must be multiples of it (SetMultiple), and
// OnTimeSpin rounds arrow steps to it.
const int OFFSET_MINUTES_STEP = 15;

// The choice starts empty; SetDeviceInterface adds its items later through FillChoice.
wxChoice* NewChoice(wxWindow* parent, long id, const char* name)
{
    return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, name);
}

wxStaticText* NewLabel(wxWindow* parent, long id, const wxString& text, const char* name)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

// A negative selection, such as a choice's -1 for no selection, gives an empty text instead of
// strText, so the compare lines show nothing for it.
wxString ChoiceText(int nValue, const wxString& strText)
{
    return nValue < 0 ? wxString() : strText;
}
}

// The given id, position, size, style and name are ignored; the panel is created with wxID_ANY and
// tab traversal. Every m_pField entry must exist before the loops at the end, which dereference
// all of them.
TimeTab::TimeTab(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long,
                 const wxString&)
    : m_pDevice(nullptr)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("wxID_ANY"));

    // The start row has no top border and the stop row has borders all round, so the two rows sit
    // 5 pixels apart.
    const int nStartFlags = wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL;
    const int nStopFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    const int nHeaderFlags = wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL;

    // Only shortens the six field creations: each TimeField gets this panel as parent plus the
    // given ids, names, range, format, style and typing limit.
    auto newField = [this](long nPanelId, const char* pszPanel, long nTextId, const char* pszText,
                           long nSpinId, const char* pszSpin, int nMin, int nMax,
                           const wxString& strFormat, long textStyle, int nMaxLength) {
        return new TimeField(this, nPanelId, pszPanel, nTextId, pszText, nSpinId, pszSpin,
                             nMin, nMax, strFormat, textStyle, nMaxLength);
    };

    m_pTopSizer = new wxBoxSizer(wxVERTICAL);

    // Daylight saving: mode, then the start and stop rules.
    wxBoxSizer* pDstRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* pDstBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Daylight Saving Time"));

    wxBoxSizer* pModeRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLabels[0] = NewLabel(this, ID_STATICTEXT1, _("Mode:"), "ID_STATICTEXT1");
    pModeRow->Add(m_pLabels[0], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pDstMode = NewChoice(this, ID_CHOICE1, "ID_CHOICE1");
    pModeRow->Add(m_pDstMode, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pDstBox->Add(pModeRow, 0, 0, 5);

    wxBoxSizer* pRulesRow = new wxBoxSizer(wxHORIZONTAL);

    m_pTimeColumnSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pTimeHeader = new wxBoxSizer(wxHORIZONTAL);
    // A 50-pixel spacer moves the Time header right, past the Start and Stop labels, so it sits
    // over the fields.
    pTimeHeader->Add(50, 5, 0, 0, 5);
    m_pLabels[1] = NewLabel(this, ID_STATICTEXT11, _("Time"), "ID_STATICTEXT11");
    pTimeHeader->Add(m_pLabels[1], 0, wxLEFT | wxRIGHT | wxALIGN_BOTTOM, 5);
    m_pTimeColumnSizer->Add(pTimeHeader, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* pStartRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLabels[2] = NewLabel(this, ID_STATICTEXT2, _("Start:"), "ID_STATICTEXT2");
    pStartRow->Add(m_pLabels[2], 0, nStartFlags, 5);
    // Hours use "%2d" (space padded, e.g. " 7") and minutes "%02d" (zero padded, e.g. "05"); both
    // limit typing to two characters.
    m_pField[eFIELD_START_HOUR] = newField(ID_PANEL2, "ID_PANEL2", ID_TEXT_DSTSTART_HOUR,
        "ID_TEXT_DSTSTART_HOUR", ID_SPINBUTTON_DSTSTARTHOUR, "ID_SPINBUTTON_DSTSTARTHOUR",
        MyDevice::DSTHOUR_MIN, MyDevice::DSTHOUR_MAX, _("%2d"), 0, 2);
    pStartRow->Add(m_pField[eFIELD_START_HOUR], 0, nStartFlags, 5);
    m_pLabels[3] = NewLabel(this, ID_STATICTEXT5, _(":"), "ID_STATICTEXT5");
    pStartRow->Add(m_pLabels[3], 0, wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    m_pField[eFIELD_START_MINUTE] = newField(ID_PANEL3, "ID_PANEL3", ID_TEXT_DSTSTART_MINUTE,
        "ID_TEXT_DSTSTART_MINUTE", ID_SPINBUTTON_DSTSTARTMINUTES, "ID_SPINBUTTON_DSTSTARTMINUTES",
        MyDevice::DSTMINUTE_MIN, MyDevice::DSTMINUTE_MAX, _("%02d"), 0, 2);
    pStartRow->Add(m_pField[eFIELD_START_MINUTE], 0, nStartFlags, 5);
    m_pTimeColumnSizer->Add(pStartRow, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* pStopRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLabels[4] = NewLabel(this, ID_STATICTEXT8, _("Stop:"), "ID_STATICTEXT8");
    pStopRow->Add(m_pLabels[4], 0, nStopFlags, 5);
    m_pField[eFIELD_STOP_HOUR] = newField(ID_PANEL4, "ID_PANEL4", ID_TEXT_DSTSTOP_HOUR,
        "ID_TEXT_DSTSTOP_HOUR", ID_SPINBUTTON_DSTSTOPHOUR, "ID_SPINBUTTON_DSTSTOPHOUR",
        MyDevice::DSTHOUR_MIN, MyDevice::DSTHOUR_MAX, _("%2d"), 0, 2);
    pStopRow->Add(m_pField[eFIELD_STOP_HOUR], 0, nStopFlags, 5);
    m_pLabels[5] = NewLabel(this, ID_STATICTEXT6, _(":"), "ID_STATICTEXT6");
    pStopRow->Add(m_pLabels[5], 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    m_pField[eFIELD_STOP_MINUTE] = newField(ID_PANEL5, "ID_PANEL5", ID_TEXT_DSTSTOP_MINUTE,
        "ID_TEXT_DSTSTOP_MINUTE", ID_SPINBUTTON_DSTSTOPMINUTES, "ID_SPINBUTTON_DSTSTOPMINUTES",
        MyDevice::DSTMINUTE_MIN, MyDevice::DSTMINUTE_MAX, _("%02d"), 0, 2);
    pStopRow->Add(m_pField[eFIELD_STOP_MINUTE], 0, nStopFlags, 5);
    m_pTimeColumnSizer->Add(pStopRow, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    pRulesRow->Add(m_pTimeColumnSizer, 0, 0, 5);

    // Week, day and month: a header over the start and stop rules' choices.
    struct Column
    {
        long nHeaderId;
        const char* pszHeaderName;
        wxString strHeader;
        int nHeaderProportion;
        wxStaticText** ppHeader;
        long nStartId;
        const char* pszStartName;
        wxChoice** ppStart;
        long nStopId;
        const char* pszStopName;
        wxChoice** ppStop;
    };
    // Each entry makes one column: a header, then the start rule's choice (array index 0) and the
    // stop rule's (index 1). That index is the nRule used throughout the tab. Only the week header
    // has proportion 1.
    const Column columns[] = {
        { ID_STATICTEXT10, "ID_STATICTEXT10", _("Week of Month"), 1, &m_pLabels[6],
          ID_CHOICE2, "ID_CHOICE2", &m_pDstWeek[0], ID_CHOICE5, "ID_CHOICE5", &m_pDstWeek[1] },
        { ID_STATICTEXT9, "ID_STATICTEXT9", _("Day of Week"), 0, &m_pLabels[7],
          ID_CHOICE3, "ID_CHOICE3", &m_pDstDayOfWeek[0], ID_CHOICE6, "ID_CHOICE6", &m_pDstDayOfWeek[1] },
        { ID_STATICTEXT7, "ID_STATICTEXT7", _("Month"), 0, &m_pLabels[8],
          ID_CHOICE4, "ID_CHOICE4", &m_pDstMonth[0], ID_CHOICE7, "ID_CHOICE7", &m_pDstMonth[1] },
    };
    // The table holds addresses of the members, so assigning through them sets m_pLabels,
    // m_pDstWeek, m_pDstDayOfWeek and m_pDstMonth.
    for (const Column& column : columns)
    {
        wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);
        *column.ppHeader = NewLabel(this, column.nHeaderId, column.strHeader, column.pszHeaderName);
        pColumn->Add(*column.ppHeader, column.nHeaderProportion, nHeaderFlags, 5);
        *column.ppStart = NewChoice(this, column.nStartId, column.pszStartName);
        pColumn->Add(*column.ppStart, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
        *column.ppStop = NewChoice(this, column.nStopId, column.pszStopName);
        pColumn->Add(*column.ppStop, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
        pRulesRow->Add(pColumn, 0, 0, 5);
    }
    pDstBox->Add(pRulesRow, 0, 0, 5);
    pDstRow->Add(pDstBox, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(pDstRow, 0, wxEXPAND, 5);

    // Local time offset.
    wxBoxSizer* pOffsetRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* pOffsetBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Local Time Offset"));
    wxBoxSizer* pOffsetLine = new wxBoxSizer(wxHORIZONTAL);
    // Offset hours are signed: "%+2d" always shows the sign (e.g. "+2", "-5"), the text is
    // right-aligned, and the typing limit of 3 leaves room for a sign and two digits.
    m_pField[eFIELD_OFFSET_HOURS] = newField(ID_PANEL6, "ID_PANEL6", ID_TEXT_LOCALTIMEOFFSET_HOURS,
        "ID_TEXT_LOCALTIMEOFFSET_HOURS", ID_SPINBUTTON_LOCALTIMEOFFSETHOURS,
        "ID_SPINBUTTON_LOCALTIMEOFFSETHOURS", MyDevice::LOCALOFFSETHOURS_MIN,
        MyDevice::LOCALOFFSETHOURS_MAX, _("%+2d"), wxTE_RIGHT, 3);
    pOffsetLine->Add(m_pField[eFIELD_OFFSET_HOURS], 0, wxALIGN_CENTER_VERTICAL, 5);
    m_pLabels[9] = NewLabel(this, ID_STATICTEXT3, _("Hours"), "ID_STATICTEXT3");
    pOffsetLine->Add(m_pLabels[9], 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_pField[eFIELD_OFFSET_MINUTES] = newField(ID_PANEL1, "ID_PANEL1", ID_TEXT_LOCALTIMEOFFSET_MINUTES,
        "ID_TEXT_LOCALTIMEOFFSET_MINUTES", ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES,
        "ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES", MyDevice::LOCALOFFSETMINUTES_MIN,
        MyDevice::LOCALOFFSETMINUTES_MAX, _("%02d"), 0, 2);
    // With this, AcceptText restores the previous value when typed minutes are not a multiple of
    // 15, e.g. 20.
    m_pField[eFIELD_OFFSET_MINUTES]->SetMultiple(OFFSET_MINUTES_STEP);
    pOffsetLine->Add(m_pField[eFIELD_OFFSET_MINUTES], 0, wxALIGN_CENTER_VERTICAL, 5);
    m_pLabels[10] = NewLabel(this, ID_STATICTEXT4, _("Minutes"), "ID_STATICTEXT4");
    pOffsetLine->Add(m_pLabels[10], 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    pOffsetBox->Add(pOffsetLine, 0, wxALL, 5);
    pOffsetRow->Add(pOffsetBox, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(pOffsetRow, 0, wxEXPAND, 5);

    // The 8-point font goes to the column headers: Time, Week of Month, Day of Week and Month
    // (labels 1, 6, 7 and 8).
    const wxFont headerFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                            false, wxEmptyString);
    for (int i : { 1, 6, 7, 8 })
        m_pLabels[i]->SetFont(headerFont);

    // Fit sizes the panel to the sizer, and SetSizeHints makes that size its minimum.
    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);

    // All six spin buttons go to one handler, which finds its field by the event's id.
    Connect(ID_CHOICE1, wxEVT_CHOICE, wxCommandEventHandler(TimeTab::OnDstModeSelect));
    for (TimeField* pField : m_pField)
        Connect(pField->GetSpinButton()->GetId(), wxEVT_SPIN,
                wxSpinEventHandler(TimeTab::OnTimeSpin));
    // Focus events do not travel to the parent: bind on each text itself.
    for (TimeField* pField : m_pField)
        pField->GetTextCtrl()->Connect(wxID_ANY, wxEVT_KILL_FOCUS,
                                       wxFocusEventHandler(TimeTab::OnTimeTextKillFocus),
                                       nullptr, this);
    // This places the spin buttons for the initial text sizes; SetDeviceInterface places them
    // again after sizing the texts to their values.
    for (TimeField* pField : m_pField)
        PlaceSpinButton(pField->GetSpinButton(), pField->GetTextCtrl());

    // Creation order would visit all four time fields before any choice, because the choices are
    // created afterwards, column by column. Moving each window after the previous one makes Tab
    // walk the tab line by line: mode, start rule, stop rule, offset.
    wxWindow* order[] = {
        m_pDstMode,
        m_pField[eFIELD_START_HOUR], m_pField[eFIELD_START_MINUTE],
        m_pDstWeek[0], m_pDstDayOfWeek[0], m_pDstMonth[0],
        m_pField[eFIELD_STOP_HOUR], m_pField[eFIELD_STOP_MINUTE],
        m_pDstWeek[1], m_pDstDayOfWeek[1], m_pDstMonth[1],
        m_pField[eFIELD_OFFSET_HOURS], m_pField[eFIELD_OFFSET_MINUTES],
    };
    for (size_t i = 1; i < WXSIZEOF(order); ++i)
        order[i]->MoveAfterInTabOrder(order[i - 1]);

    // m_ruleGroup[0] takes the start rule's five controls and m_ruleGroup[1] the stop rule's, in
    // their tab order.
    for (int nRule = 0; nRule < 2; ++nRule)
        m_ruleGroup[nRule]
            .Add(m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR])
            .Add(m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE])
            .Add(m_pDstWeek[nRule])
            .Add(m_pDstDayOfWeek[nRule])
            .Add(m_pDstMonth[nRule]);
    // An offset the user starts from nothing is no offset, not the first hour.
    m_offsetGroup.Add(m_pField[eFIELD_OFFSET_HOURS], 0).Add(m_pField[eFIELD_OFFSET_MINUTES]);
}

// Any index outside 0 to eFIELD_COUNT - 1 gives nullptr rather than reading past m_pField.
TimeField* TimeTab::GetTimeField(int nIndex) const
{
    return nIndex >= 0 && nIndex < eFIELD_COUNT ? m_pField[nIndex] : nullptr;
}

// A linear search over the six fields; -1 means the id belongs to none, and callers then ignore
// the event.
int TimeTab::FieldOfSpinId(int nId) const
{
    for (int i = 0; i < eFIELD_COUNT; ++i)
        if (m_pField[i]->GetSpinButton()->GetId() == nId)
            return i;
    return -1;
}

// Same search as FieldOfSpinId, matching text control ids; -1 when none matches.
int TimeTab::FieldOfTextId(int nId) const
{
    for (int i = 0; i < eFIELD_COUNT; ++i)
        if (m_pField[i]->GetTextCtrl()->GetId() == nId)
            return i;
    return -1;
}

// Acts only when both windows belong to the same field; a mismatched pair places nothing.
void TimeTab::PlaceSpinButton(wxSpinButton* pSpin, wxTextCtrl* pText)
{
    for (TimeField* pField : m_pField)
        if (pField->GetSpinButton() == pSpin && pField->GetTextCtrl() == pText)
            pField->PlaceSpinButton();
}

// A null pDevice keeps any earlier device and only redoes the layout. With a device, the choices
// are filled from its strings and the fields are sized to their widest texts, then everything is
// disabled and reset until SetDialogValues.
void TimeTab::SetDeviceInterface(MyDevice* pDevice)
{
    if (pDevice)
    {
        m_pDevice = pDevice;
        // Item i of the choice is text(i) for i from 0 to nCount - 1, so the selection index is
        // the model's value.
        auto fillChoice = [](wxChoice* pChoice, int nCount, auto text) {
            wxArrayString items;
            for (int i = 0; i < nCount; ++i)
                items.Add(text(i));
            FillChoice(pChoice, items);
        };
        // The text width comes from the formatted minimum, maximum and 0; the offset fields also
        // fit RESET_UNSET. This is because SetValue shows an out-of-range value whole, and it
        // would otherwise be cut off.
        auto sizeField = [this](TimeField* pField) {
            wxArrayString texts;
            texts.Add(pField->FormatValue(pField->GetMin()));
            texts.Add(pField->FormatValue(pField->GetMax()));
            texts.Add(pField->FormatValue(0));
            // The offset a partial file leaves unset shows whole.
            if (pField == m_pField[eFIELD_OFFSET_HOURS] || pField == m_pField[eFIELD_OFFSET_MINUTES])
                texts.Add(pField->FormatValue(MyDevice::RESET_UNSET));
            pField->SizeToTexts(texts);
            pField->SetRange(pField->GetMin(), pField->GetMax());
            pField->PlaceSpinButton();
        };
        MyDevice* d = m_pDevice;

        // The week, day and month strings are fetched per rule, since the model takes the rule
        // index for them.
        fillChoice(m_pDstMode, MyDevice::DSTMODE_COUNT, [d](int i) { return d->GetDstModeString(i); });
        for (int nRule = 0; nRule < 2; ++nRule)
        {
            sizeField(m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR]);
            sizeField(m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE]);
            fillChoice(m_pDstWeek[nRule], MyDevice::DSTWEEK_COUNT,
                       [d, nRule](int i) { return d->GetDstWeekString(nRule, i); });
            fillChoice(m_pDstDayOfWeek[nRule], MyDevice::DSTDAYOFWEEK_COUNT,
                       [d, nRule](int i) { return d->GetDstDayOfWeekString(nRule, i); });
            fillChoice(m_pDstMonth[nRule], MyDevice::DSTMONTH_COUNT,
                       [d, nRule](int i) { return d->GetDstMonthString(nRule, i); });
        }
        sizeField(m_pField[eFIELD_OFFSET_HOURS]);
        sizeField(m_pField[eFIELD_OFFSET_MINUTES]);

        // Controls stay disabled until SetDialogValues enables them; meanwhile they show the first
        // item of each choice and 0.
        EnableControls(false);
        ResetControls();
    }
    Layout();
    m_pTopSizer->SetSizeHints(this);
}

// This toggles each field's text and spin button directly, for all rules whatever the mode.
// SetDialogValues then lets OnDstModeSelect disable the rules again unless Auto is selected.
void TimeTab::EnableControls(bool bEnable)
{
    m_pDstMode->Enable(bEnable);
    for (int nRule = 0; nRule < 2; ++nRule)
    {
        TimeField* pHour = m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR];
        TimeField* pMinute = m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE];
        pHour->GetSpinButton()->Enable(bEnable);
        pMinute->GetSpinButton()->Enable(bEnable);
        pHour->GetTextCtrl()->Enable(bEnable);
        pMinute->GetTextCtrl()->Enable(bEnable);
        m_pDstWeek[nRule]->Enable(bEnable);
        m_pDstDayOfWeek[nRule]->Enable(bEnable);
        m_pDstMonth[nRule]->Enable(bEnable);
    }
    m_pField[eFIELD_OFFSET_HOURS]->GetSpinButton()->Enable(bEnable);
    m_pField[eFIELD_OFFSET_MINUTES]->GetSpinButton()->Enable(bEnable);
    m_pField[eFIELD_OFFSET_HOURS]->GetTextCtrl()->Enable(bEnable);
    m_pField[eFIELD_OFFSET_MINUTES]->GetTextCtrl()->Enable(bEnable);
}

// Per TimeField's contract, SetValue(0) marks a field unset when 0 lies outside its range.
void TimeTab::ResetControls()
{
    m_pDstMode->SetSelection(0);
    for (int nRule = 0; nRule < 2; ++nRule)
    {
        m_pDstWeek[nRule]->SetSelection(0);
        m_pDstDayOfWeek[nRule]->SetSelection(0);
        m_pDstMonth[nRule]->SetSelection(0);
    }
    for (TimeField* pField : m_pField)
        pField->SetValue(0);
}

// Selections are the model's values as indices, matching the item order set up in
// SetDeviceInterface.
void TimeTab::SetDialogValues()
{
    if (!m_pDevice)
        return;
    m_pDstMode->SetSelection(m_pDevice->GetDstMode());
    for (int nRule = 0; nRule < 2; ++nRule)
    {
        m_pDstWeek[nRule]->SetSelection(m_pDevice->GetDstWeek(nRule));
        m_pDstDayOfWeek[nRule]->SetSelection(m_pDevice->GetDstDayOfWeek(nRule));
        m_pDstMonth[nRule]->SetSelection(m_pDevice->GetDstMonth(nRule));
        TimeField* pHour = m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR];
        TimeField* pMinute = m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE];
        // A rule never read shows no time either: 0:00 would count as one.
        if (m_pDevice->HasDstRule(nRule))
        {
            pHour->SetValue(m_pDevice->GetDstHour(nRule));
            pMinute->SetValue(m_pDevice->GetDstMinute(nRule));
        }
        else
        {
            pHour->SetNoValue();
            pMinute->SetNoValue();
        }
    }
    // An offset never received (-999) shows whole and stays unset.
    m_pField[eFIELD_OFFSET_HOURS]->SetValue(m_pDevice->GetLocalOffsetHours());
    m_pField[eFIELD_OFFSET_MINUTES]->SetValue(m_pDevice->GetLocalOffsetMinutes());

    // Everything is enabled first, and the mode handler below then narrows this down.
    EnableControls(true);

    // OnDstModeSelect reads the choice from the event object, so that object must be m_pDstMode;
    // the id 0 is not used there.
    wxCommandEvent event(wxEVT_CHOICE, 0);
    event.SetEventObject(m_pDstMode);
    OnDstModeSelect(event);
}

// Called before reading or comparing fields. Each AcceptText either moves typed text to the spin
// button or restores the previous value, and its result is ignored here.
void TimeTab::AcceptAllTexts()
{
    // Toolbar tools and menu items take no focus, so a typed value may not
    // have reached its spin button yet.
    for (TimeField* pField : m_pField)
        pField->AcceptText();
}

// Choices are written back as their selection indices; time fields go through store so that unset
// ones are skipped.
void TimeTab::GetDialogValues()
{
    if (!m_pDevice)
        return;
    AcceptAllTexts();
    auto store = [](TimeField* pField, const std::function<void(int)>& setter) {
        // A field that holds a value nobody set leaves the model as it is.
        if (!pField->IsUnset())
            setter(pField->GetValue());
    };
    MyDevice* d = m_pDevice;

    d->SetDstMode(m_pDstMode->GetSelection());
    for (int nRule = 0; nRule < 2; ++nRule)
    {
        d->SetDstWeek(nRule, m_pDstWeek[nRule]->GetSelection());
        d->SetDstDayOfWeek(nRule, m_pDstDayOfWeek[nRule]->GetSelection());
        d->SetDstMonth(nRule, m_pDstMonth[nRule]->GetSelection());
        store(m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR],
              [d, nRule](int n) { d->SetDstHour(nRule, n); });
        store(m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE],
              [d, nRule](int n) { d->SetDstMinute(nRule, n); });
    }
    store(m_pField[eFIELD_OFFSET_HOURS], [d](int n) { d->SetLocalOffsetHours(n); });
    store(m_pField[eFIELD_OFFSET_MINUTES], [d](int n) { d->SetLocalOffsetMinutes(n); });
}

// Only selection 2 enables both rules' choices and time fields; any other mode disables them. An
// event whose object is not a choice changes nothing.
void TimeTab::OnDstModeSelect(wxCommandEvent& event)
{
    wxChoice* pChoice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (!pChoice)
        return;
    const bool bEnable = pChoice->GetSelection() == 2;  // "Auto"
    for (int nRule = 0; nRule < 2; ++nRule)
    {
        m_pDstWeek[nRule]->Enable(bEnable);
        m_pDstDayOfWeek[nRule]->Enable(bEnable);
        m_pDstMonth[nRule]->Enable(bEnable);
        m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR]->EnableField(bEnable);
        m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE]->EnableField(bEnable);
    }
}

// Fields other than offset minutes only show the new position, because the spin button already
// holds it. Offset minutes are rounded to 15 and set in both spin and text through SetValue.
void TimeTab::OnTimeSpin(wxSpinEvent& event)
{
    const int nField = FieldOfSpinId(event.GetId());
    if (nField < 0)
        return;
    TimeField* pField = m_pField[nField];
    const int nPosition = event.GetPosition();
    if (nField != eFIELD_OFFSET_MINUTES)
    {
        pField->ShowValue(nPosition);
        return;
    }

    // The minutes go in steps of 15, in the direction of the arrow.
    const int nPrevious = pField->GetPreviousValue();
    int nMinutes;
    if (nPosition > nPrevious)
        nMinutes = (nPosition + OFFSET_MINUTES_STEP - 1) / OFFSET_MINUTES_STEP * OFFSET_MINUTES_STEP;
    else if (nPosition < nPrevious)
        nMinutes = nPosition / OFFSET_MINUTES_STEP * OFFSET_MINUTES_STEP;
    else
    {
        nMinutes = nPosition / OFFSET_MINUTES_STEP * OFFSET_MINUTES_STEP;
        if (nPosition % OFFSET_MINUTES_STEP == 1)
            nMinutes += OFFSET_MINUTES_STEP;
    }
    // Above the maximum, the value becomes the largest multiple of 15 not over it (a maximum of 59
    // would give 45). Below the minimum, it becomes the minimum itself.
    if (nMinutes > pField->GetMax())
        nMinutes = pField->GetMax() / OFFSET_MINUTES_STEP * OFFSET_MINUTES_STEP;
    if (nMinutes < pField->GetMin())
        nMinutes = pField->GetMin();
    pField->SetValue(nMinutes);
}

// Skip lets the text control's own focus handling run as well. Since the handler is bound on the
// text, the event id is the text's, which FieldOfTextId maps to a field.
void TimeTab::OnTimeTextKillFocus(wxFocusEvent& event)
{
    event.Skip();
    const int nField = FieldOfTextId(event.GetId());
    if (nField < 0)
        return;
    m_pField[nField]->AcceptText();
}

// Each added line is a label, then the program's value and the device's, separated by tabs.
// Nothing is added for settings that agree.
void TimeTab::CompareControlValues(wxArrayString& lines)
{
    if (!m_pDevice)
        return;
    AcceptAllTexts();
    MyDevice* d = m_pDevice;

    // Modes compare as selection indices, and the texts only label the line.
    const int nProgramMode = m_pDstMode->GetSelection();
    const int nDeviceMode = d->GetDstMode();
    if (nProgramMode != nDeviceMode)
        lines.Add(wxString::Format(_("Daylight Saving Time Mode\t%s\t%s"),
                                   ChoiceText(nProgramMode, d->GetDstModeString(nProgramMode)),
                                   ChoiceText(nDeviceMode, d->GetDstModeString(nDeviceMode))));

    // A field that shows no value compares as none, never as the model's;
    // a rule the model has no value for is none as well.
    for (int nRule = 0; nRule < 2; ++nRule)
    {
        // Both sides use the same format, so equal values give equal texts; e.g. hour 7, minute 5
        // gives "07:05" followed by the three choice texts.
        const wxString strFormat = _("%02d:%02d %s %s %s");
        TimeField* pHour = m_pField[nRule == 0 ? eFIELD_START_HOUR : eFIELD_STOP_HOUR];
        TimeField* pMinute = m_pField[nRule == 0 ? eFIELD_START_MINUTE : eFIELD_STOP_MINUTE];
        const int nWeek = m_pDstWeek[nRule]->GetSelection();
        const int nDay = m_pDstDayOfWeek[nRule]->GetSelection();
        const int nMonth = m_pDstMonth[nRule]->GetSelection();
        wxString strProgram;
        if (!pHour->IsUnset() && !pMinute->IsUnset())
            strProgram = wxString::Format(strFormat, pHour->GetValue(), pMinute->GetValue(),
                ChoiceText(nWeek, d->GetDstWeekString(nRule, nWeek)),
                ChoiceText(nDay, d->GetDstDayOfWeekString(nRule, nDay)),
                ChoiceText(nMonth, d->GetDstMonthString(nRule, nMonth)));
        wxString strDevice;
        // The device side uses the rule's own string getters rather than the indices, and it stays
        // empty when the model has no such rule. An empty side differs from any filled one, so a
        // rule set on one side only is listed.
        if (d->HasDstRule(nRule))
            strDevice = wxString::Format(strFormat, d->GetDstHour(nRule), d->GetDstMinute(nRule),
                                         d->GetDstWeekString(nRule), d->GetDstDayOfWeekString(nRule),
                                         d->GetDstMonthString(nRule));
        if (strProgram != strDevice)
            lines.Add(wxString::Format(nRule == 0 ? _("Daylight Saving Time Start\t%s\t%s")
                                                  : _("Daylight Saving Time Stop\t%s\t%s"),
                                       strProgram, strDevice));
    }

    TimeField* pHours = m_pField[eFIELD_OFFSET_HOURS];
    TimeField* pMinutes = m_pField[eFIELD_OFFSET_MINUTES];
    const int nDeviceHours = d->GetLocalOffsetHours();
    const int nDeviceMinutes = d->GetLocalOffsetMinutes();
    const int nProgramHours = pHours->GetValue();
    const int nProgramMinutes = pMinutes->GetValue();
    // One unset offset field makes the whole program offset unset. On the device side, a value
    // outside either field's range counts as not set. Both flags go to ValuesDiffer and
    // WithoutMissingValues along with the numbers.
    const bool bProgramSet = !pHours->IsUnset() && !pMinutes->IsUnset();
    const bool bDeviceSet = pHours->IsInRange(nDeviceHours) && pMinutes->IsInRange(nDeviceMinutes);
    if (ValuesDiffer(bProgramSet, nProgramHours, bDeviceSet, nDeviceHours)
        || ValuesDiffer(bProgramSet, nProgramMinutes, bDeviceSet, nDeviceMinutes))
        lines.Add(WithoutMissingValues(
            wxString::Format(_("Local Time Offset\t%+2d:%02d\t%+2d:%02d"),
                             nProgramHours, nProgramMinutes, nDeviceHours, nDeviceMinutes),
            bProgramSet, bDeviceSet));
}
