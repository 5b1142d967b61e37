#ifndef FRAMEGEOMETRY_H
#define FRAMEGEOMETRY_H

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Where the window and the window manager's frame around it are on the
// screen, as the windowing system has them. The toolkit's own position of
// a top-level window can be off under a reparenting window manager: it
// shares one record of frame sizes between all windows, which another
// window's frame (a closing dialog's) can change, and then takes the
// position of the window's inside for the frame's. Without the X server's
// answer (not shown yet, a display other than X11, another toolkit port)
// the toolkit's.
wxRect OuterFrameRect(wxTopLevelWindow* window);

#endif
