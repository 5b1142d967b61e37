#include "FrameGeometry.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

wxRect OuterFrameRect(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    // Looked up in the toolkit's own libraries, which carry no headers here.
    struct Rectangle
    {
        int x, y, width, height;
    };
    using WindowFn = void* (*)(void*);
    using FrameExtentsFn = void (*)(void*, Rectangle*);
    static const auto windowOf = reinterpret_cast<WindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto frameExtents =
        reinterpret_cast<FrameExtentsFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    void* gdkWindow = windowOf && frameExtents && window->IsShownOnScreen() ? windowOf(window->GetHandle())
                                                                             : nullptr;
    if (gdkWindow)
    {
        Rectangle frame{0, 0, 0, 0};
        frameExtents(gdkWindow, &frame);
        if (frame.width > 0 && frame.height > 0)
            return wxRect(frame.x, frame.y, frame.width, frame.height);
    }
#endif
    return wxRect(window->GetPosition(), window->GetSize());
}
