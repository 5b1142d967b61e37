/*
 * Repeats an operation chosen by the PROBE variable twenty times a round for twelve rounds and
 * prints heap in use after each round.
 */
#include "GuiTest.h"
#include <cstdio>
using Frame = wx7386UtilityFrame;
class TmpLeak : public gui::MainWindowTest {};
TEST_F(TmpLeak, Probe)
{
    CreateFrame();
    const char* which = getenv("PROBE");
    long id = Frame::ID_MENU_READ;
    // The write probe reads once first, then repeats the write.
    if (which && std::string(which) == "write") { ASSERT_TRUE(Run(Frame::ID_MENU_READ)); id = Frame::ID_MENU_WRITE; }
    if (which && std::string(which) == "upload") id = Frame::ID_MENU_UPLOAD_FIRMWARE;
    // An id of 0 selects the progress dialog loop below.
    if (which && std::string(which) == "progress") id = 0;
    bool direct = which && std::string(which) == "direct";
    bool nohandler = which && std::string(which) == "nohandler";
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 20; ++i) {
            // Calls the device's worker directly, bypassing the menu; nohandler passes no event
            // handler, and the frame's pending events are deleted after each call.
            if (direct || nohandler) { wxThreadEvent ev(wxEVT_THREAD, Frame::ID_THREAD_UPDATE); frame->m_Device.GeneralWorker(&frame->m_SerialPortInterface, eOPERATION_READ, &ev, nohandler ? nullptr : (wxEvtHandler*)frame, nullptr); frame->DeletePendingEvents(); }
            else if (id) { ASSERT_TRUE(Run(id)); }
            else { wxProgressDialog* d = new wxProgressDialog("t", "m", 100, frame, wxPD_APP_MODAL|wxPD_AUTO_HIDE|wxPD_CAN_ABORT); for (int k = 0; k < 100; ++k) { d->Update(k % 99, wxString::Format("Reading... %d%%", k)); d->Fit(); } d->Update(100, "y"); d->Destroy(); gui::Pump(); }
        }
        gui::Pump();
        if (getenv("CLEARLOG")) clock.ClearLog();
        std::printf("round %d heap %ld kB\n", round, gui::HeapInUseKb());
    }
}
