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
        // Until the window manager has sized the frame it made (1 x 1 at
        // first), the frame does not hold the window: then the toolkit's
        // geometry is the better one.
        GdkRectangle frame{0, 0, 0, 0};
        gdk_window_get_frame_extents(gdkWindow, &frame);
        if (frame.width >= gdk_window_get_width(gdkWindow) && frame.height >= gdk_window_get_height(gdkWindow))
            return wxRect(frame.x, frame.y, frame.width, frame.height);
    }
#endif
    return wxRect(window->GetPosition(), window->GetSize());
}
