// The device commands of the main window: preparation on the GUI thread,
// the worker thread, and the handling of the worker's events.

#include "wx7386UtilityMain.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "CommunicationTab.h"
#include "IRIGTab.h"
#include "ProgrammablePulseTab.h"
#include "SystemTab.h"
#include "TimeSeam.h"
#include "TimeTab.h"
#include "VerifyResults.h"
#include "VersionTab.h"

namespace
{
void ShowMessage(const wxString& text)
{
    wxMessageBox(text, wxT("Message"), wxOK | wxCENTRE);
}
}

void wx7386UtilityFrame::OnDeviceCommand(wxCommandEvent& event)
{
    // The modal progress dialog keeps commands out while one runs; one that
    // still arrives must not touch the model the worker is using.
    if (m_pProgressDialog || m_bClosing)
        return;

    const int id = event.GetId();
    wxString title;
    bool canAbort = true;
    if (id == ID_MENU_READ || id == ID_TOOL_READ)
    {
        m_eOperation = eOPERATION_READ;
        title = _("Reading Device Configuration");
        m_Device.ResetSettings();
        EnableAllControls(false);
        ResetAllControls();
        EnableConfigurationCommands(false);
    }
    else if (id == ID_MENU_WRITE || id == ID_TOOL_WRITE)
    {
        m_eOperation = eOPERATION_WRITE;
        title = _("Writing Device Configuration");
        GetAllDialogValues();
    }
    else if (id == ID_MENU_VERIFY || id == ID_TOOL_VERIFY)
    {
        m_eOperation = eOPERATION_VERIFY;
        title = _("Verifying Device Configuration");
        m_ProgramValues = m_Device;
        m_Device.ResetSettings();
    }
    else if (id == ID_MENU_CLEAR_EVENTS || id == ID_TOOL_CLEAR_EVENTS)
    {
        title = _("Clearing Event Buffer");
        if (wxMessageBox(wxT("Are you sure you want to clear the event buffer?"), wxEmptyString, wxYES_NO) != wxYES)
            return;
        m_eOperation = eOPERATION_CLEAR_EVENTS;
    }
    else if (id == ID_MENU_UPLOAD_FIRMWARE || id == ID_TOOL_UPLOAD_FIRMWARE)
    {
        title = _("Uploading Firmware");
        canAbort = false;
        if (!PrepareFirmwareUpload())
        {
            m_eOperation = eOPERATION_NONE;
            return;
        }
        m_eOperation = eOPERATION_UPLOAD;
    }
    else
        return;

    if (m_eOperation == eOPERATION_NONE)
        return;

    const wxString error = wxString::Format(_("Error %s"), title);

    // The previous worker has posted its last event by now: join it.
    ReleaseFinishedThread();
    if (CreateThread(wxTHREAD_JOINABLE) != wxTHREAD_NO_ERROR)
    {
        // No system thread behind it, so nothing to join.
        wxCriticalSectionLocker lock(m_critSection);
        delete m_thread;
        m_thread = nullptr;
        ShowMessage(error);
        return;
    }

    long style = wxPD_APP_MODAL | wxPD_AUTO_HIDE;
    if (canAbort)
        style |= wxPD_CAN_ABORT;
    m_pProgressDialog = new wxProgressDialog(title, wxString::Format(_("%s..."), title), 100, this, style);

    if (GetThread()->Run() != wxTHREAD_NO_ERROR)
    {
        m_pProgressDialog->Destroy();
        m_pProgressDialog = nullptr;
        // Let the unstarted thread end so it can be joined.
        GetThread()->Delete();
        ReleaseFinishedThread();
        ShowMessage(error);
    }
}

wxThread::ExitCode wx7386UtilityFrame::Entry()
{
    // The GUI thread leaves the operation alone while the worker runs.
    const DeviceOperation operation = m_eOperation;

    wxThreadEvent event(wxEVT_THREAD, ID_THREAD_UPDATE);
    event.SetString(wxEmptyString);
    event.SetInt(-1);
    event.SetExtraLong(-1);

    if (m_Device.GeneralWorker(&m_SerialPortInterface, eOPERATION_ESTABLISH, &event, this, GetThread(),
                               operation == eOPERATION_UPLOAD))
    {
        if (operation == eOPERATION_UPLOAD)
            m_Device.UploadWorker(&m_SerialPortInterface, &event, this, GetThread());
        else
            m_Device.GeneralWorker(&m_SerialPortInterface, operation, &event, this, GetThread());
    }
    return 0;
}

void wx7386UtilityFrame::OnThreadUpdate(wxThreadEvent& event)
{
    HandleWorkerEvent(event.GetString(), event.GetInt(), event.GetExtraLong());
}

wxString wx7386UtilityFrame::OperationWord() const
{
    switch (m_eOperation)
    {
    case eOPERATION_READ:
        return _("read");
    case eOPERATION_WRITE:
        return _("write");
    case eOPERATION_VERIFY:
        return _("verify");
    case eOPERATION_CLEAR_EVENTS:
        return _("clear events");
    case eOPERATION_UPLOAD:
        return _("upload");
    default:
        return wxEmptyString;
    }
}

void wx7386UtilityFrame::HandleWorkerEvent(const wxString& message, int percentage, long status)
{
    // One question at a time: what arrives meanwhile waits for the answer.
    if (m_bAskingCancel)
    {
        m_aHeldEvents.push_back(HeldEvent{message, percentage, status});
        return;
    }

    bool cancelled = false;
    if (m_pProgressDialog)
    {
        if (status > 0 && percentage >= 0)
            cancelled = !m_pProgressDialog->Update(percentage, message);
        else if (status == 0)
            cancelled = !m_pProgressDialog->Pulse(message);
        m_pProgressDialog->Fit();
    }

    if (cancelled)
    {
        // A worker that has already ended needs no pause.
        wxThread* worker = GetThread();
        if (worker && worker->IsRunning())
            worker->Pause();
        worker = nullptr;
        m_bAskingCancel = true;
        const int answer = wxMessageBox(
            wxString::Format(_("Are you sure you want to cancel the %s process?"), OperationWord()),
            wxEmptyString, wxYES_NO);
        m_bAskingCancel = false;
        wxThread* thread = GetThread();
        if (thread && thread->IsPaused())
            thread->Resume();

        if (answer == wxYES || m_bClosing)
        {
            m_aHeldEvents.clear();
            if (thread)
                thread->Delete(nullptr, wxTHREAD_WAIT_YIELD);
            RunClosingSteps();
            return;
        }

        // No: the operation goes on, and this event (it may be the
        // completion or an error) is applied now, then the held ones.
        if (m_pProgressDialog)
            m_pProgressDialog->Resume();
        HandleWorkerEvent(message, percentage, status);
        while (!m_bAskingCancel && !m_aHeldEvents.empty())
        {
            const HeldEvent held = m_aHeldEvents.front();
            m_aHeldEvents.erase(m_aHeldEvents.begin());
            HandleWorkerEvent(held.message, held.percentage, held.status);
        }
        return;
    }

    if (percentage == 100 && status >= 0)
    {
        TimeSeam::Sleep(500);
        switch (m_eOperation)
        {
        case eOPERATION_READ:
            SetAllDialogValues();
            EnableConfigurationCommands(true);
            break;
        case eOPERATION_VERIFY:
        {
            wxArrayString lines;
            m_pSystemTab->CompareControlValues(lines);
            m_pCommunicationTab->CompareControlValues(lines);
            m_pTimeTab->CompareControlValues(lines);
            m_pIRIGTab->CompareControlValues(lines);
            m_pProgrammablePulseTabA->CompareControlValues(lines);
            m_pProgrammablePulseTabB->CompareControlValues(lines);
            if (!lines.IsEmpty())
            {
                VerifyResults dialog(this, wxID_ANY);
                dialog.SetGridText(lines);
                dialog.ShowModal();
            }
            else
                ShowMessage(wxT("No Differences.\nDevice Settings match current program settings."));
            RestoreProgramValues();
            break;
        }
        case eOPERATION_UPLOAD:
            ResetAfterFailure();
            break;
        default:
            break;
        }
        TimeSeam::Sleep(125);
        // The dialog hid itself at its maximum; it is not needed any more.
        if (m_pProgressDialog)
        {
            m_pProgressDialog->Destroy();
            m_pProgressDialog = nullptr;
        }
        m_eOperation = eOPERATION_NONE;
        CloseIfRequested();
        return;
    }

    if (status < 0)
    {
        // A port that did not open says why, on a line of its own.
        const wxString why = status == eWORKERSTATUS_CANNOT_START ? m_SerialPortInterface.GetOpenFailure()
                                                                    : wxString();
        ShowMessage(why.empty() ? message : message + wxT("\n") + why);
        RunClosingSteps();
    }
}

void wx7386UtilityFrame::ResetAfterFailure()
{
    m_Device.ResetSettings();
    EnableAllControls(false);
    ResetAllControls();
    EnableConfigurationCommands(false);
}

void wx7386UtilityFrame::RestoreProgramValues()
{
    // The clock's values served the comparison only: Save and Write go on
    // with the program's, a setting without value among them.
    static_cast<MyDeviceValues&>(m_Device) = m_ProgramValues;
}

void wx7386UtilityFrame::RunClosingSteps()
{
    if (m_pProgressDialog)
    {
        m_pProgressDialog->Destroy();
        m_pProgressDialog = nullptr;
    }
    if (m_eOperation == eOPERATION_READ || m_eOperation == eOPERATION_UPLOAD)
        ResetAfterFailure();
    else if (m_eOperation == eOPERATION_VERIFY)
        RestoreProgramValues();
    wxWakeUpIdle();
    m_eOperation = eOPERATION_NONE;
    CloseIfRequested();
}

void wx7386UtilityFrame::OnCloseRequestWhileBusy()
{
    // Only while the progress dialog holds the window (its cancel question
    // included); the differences after a verify are read first, as the
    // toolkit has it for every dialog that waits for the user.
    if (m_bClosing || !m_pProgressDialog || !m_pProgressDialog->IsShown())
        return;
    m_bCloseWhenDone = true;
    // Asked as the progress dialog's own close asks: its next update reports
    // a cancel, which brings up the cancel question. An upload cannot be
    // cancelled; its dialog refuses, and the upload is waited for.
    if (!m_bAskingCancel)
        m_pProgressDialog->Close();
}

void wx7386UtilityFrame::CloseIfRequested()
{
    if (m_bCloseWhenDone && !m_bClosing)
        CallAfter([this] { Close(); });
}

bool wx7386UtilityFrame::ReleaseFinishedThread()
{
    wxThread* thread = GetThread();
    if (!thread)
        return true;
    // A paused worker waits for an answer; it is never left behind.
    if (thread->IsPaused())
        return false;
    thread->Wait();
    wxCriticalSectionLocker lock(m_critSection);
    delete m_thread;
    m_thread = nullptr;
    return true;
}
