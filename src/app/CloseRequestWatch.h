#ifndef CLOSEREQUESTWATCH_H
#define CLOSEREQUESTWATCH_H

#include <functional>

class wxTopLevelWindow;

// A close request from the window manager (the close box, a taskbar's
// close) that reaches a window while a modal dialog has disabled it: the
// toolkit drops such a request, so this hands it to a function of the
// window's, called in the window's next turn. A request to an enabled
// window is left to the toolkit, which closes the window itself.
class CloseRequestWatch
{
public:
    CloseRequestWatch(wxTopLevelWindow* window, std::function<void()> onRequestWhileDisabled);
    ~CloseRequestWatch();

    CloseRequestWatch(const CloseRequestWatch&) = delete;
    CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

    // Called by the toolkit's hook for every close request to any window.
    void Notice(const void* widget);

private:
    wxTopLevelWindow* m_pWindow;
    std::function<void()> m_onRequest;
    unsigned int m_nSignal;
    unsigned long m_nHook;
};

#endif
