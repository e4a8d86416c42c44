// Start to the first window on screen: the real program (fresh user folders,
// embedded deployment defaults, simulated engine) against a minimal Qt widget
// program (bench_startup_window), alternately, under one X server.
//
// Both are measured the same way from outside: the benchmark watches the root
// window for new top-level windows (SubstructureNotify), puts an X Damage
// object on each as it is created, and stops the clock at the first drawing
// that covers at least a quarter of a mapped top-level window. Qt windows have
// no background of their own (background None), so mapping alone draws
// nothing: the first damage is the first picture the program puts there.
//
// A second figure ends when the window takes typing: from the first picture
// on, the benchmark gives the window the keyboard focus (as a window manager
// would) and types into it through the XTEST extension every few
// milliseconds (the first window the program mapped): "x", then Shift+Home. A text field that took the letter
// selects it, and a selected text is offered as the X primary selection: the
// clock stops once a window owns it while the first window is the only mapped
// window of the program (no waiting overlay over it). A first page without a
// text field never gets there (no figure, after 20 s). The yardstick for this
// figure is
// bench_startup_formwindow, a raster Qt window with a comparable sign-in form
// (title, two fields, a button), started the same way.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bin/bench_startup [rounds, default 7]
//   VYM_BENCH_PROGRAM=/path/to/TalveskVym  times that build of the program instead
//   VYM_BENCH_ACCOUNT_PAGE=1  starts the program on its account page (whose first
//       field takes typing) instead of the cloud choice: a copy of the program's
//       folder in /tmp (links, and the program file itself, whose folder the
//       program reads its deployment from) with DeploymentType=CloudOnly and
//       ShowDialingNumber=false
//
// Prints every round and the medians, and the ratios program / minimal
// (first picture) and program / form window (typing).

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/uio.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The X Damage extension (protocol version 1.1), spoken through libxcb's
// generic request interface: Create and QueryVersion are all this needs.
xcb_extension_t g_damageExtension = {"DAMAGE", 0};
uint8_t g_damageFirstEvent = 0;

struct DamageQueryVersion
{
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t clientMajor;
    uint32_t clientMinor;
};

struct DamageCreate
{
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t damage;
    uint32_t drawable;
    uint8_t level;
    uint8_t pad[3];
};

struct DamageNotify
{
    uint8_t responseType;
    uint8_t level;
    uint16_t sequence;
    uint32_t drawable;
    uint32_t damage;
    uint32_t timestamp;
    int16_t areaX, areaY;
    uint16_t areaW, areaH;
    int16_t geomX, geomY;
    uint16_t geomW, geomH;
};

// XTEST FakeInput (protocol 2.2): a key press or release as if typed.
xcb_extension_t g_xtestExtension = {"XTEST", 0};

struct XTestFakeInput
{
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint16_t pad0;
    uint32_t time;
    uint32_t root;
    uint32_t pad1[2];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
static_assert(sizeof(XTestFakeInput) == 36, "XTEST FakeInput is 36 bytes");

// One Damage request whose fixed part is the whole request (libxcb fills in
// the opcodes and the length); returns its sequence number.
unsigned sendDamageRequest(xcb_connection_t *c, void *request, size_t size, uint8_t minor, bool isVoid)
{
    struct iovec parts[4];
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    const xcb_protocol_request_t proto = {2, &g_damageExtension, minor, isVoid ? uint8_t(1) : uint8_t(0)};
    return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &proto);
}

unsigned sendRequest(xcb_connection_t *c, xcb_extension_t *ext, void *request, size_t size, uint8_t minor,
                     bool isVoid)
{
    struct iovec parts[4];
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    const xcb_protocol_request_t proto = {2, ext, minor, isVoid ? uint8_t(1) : uint8_t(0)};
    return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &proto);
}

bool hasXTest(xcb_connection_t *c)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &g_xtestExtension);
    return ext && ext->present;
}

// The keycode that types keysym on this server's keyboard (0: none).
uint8_t keycodeFor(xcb_connection_t *c, uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    uint8_t code = 0;
    for (int i = 0; i < count && !code; ++i)
        for (int j = 0; j < map->keysyms_per_keycode; ++j)
            if (syms[i * map->keysyms_per_keycode + j] == keysym) {
                code = uint8_t(setup->min_keycode + i);
                break;
            }
    std::free(map);
    return code;
}

struct ProbeKeys
{
    uint8_t letter = 0; // x
    uint8_t shift = 0;  // Shift_L
    uint8_t home = 0;   // Home
    bool usable() const { return letter && shift && home; }
};

void fakeKey(xcb_connection_t *c, uint8_t type, uint8_t key)
{
    XTestFakeInput req{};
    req.type = type;
    req.detail = key;
    sendRequest(c, &g_xtestExtension, &req, sizeof req, 2 /* FakeInput */, true);
}

// Gives window the keyboard focus and types "x", then Shift+Home, into it.
void typeProbe(xcb_connection_t *c, xcb_window_t window, const ProbeKeys &keys)
{
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    fakeKey(c, XCB_KEY_PRESS, keys.letter);
    fakeKey(c, XCB_KEY_RELEASE, keys.letter);
    fakeKey(c, XCB_KEY_PRESS, keys.shift);
    fakeKey(c, XCB_KEY_PRESS, keys.home);
    fakeKey(c, XCB_KEY_RELEASE, keys.home);
    fakeKey(c, XCB_KEY_RELEASE, keys.shift);
    xcb_flush(c);
}

bool primaryOwned(xcb_connection_t *c)
{
    xcb_get_selection_owner_reply_t *r =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr);
    const bool owned = r && r->owner != XCB_NONE;
    std::free(r);
    return owned;
}

bool initDamage(xcb_connection_t *c)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &g_damageExtension);
    if (!ext || !ext->present)
        return false;
    g_damageFirstEvent = ext->first_event;
    DamageQueryVersion req{};
    req.clientMajor = 1;
    req.clientMinor = 1;
    const unsigned seq = sendDamageRequest(c, &req, sizeof req, 0 /* QueryVersion */, false);
    xcb_generic_error_t *error = nullptr;
    void *reply = xcb_wait_for_reply(c, seq, &error);
    std::free(error);
    const bool ok = reply != nullptr;
    std::free(reply);
    return ok;
}

void createDamage(xcb_connection_t *c, xcb_window_t window)
{
    DamageCreate req{};
    req.damage = xcb_generate_id(c);
    req.drawable = window;
    req.level = 0; // raw rectangles: one event per drawing
    sendDamageRequest(c, &req, sizeof req, 1 /* Create */, true);
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string makeTempDir()
{
    char templ[] = "/tmp/vym-bench-startup-XXXXXX";
    const char *dir = mkdtemp(templ);
    return dir ? dir : "";
}

void removeTree(const std::string &dir)
{
    if (dir.size() < 10 || dir.rfind("/tmp/vym-bench-startup-", 0) != 0)
        return;
    pid_t pid = 0;
    const char *argv[] = {"rm", "-rf", dir.c_str(), nullptr};
    if (posix_spawnp(&pid, "rm", nullptr, nullptr, const_cast<char **>(argv), environ) == 0)
        waitpid(pid, nullptr, 0);
}

// The environment of a started program: every user folder in dir (a fresh
// user), the simulated engine's journal there, the X server of this run.
std::vector<std::string> environment(const std::string &dir)
{
    static const char *const own[] = {"appdata", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME", "KXSIM_JOURNAL", "QT_QPA_PLATFORM"};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(std::begin(own), std::end(own), name) == std::end(own))
            env.push_back(entry);
    }
    env.push_back("appdata=" + dir + "/appdata");
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_DATA_HOME=" + dir + "/data");
    env.push_back("XDG_CACHE_HOME=" + dir + "/cache");
    env.push_back("XDG_STATE_HOME=" + dir + "/state");
    env.push_back("KXSIM_JOURNAL=" + dir + "/journal.txt");
    return env;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(50 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct StartTimes
{
    double firstPicture = -1; // ms to the first picture on screen
    double typing = -1;       // ms to the first key shown, -1 when not measured or none
};

// Milliseconds from the start of the program to its first picture on screen
// and, with key set, to a typed key shown; -1 when none came within a minute.
StartTimes timedStart(xcb_connection_t *c, xcb_window_t root, const std::string &program,
                      const ProbeKeys &keys = ProbeKeys())
{
    StartTimes times;
    const std::string dir = makeTempDir();
    if (dir.empty())
        return times;
    const std::vector<std::string> env = environment(dir);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = dir + "/output.txt";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The program runs in its user folder, as the road tests start it.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    std::set<xcb_window_t> mapped;
    std::set<xcb_window_t> watched;
    const char *argv[] = {program.c_str(), nullptr};
    pid_t pid = 0;
    const double start = nowMs();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char **>(argv), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        removeTree(dir);
        return times;
    }
    posix_spawn_file_actions_destroy(&actions);

    double shown = -1;
    double typed = -1;
    xcb_window_t shownWindow = 0;
    xcb_window_t firstMapped = 0;
    double lastKey = -1;
    const bool typing = keys.usable();
    // Keys go out this often from the first picture on, until one shows.
    const double keyEveryMs = 4;
    const int fd = xcb_get_file_descriptor(c);
    auto done = [&] { return shown >= 0 && (!typing || typed >= 0 || nowMs() - start - shown > 20000); };
    while (!done() && nowMs() - start < 60000) {
        if (typing && shown >= 0 && nowMs() - lastKey >= keyEveryMs) {
            const xcb_window_t target = firstMapped ? firstMapped : shownWindow;
            if (lastKey >= 0 && mapped.size() == 1 && mapped.count(target) && primaryOwned(c)) {
                typed = nowMs() - start;
                continue;
            }
            typeProbe(c, target, keys);
            lastKey = nowMs();
        }
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, typing && shown >= 0 ? 1 : 100);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (e->parent == root && watched.insert(e->window).second) {
                createDamage(c, e->window);
                xcb_flush(c);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            mapped.insert(e->window);
            // The window typed into is the first one mapped: the waiting
            // overlay, a window of its own over it, comes after it and may
            // draw its first picture sooner.
            if (!firstMapped && watched.count(e->window))
                firstMapped = e->window;
        } else if (type == XCB_UNMAP_NOTIFY) {
            mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
        } else if (type == g_damageFirstEvent) {
            auto *e = reinterpret_cast<DamageNotify *>(event);
            const double area = double(e->areaW) * e->areaH;
            const double whole = double(e->geomW) * e->geomH;
            if (shown < 0 && mapped.count(e->drawable) && whole > 0 && area >= whole / 4) {
                shown = nowMs() - start;
                shownWindow = e->drawable;
            }
        }
        std::free(event);
    }
    stop(pid);
    // Windows of the ended program are gone; drain what their end reported.
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        std::free(event);
    removeTree(dir);
    times.firstPicture = shown;
    times.typing = typed;
    return times;
}

// The program's folder again under /tmp, every file a link but the program
// and its deployment settings, which open on the account page. Empty on failure.
std::string accountPageInstall(const std::string &program)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path from = fs::path(program).parent_path();
    const fs::path to = fs::temp_directory_path() / ("vym-bench-accountpage-" + std::to_string(getpid()));
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    for (const fs::directory_entry &e : fs::directory_iterator(from, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "app-config.ini" || e.path() == fs::path(program))
            continue;
        fs::create_symlink(e.path(), to / name, ec);
    }
    fs::copy_file(program, to / fs::path(program).filename(), ec);
    if (ec)
        return {};
    std::ifstream in(from / "app-config.ini");
    std::ofstream out(to / "app-config.ini");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("DeploymentType=", 0) == 0 || line.rfind("ShowDialingNumber=", 0) == 0)
            continue;
        out << line << "\n";
        if (line == "[Config]")
            out << "DeploymentType=CloudOnly\nShowDialingNumber=false\n";
    }
    return out ? (to / fs::path(program).filename()).string() : std::string();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string binDir(const char *argv0)
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self = n > 0 ? std::string(buf, size_t(n)) : std::string(argv0);
    return self.substr(0, self.rfind('/'));
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string bin = binDir(argv[0]);
    // VYM_BENCH_PROGRAM names another build of the program (one kept from before
    // a change), timed against the same minimal window in the same run.
    const char *other = std::getenv("VYM_BENCH_PROGRAM");
    std::string program = other && *other ? std::string(other) : bin + "/TalveskVym";
    const char *accountPage = std::getenv("VYM_BENCH_ACCOUNT_PAGE");
    std::string accountCopy;
    if (accountPage && *accountPage && std::string(accountPage) != "0") {
        accountCopy = accountPageInstall(program);
        if (accountCopy.empty()) {
            std::fprintf(stderr, "cannot make the account-page copy of %s\n", program.c_str());
            return 1;
        }
        program = accountCopy;
    }
    const std::string minimal = bin + "/bench_startup_window";

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server (run under xvfb-run)\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    if (!initDamage(c)) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 1;
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const std::string form = bin + "/bench_startup_formwindow";
    ProbeKeys keys;
    if (hasXTest(c)) {
        keys.letter = keycodeFor(c, 'x');
        keys.shift = keycodeFor(c, 0xffe1);
        keys.home = keycodeFor(c, 0xff50);
    }
    const bool key = keys.usable();
    if (!key)
        std::fprintf(stderr, "no XTEST or no keys for x, Shift and Home: the typing figure is left out\n");

    // One start of each first, not counted: file caches warm for all.
    timedStart(c, root, minimal);
    timedStart(c, root, form, keys);
    timedStart(c, root, program, keys);

    std::vector<double> ours, plain, oursTyping, formTyping;
    for (int i = 0; i < rounds; ++i) {
        const double p = timedStart(c, root, minimal).firstPicture;
        const StartTimes f = timedStart(c, root, form, keys);
        const StartTimes o = timedStart(c, root, program, keys);
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("round %d (load %.1f): first picture: program %.1f ms, minimal %.1f ms; typing: program %.1f ms, "
                    "form window %.1f ms (its first picture %.1f ms)\n",
                    i + 1, load[0], o.firstPicture, p, o.typing, f.typing, f.firstPicture);
        std::fflush(stdout);
        if (o.firstPicture < 0 || p < 0) {
            std::fprintf(stderr, "a start showed no window\n");
            return 1;
        }
        ours.push_back(o.firstPicture);
        plain.push_back(p);
        if (o.typing >= 0)
            oursTyping.push_back(o.typing);
        if (f.typing >= 0)
            formTyping.push_back(f.typing);
    }
    const double mo = median(ours), mp = median(plain);
    std::printf("start to first window painted, median of %d: program %.1f ms, minimal Qt window %.1f ms, "
                "ratio %.2f\n",
                rounds, mo, mp, mo / mp);
    if (key && oursTyping.empty())
        std::printf("the program's first page took no typing within 20 s of its first picture (no text field)\n");
    if (key && !oursTyping.empty() && !formTyping.empty()) {
        const double to = median(oursTyping), tf = median(formTyping);
        std::printf("start to a typed key shown, median of %d: program %.1f ms, raster form window %.1f ms, "
                    "ratio %.2f\n",
                    rounds, to, tf, to / tf);
    }
    xcb_disconnect(c);
    if (!accountCopy.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(accountCopy).parent_path(), ec);
    }
    return 0;
}
