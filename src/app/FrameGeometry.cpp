#include "FrameGeometry.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#endif

wxRect OuterFrameRect(wxTopLevelWindow* window)
{
#if defined(__WXGTK__) && defined(GDK_WINDOWING_X11)
    // Only the X server knows the reparenting window manager's frame; other
    // displays (Wayland) draw the decoration themselves, as the toolkit counts it.
    GdkWindow* gdkWindow = window->IsShownOnScreen() ? gtk_widget_get_window(window->GetHandle()) : nullptr;
    if (gdkWindow && GDK_IS_X11_DISPLAY(gdk_window_get_display(gdkWindow)))
    {
        GdkRectangle frame{0, 0, 0, 0};
        gdk_window_get_frame_extents(gdkWindow, &frame);
        if (frame.width > 0 && frame.height > 0)
            return wxRect(frame.x, frame.y, frame.width, frame.height);
    }
#endif
    return wxRect(window->GetPosition(), window->GetSize());
}
