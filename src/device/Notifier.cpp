/*
 * Keeps one process-wide notifier behind a mutex. Setting it swaps the new one in and returns the
 * one it replaced. Notifying copies the current notifier under the lock and calls the copy after
 * releasing it, so a notifier that calls SetMessageNotifier does not deadlock.
 */
#include "Notifier.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace
{

std::mutex& NotifierMutex()
{
    static std::mutex mutex;
    return mutex;
}

MessageNotifier& CurrentNotifier()
{
    static MessageNotifier notifier;
    return notifier;
}

} // namespace

MessageNotifier SetMessageNotifier(MessageNotifier notifier)
{
    std::lock_guard<std::mutex> lock(NotifierMutex());
    // After the swap the parameter holds the replaced notifier, which is returned.
    std::swap(CurrentNotifier(), notifier);
    return notifier;
}

void NotifyMessage(const wxString& message, const wxString& caption)
{
    MessageNotifier notifier;
    {
        std::lock_guard<std::mutex> lock(NotifierMutex());
        notifier = CurrentNotifier();
    }
    if (notifier)
        notifier(message, caption);
    else
        std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(caption.utf8_str()),
                     static_cast<const char*>(message.utf8_str()));
}
