// Requests that reach a window the way a desktop sends them: through the
// window manager, over the X server.
#ifndef WINDOWMANAGERREQUEST_H
#define WINDOWMANAGERREQUEST_H

class wxTopLevelWindow;

namespace gui
{

// Asks the window manager to close the window, as a taskbar or a pager
// does (_NET_CLOSE_WINDOW): the window manager then sends the window its
// WM_DELETE_WINDOW, as a click on the close box does. False when the window
// is not on an X display or not shown.
bool RequestCloseThroughWindowManager(wxTopLevelWindow* window);

} // namespace gui

#endif
