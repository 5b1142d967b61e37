#ifndef WORKEREVENT_H
#define WORKEREVENT_H

#include <wx/event.h>
#include <wx/string.h>

// The workers set the payload of their one event and post copies of it;
// the main window takes the message, percentage and status from a copy.
inline void SetWorkerPayload(wxThreadEvent* pEvent, const wxString& message, int percentage, long status)
{
    pEvent->SetString(message);
    pEvent->SetInt(percentage);
    pEvent->SetExtraLong(status);
}

inline void PostWorkerEvent(wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler)
{
    if (pEvent != nullptr && pEvtHandler != nullptr)
        wxQueueEvent(pEvtHandler, pEvent->Clone());
}

#endif
