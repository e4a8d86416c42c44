/*
 * Turns lines of text into engine events. When the environment names a trigger file, a thread
 * started as the library loads empties that file whenever it has content and hands the text to
 * runTriggerText, which splits each line into event and arguments and injects them one by one. A
 * refused event is reported on stderr and the remaining lines still run. Unloading the library
 * stops and joins the thread.
 */
#include "platform/kxsdk/sim_content.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/kxsdk/kxsim.h"

namespace kxsim {

namespace {

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Runs for the life of the library when the environment asks for it.
class TriggerWatcher
{
public:
    TriggerWatcher()
    {
        const char* path = std::getenv("KXSIM_TRIGGER_FILE");
        if (!path || !*path)
            return;
        m_path = path;
        // Started from the constructor body, when m_path and m_stop are already set up for loop().
        m_thread = std::thread([this] { loop(); });
    }
    ~TriggerWatcher()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void loop()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream in(m_path);
            if (!in)
                continue;
            std::stringstream text;
            text << in.rdbuf();
            in.close();
            if (text.str().empty())
                continue;
            // Emptied before the events run, so each line runs once.
            std::ofstream(m_path, std::ios::trunc).close();
            runTriggerText(text.str().c_str());
        }
    }

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TriggerWatcher g_watcher;

} // namespace

int runTriggerText(const char* text)
{
    if (!text)
        return 0;
    std::istringstream lines(text);
    std::string line;
    int accepted = 0;
    while (std::getline(lines, line)) {
        // Trimming also drops the carriage return of a CRLF line.
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto space = line.find(' ');
        // Without a space, find gives npos: the whole line is the event and its arguments are
        // empty.
        const std::string event = line.substr(0, space);
        const std::string args = space == std::string::npos ? std::string() : trimmed(line.substr(space + 1));
        const int rc = kxsim_inject(event.c_str(), args.c_str());
        if (rc == 0)
            ++accepted;
        else
            std::fprintf(stderr, "kxsim trigger \"%s\" refused: %d\n", event.c_str(), rc);
    }
    return accepted;
}

} // namespace kxsim
