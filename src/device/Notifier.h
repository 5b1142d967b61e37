#ifndef NOTIFIER_H
#define NOTIFIER_H

#include <wx/string.h>

#include <functional>

// The device library shows no windows. The application installs a notifier
// that puts the message in a message box (OK, centred); tests install one
// that records it. Without one the message goes to standard error.
using MessageNotifier = std::function<void(const wxString& message, const wxString& caption)>;

// Installs the notifier (an empty one restores the default) and returns the
// one it replaces.
MessageNotifier SetMessageNotifier(MessageNotifier notifier);

// Called on the GUI thread only.
void NotifyMessage(const wxString& message, const wxString& caption);

#endif // NOTIFIER_H
