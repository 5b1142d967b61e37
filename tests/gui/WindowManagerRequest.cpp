/*
 * Asks the window manager to close a top-level window by sending a _NET_CLOSE_WINDOW message to
 * the root window over a separate X connection.
 */
#include "WindowManagerRequest.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

namespace gui
{

bool RequestCloseThroughWindowManager(wxTopLevelWindow* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
    // No GDK window, or a GDK window that is not on X, leaves nothing to address.
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return false;
    // A connection of its own, as another client's would be.
    Display* display = XOpenDisplay(gdk_display_get_name(gdk_window_get_display(gdkWindow)));
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gdk_x11_window_get_xid(gdkWindow);
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;    // from a pager or taskbar: a user's request
    // The window manager hears such requests at the root window through these redirect masks.
    const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Closing the connection also flushes the queued request to the server.
    XCloseDisplay(display);
    // Non-zero means only that the event was sent, not that the window closed.
    return sent != 0;
}

} // namespace gui
