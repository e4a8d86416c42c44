// Starts wb_peer (another site in a process of its own) and talks to it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace wbtest {

// Owns one child process and the parent's ends of two pipes, one to its stdin and one from its
// stdout. It cannot be copied, because two owners would close the same descriptors and end the
// same process twice.
class Peer {
public:
    Peer() = default;
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;
    ~Peer() { stop(); }

    bool start()
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        const char *dir = getenv("VYM_BIN_DIR");
        const std::string bin = std::string(dir ? dir : ".") + "/wb_peer";
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            execl(bin.c_str(), bin.c_str(), static_cast<char *>(nullptr));
            // Reached only when exec fails. _exit skips the exit handlers and the stdio buffers
            // copied from the parent.
            _exit(127);
        }
        // The parent must drop the child's ends: while it kept out[1] open, a dead child would
        // never show as end of file in readReply.
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        return readReply(20000) == "ready";
    }

    // One command; its reply without the leading "@" ("" on time-out).
    std::string cmd(const std::string &line, int timeoutMs = 30000)
    {
        const std::string l = line + "\n";
        if (m_in < 0 || write(m_in, l.data(), l.size()) != ssize_t(l.size()))
            return std::string();
        return readReply(timeoutMs);
    }

    // Quit gets up to 10 s for a reply, then the exit gets 250 polls of 20 ms, about 5 s, and
    // SIGKILL follows. The members go back to -1, so a second call, such as the destructor's after
    // an explicit stop, does nothing.
    void stop()
    {
        if (m_in >= 0) {
            cmd("quit", 10000);
            close(m_in);
            m_in = -1;
        }
        if (m_pid > 0) {
            for (int i = 0; i < 250 && waitpid(m_pid, nullptr, WNOHANG) != m_pid; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Once waitpid has reaped the child this probe fails, so only a process that is still
            // there gets killed.
            if (kill(m_pid, 0) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
            m_pid = -1;
        }
        if (m_out >= 0) {
            close(m_out);
            m_out = -1;
        }
    }

private:
    // Returns the next line that starts with '@', without that sign, and drops other lines before
    // it. With the lines log, @ok and @x buffered it gives ok and keeps @x for the next call. The
    // result is empty on time-out, end of file or a read error.
    std::string readReply(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            size_t nl;
            while ((nl = m_buf.find('\n')) != std::string::npos) {
                std::string line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                if (!line.empty() && line[0] == '@')
                    return line.substr(1);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return std::string();
            struct pollfd p = {m_out, POLLIN, 0};
            // A time-out or an interrupted poll goes round again, and the deadline check above
            // ends the loop.
            if (poll(&p, 1, int(left)) <= 0)
                continue;
            char chunk[65536];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return std::string();
            m_buf.append(chunk, size_t(n));
        }
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buf;
};

} // namespace wbtest
