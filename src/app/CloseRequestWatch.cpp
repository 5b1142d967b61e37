#include "CloseRequestWatch.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace
{
// Emission hooks run before any handler of the signal, so the toolkit's
// own handler, which swallows the request, cannot hide it from us.
gboolean OnDeleteEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
{
    if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]))
        static_cast<CloseRequestWatch*>(data)->Notice(g_value_get_object(&values[0]));
    return TRUE;    // stay installed
}
}
#endif

CloseRequestWatch::CloseRequestWatch(wxTopLevelWindow* window, std::function<void()> onRequestWhileDisabled)
    : m_pWindow(window), m_onRequest(std::move(onRequestWhileDisabled)), m_nSignal(0), m_nHook(0)
{
#ifdef __WXGTK__
    m_nSignal = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
    if (m_nSignal)
        m_nHook = g_signal_add_emission_hook(m_nSignal, 0, &OnDeleteEvent, this, nullptr);
#endif
}

CloseRequestWatch::~CloseRequestWatch()
{
#ifdef __WXGTK__
    if (m_nHook)
        g_signal_remove_emission_hook(m_nSignal, m_nHook);
#endif
}

void CloseRequestWatch::Notice(const void* widget)
{
    if (widget != static_cast<const void*>(m_pWindow->GetHandle()) || m_pWindow->IsEnabled()
        || m_pWindow->IsBeingDeleted())
        return;
    // Outside the toolkit's signal emission, in the window's own turn.
    m_pWindow->GetEventHandler()->CallAfter(m_onRequest);
}
