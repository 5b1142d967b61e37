// A piece of a test run in a child process of its own: for what a process
// cannot undo (giving up root, a file-size limit, a mount namespace).
#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct ChildResult
{
    int status;         // the body's result; -1 when no child ran or a signal ended it
    std::string text;   // what the body put into its text
};

// Runs body in a forked child, which exits with what body returns; its text
// comes back through a pipe.
inline ChildResult RunInChild(const std::function<int(std::string& text)>& body)
{
    ChildResult result{-1, "the child could not be started"};
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        std::string text;
        const int status = body(text);
        (void)!write(fds[1], text.data(), text.size());
        _exit(status);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return result;
    }
    result.text.clear();
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

#endif // CHILDPROCESS_H
