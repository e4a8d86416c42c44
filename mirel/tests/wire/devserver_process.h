// Starts the development server for one test and talks to its control
// channel (one command line in, one reply line out). The server stops by
// itself when the test process goes away (end of its standard input) or after
// its lifetime.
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
#include <vector>

namespace vymtest {

class DevServer {
public:
    DevServer() = default;
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;
    ~DevServer() { shutdown(); }

    static std::string binary()
    {
        const char *dir = getenv("VYM_BIN_DIR");
        return std::string(dir ? dir : ".") + "/vym-devserver";
    }

    // Spawns the server; true once it reported its websocket port.
    bool start(const std::vector<std::string> &extra = {}, int lifetimeSeconds = 90)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        std::vector<std::string> args = {binary(), "--control", "--lifetime", std::to_string(lifetimeSeconds)};
        args.insert(args.end(), extra.begin(), extra.end());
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
            std::vector<char *> argv;
            for (auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        const std::string first = readLine(20000);
        if (first.rfind("ws-port ", 0) != 0)
            return false;
        port = atoi(first.c_str() + 8);
        return port > 0;
    }

    // Sends one command and returns its reply line ("" on time-out).
    std::string cmd(const std::string &line, int timeoutMs = 30000)
    {
        const std::string l = line + "\n";
        if (write(m_in, l.data(), l.size()) != ssize_t(l.size()))
            return std::string();
        return readLine(timeoutMs);
    }

    void shutdown()
    {
        if (m_in >= 0) {
            close(m_in);
            m_in = -1;
        }
        if (m_pid > 0) {
            for (int i = 0; i < 100; ++i) {
                if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (m_pid > 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                m_pid = -1;
            }
        }
        if (m_out >= 0) {
            close(m_out);
            m_out = -1;
        }
    }

    // Ends the server at once, the way a crash or kill -9 does: no close
    // frames, no goodbye.
    void kill9()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_in >= 0) {
            close(m_in);
            m_in = -1;
        }
        if (m_out >= 0) {
            close(m_out);
            m_out = -1;
        }
    }

    // The next line the server prints (its further port lines), "" on time-out.
    std::string nextLine(int timeoutMs = 20000) { return readLine(timeoutMs); }

    int port = 0;

private:
    std::string readLine(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            const size_t nl = m_buf.find('\n');
            if (nl != std::string::npos) {
                std::string line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return std::string();
            struct pollfd p = {m_out, POLLIN, 0};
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

} // namespace vymtest
