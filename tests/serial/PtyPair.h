#ifndef SERIAL_TESTS_PTYPAIR_H
#define SERIAL_TESTS_PTYPAIR_H

// A pseudo-terminal standing in for the line: the program opens the slave
// path, the test plays the far end on the master. A spare slave descriptor
// stays open so that the master keeps working while the port is closed.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PtyPair
{
public:
    PtyPair()
    {
        char name[256] = {0};
        if (openpty(&m_master, &m_spare, name, nullptr, nullptr) == 0)
        {
            m_path = name;
            termios t;
            tcgetattr(m_spare, &t);
            cfmakeraw(&t);
            tcsetattr(m_spare, TCSANOW, &t);
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PtyPair()
    {
        CloseMaster();
        if (m_spare >= 0)
            close(m_spare);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    int Spare() const { return m_spare; }

    // The clock sends; a set abandon flag gives up on a full line.
    void Write(const std::string& bytes, const std::atomic<bool>* abandon = nullptr)
    {
        size_t done = 0;
        while (m_master >= 0 && done < bytes.size() && !(abandon && *abandon))
        {
            ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            else
                WaitFor(POLLOUT, 10);
        }
    }

    // What the program sent, collected until nothing more came for quietMs.
    std::string ReadAll(int quietMs = 100)
    {
        std::string bytes;
        while (m_master >= 0 && WaitFor(POLLIN, quietMs))
        {
            char chunk[4096];
            ssize_t n = ::read(m_master, chunk, sizeof(chunk));
            if (n <= 0)
                break;
            bytes.append(chunk, static_cast<size_t>(n));
        }
        return bytes;
    }

    // Reads until the bytes received end with the given text or the time
    // runs out; returns everything read.
    std::string ReadUntilSeen(const std::string& text, int timeoutMs)
    {
        std::string bytes;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_master >= 0 && bytes.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
        {
            if (!WaitFor(POLLIN, 10))
                continue;
            char chunk[4096];
            ssize_t n = ::read(m_master, chunk, sizeof(chunk));
            if (n > 0)
                bytes.append(chunk, static_cast<size_t>(n));
        }
        return bytes;
    }

    // The far end hangs up.
    void CloseMaster()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }

    // Fills the program's output path until nothing more fits, so that its
    // next write times out. Returns the number of filler bytes.
    size_t FillOutput(char filler)
    {
        int fd = m_spare;
        int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        size_t total = 0;
        // Smaller and smaller blocks, until not even one byte fits.
        for (size_t size : {1024, 64, 1})
        {
            std::string block(size, filler);
            int quiet = 0;
            while (quiet < 5)
            {
                ssize_t n = ::write(fd, block.data(), block.size());
                if (n > 0)
                {
                    total += static_cast<size_t>(n);
                    quiet = 0;
                }
                else
                {
                    ++quiet;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        }
        fcntl(fd, F_SETFL, flags);
        return total;
    }

private:
    bool WaitFor(short events, int timeoutMs)
    {
        pollfd p = {m_master, events, 0};
        return poll(&p, 1, timeoutMs) > 0 && (p.revents & events);
    }

    int m_master = -1;
    int m_spare = -1;
    std::string m_path;
};

// Runs a function on another thread after a delay (the far end acting later).
class Later
{
public:
    template <typename F>
    Later(int delayMs, F function)
        : m_thread([delayMs, function]() {
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              function();
          })
    {
    }
    ~Later() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

inline long long ElapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

#endif
