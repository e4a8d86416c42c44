// How fast the simulated engine uploads a feedback archive to the development
// server over HTTPS, and how many progress events it sends on the way.
//
//   bench_kxsdk_feedback [MiB]     (default 64; needs vym-devserver beside it
//                                   and the openssl tool)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/kxsdk/kxsim.h"
#include "mirel/tests/wire/devserver_process.h"

using namespace kx::engine;
using clk = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Times one HTTPS upload from the simulated engine to a local development server, with
// certificates, configuration and archive made on the spot in a temporary directory. The engine
// reports through Progress, whose two atomics are the only state it shares with main, and main
// polls them until a final value arrives. The server must be running before the configuration is
// written, because its port goes into the upload address.
class Progress : public IKXEventHandler {
public:
    void onUploadFeedback(int n) override
    {
        // Counted before last is stored, so once main sees a final value the count already
        // includes that event.
        ++events;
        last = n;
    }
    std::atomic<int> events{0};
    // Starts at -2 because 100 and -1 both end main's wait.
    std::atomic<int> last{-2};
};

bool run(const std::string& cmd)
{
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const long mib = argc > 1 ? std::atol(argv[1]) : 64;
    const fs::path dir = fs::temp_directory_path() / ("bench-kxsdk-feedback-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each std::system call starts its own shell, so every command has to change directory again
    // for its relative file names.
    const std::string in = "cd '" + dir.string() + "' && ";
    std::ofstream(dir / "san.cnf") << "subjectAltName=IP:127.0.0.1\n";
    // The order matters: the third command signs the server's request from the second with the
    // authority key from the first.
    if (!run(in + "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 1 -subj /CN=bench")
        || !run(in + "openssl req -newkey rsa:2048 -nodes -keyout s.key -out s.csr -subj /CN=127.0.0.1")
        || !run(in + "openssl x509 -req -in s.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out s.pem -days 1 "
                     "-extfile san.cnf")) {
        std::fprintf(stderr, "openssl failed\n");
        return 1;
    }
    if (!std::getenv("VYM_BIN_DIR"))
        setenv("VYM_BIN_DIR", fs::path(argv[0]).parent_path().c_str(), 1);
    vymtest::DevServer server;
    if (!server.start({"--https-cert", (dir / "s.pem").string(), "--https-key", (dir / "s.key").string(),
                       "--data-dir", (dir / "data").string()},
                      600)) {
        std::fprintf(stderr, "no development server\n");
        return 1;
    }
    int https = 0;
    for (int i = 0; i < 2 && !https; ++i) {
        const std::string l = server.nextLine();
        // The prefix is 11 characters long, so "https-port 8443" yields 8443.
        if (l.rfind("https-port ", 0) == 0)
            https = std::atoi(l.c_str() + 11);
    }
    server.cmd("http feedback max 2147483647");
    std::ofstream(dir / "talveskrc") << "[server]\nfeedback_url = https://127.0.0.1:" << https
                                     << "/feedback/upload\nfeedback_ca = " << (dir / "ca.pem").string() << "\n";
    {
        // The inner scope closes the stream, so the whole archive is on disk before the upload
        // starts.
        std::ofstream zip(dir / "appLog.zip", std::ios::binary);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 7919 + 13) & 0xff);
        for (long i = 0; i < mib; ++i)
            zip.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    IKXEngine* engine = createKXEngine();
    Progress progress;
    engine->registerEventHandler(&progress);
    engine->initialize(dir.string().c_str(), "talveskrc");
    // Started only now, which keeps key generation, server start and archive writing out of the
    // figure.
    const auto t0 = clk::now();
    engine->uploadFeedbackfile({(dir / "appLog.zip").string()}, "bench", "bench");
    while (progress.last != 100 && progress.last != -1)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double s = std::chrono::duration<double>(clk::now() - t0).count();
    std::printf("upload %ld MiB over HTTPS: %.2f s, %.1f MiB/s, %d progress events, result %d\n", mib, s, mib / s,
                progress.events.load(), progress.last.load());
    engine->release();
    engine->unregisterEventHandler(&progress);
    deleteKXEngine(engine);
    // Stopped before the directory is removed, since its data and certificates live there.
    server.shutdown();
    fs::remove_all(dir);
    return progress.last == 100 ? 0 : 1;
}
