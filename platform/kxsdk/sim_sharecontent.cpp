/*
 * Passes shared pictures between engines: those of one process meet in a map in memory, those of
 * different processes through files in a common directory. exchangeSharedContent() drives this:
 * while the engine sends it publishes its picture, when that ends it withdraws it, and otherwise
 * it looks for another engine's picture of the same meeting and turns changes into remote-content
 * events. A file's name holds the meeting, process id and engine address, so findInDir() can
 * discard most files unread before decodeSharedPicture() checks the content. One mutex guards the
 * published pictures and the file cache; file reads and writes run outside it.
 */
#include "sim_sharecontent.h"

#include <libyuv.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxsim {

namespace {

// The last character tells the two forms apart; decodeSharedPicture() accepts both,
// encodeSharedPicture() writes this one.
constexpr char kMagic[8] = {'K', 'X', 'S', 'H', 'A', 'R', 'E', '2'};
// The first form, without content type and mode, still written by older engines.
constexpr char kMagicPicture[8] = {'K', 'X', 'S', 'H', 'A', 'R', 'E', '1'};
constexpr int kMaxSide = 16384;
// 256 MiB, or 67,108,864 pixels of 4 bytes. 16384 x 4096 just fits, while 16384 x 16384 is refused
// although each side is allowed.
constexpr uint64_t kMaxBytes = 1ULL << 28;
constexpr char kSuffix[] = ".kxshare";

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
// Reader::take() reverses this.
void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads fields in sequence and remembers failure: once a read falls short, ok stays false and
// later reads give 0 or empty text. A caller can so take several fields and test ok once. pos
// never passes the end, which keeps in.size() - pos from wrapping. The string is held by reference
// and must outlive the reader.
struct Reader {
    const std::string& in;
    size_t pos = 0;
    bool ok = true;
    uint64_t take(int bytes)
    {
        if (!ok || in.size() - pos < static_cast<size_t>(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        // The step through uint8_t matters where char is signed: a byte 0xFF would otherwise widen
        // to all ones and overwrite the higher bytes.
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
        pos += static_cast<size_t>(bytes);
        return v;
    }
    std::string text(size_t max)
    {
        const uint64_t n = take(4);
        // The length comes from the file, so it is checked against both the limit and the bytes
        // left before anything is copied.
        if (!ok || n > max || in.size() - pos < n) {
            ok = false;
            return std::string();
        }
        std::string s = in.substr(pos, static_cast<size_t>(n));
        pos += static_cast<size_t>(n);
        return s;
    }
};

bool validSize(int width, int height)
{
    // The product is taken in 64 bits, and only after both sides are known to be positive and
    // within kMaxSide.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kMaxBytes;
}

// File names carry the meeting number; anything but letters and digits is left out so
// that no meeting number can name a path.
std::string safeMeeting(const std::string& meeting)
{
    // "123-456" and "123 456" both become "123456", so different meetings can share a file name.
    // Readers therefore also compare the full meeting stored inside the file.
    std::string out;
    for (char c : meeting)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out.push_back(c);
    return out.substr(0, 64);
}

// The same engine and meeting give the same name each time, so a new picture replaces the old file
// and withdraw() can rebuild the path.
std::string fileNameFor(const void* owner, const std::string& meeting)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "-%ld-%llx", static_cast<long>(getpid()),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(owner)));
    return safeMeeting(meeting) + buf + kSuffix;
}

bool usableDir(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        // EEXIST is accepted because another process may create the folder between the two calls;
        // the second stat then judges what is there. Only the last path component is created.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (::stat(dir.c_str(), &st) != 0)
            return false;
    }
    // Pictures of a meeting are private to the user: a folder others may write to, or
    // that belongs to someone else, is not used.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

void writeFileAtomically(const std::string& path, const std::string& bytes)
{
    // A reader sees either the old file or the complete new one, since rename replaces it in one
    // step. The temporary name does not end in kSuffix, so findInDir() skips it. On failure the
    // old file stays and the caller is not told.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return;
        }
        // write() may take only part of the data, and the next round continues from there.
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        ::unlink(tmp.c_str());
}

}  // namespace

// Fixed fields take 48 bytes, then come the two texts and the pixels: a 2 x 2 picture with a
// 4-letter sender and a 3-digit meeting gives 48 + 7 + 16 = 71 bytes. Content type and mode follow
// the meeting, so both forms start with the same fields. decodeSharedPicture() must read them in
// this order.
std::string encodeSharedPicture(const SharedPicture& p)
{
    std::string out(kMagic, sizeof kMagic);
    putU32(out, static_cast<uint32_t>(p.width));
    putU32(out, static_cast<uint32_t>(p.height));
    putU64(out, p.senderDevice);
    putU64(out, p.serial);
    putU32(out, static_cast<uint32_t>(p.sender.size()));
    out += p.sender;
    putU32(out, static_cast<uint32_t>(p.meeting.size()));
    out += p.meeting;
    putU32(out, static_cast<uint32_t>(p.contentType));
    putU32(out, static_cast<uint32_t>(p.contentMode));
    out.append(reinterpret_cast<const char*>(p.bgra.data()), p.bgra.size());
    return out;
}

// Gives null for anything that is not a complete, well-formed picture. The first form has no type
// or mode, so those keep the defaults of SharedPicture.
std::shared_ptr<SharedPicture> decodeSharedPicture(const std::string& bytes)
{
    if (bytes.size() < sizeof kMagic)
        return nullptr;
    const bool typed = std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
    if (!typed && std::memcmp(bytes.data(), kMagicPicture, sizeof kMagicPicture) != 0)
        return nullptr;
    Reader r{bytes, sizeof kMagic};
    auto p = std::make_shared<SharedPicture>();
    p->width = static_cast<int>(r.take(4));
    p->height = static_cast<int>(r.take(4));
    p->senderDevice = r.take(8);
    p->serial = r.take(8);
    p->sender = r.text(1024);
    p->meeting = r.text(256);
    if (typed) {
        // Kept in 64 bits until checked, so that the conversion to int cannot change an odd value
        // into a valid one.
        const uint64_t type = r.take(4);
        const uint64_t mode = r.take(4);
        // Content modes are the two bits of the engine's records (1, 2).
        if (!r.ok || (type != 2 && type != 3) || mode > 3)
            return nullptr;
        p->contentType = static_cast<int>(type);
        p->contentMode = static_cast<int>(mode);
    }
    // A stored size too large for int turns negative in the conversion above and fails here,
    // before the byte count is worked out.
    if (!r.ok || !validSize(p->width, p->height))
        return nullptr;
    const size_t pixels = static_cast<size_t>(p->width) * static_cast<size_t>(p->height) * 4;
    // The rest must be exactly the pixels: a file cut short is refused, and so is one with extra
    // bytes.
    if (bytes.size() - r.pos != pixels)
        return nullptr;
    p->bgra.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.pos), bytes.end());
    return p;
}

// Scales the picture into the middle of a width x height frame with its shape kept. A picture
// whose size and pixel count disagree leaves the frame black.
void fitPicture(const SharedPicture& p, int width, int height, std::vector<uint8_t>& out)
{
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 3; i < out.size(); i += 4)
        out[i] = 0xFF;  // opaque black around the picture
    if (width <= 0 || height <= 0 || !validSize(p.width, p.height) ||
        p.bgra.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
        return;
    // Largest size of the picture's shape that fits, at least one pixel a side.
    int w = width, h = static_cast<int>(static_cast<int64_t>(p.height) * width / p.width);
    // The full width is tried first. 1600 x 900 into 800 x 600 gives 800 x 450 with 75 black rows
    // above and below. 600 x 1200 would need a height of 1600, so the height becomes 600 and the
    // width 300, with 250 black columns on each side.
    if (h > height) {
        h = height;
        w = static_cast<int>(static_cast<int64_t>(p.width) * height / p.height);
    }
    // Integer division can give 0 for a very flat picture: 10000 x 1 into 100 x 100 has a computed
    // height of 0, raised to 1.
    w = std::max(1, std::min(w, width));
    h = std::max(1, std::min(h, height));
    const int x0 = (width - w) / 2, y0 = (height - h) / 2;
    // Points at the picture's top left corner inside the frame. The scaler gets the frame's full
    // stride, so it steps over the black margins.
    uint8_t* dst = out.data() + (static_cast<size_t>(y0) * width + x0) * 4;
    libyuv::ARGBScale(p.bgra.data(), p.width * 4, p.width, p.height, dst, width * 4, w, h, libyuv::kFilterBilinear);
}

ContentExchange& ContentExchange::instance()
{
    // Created on first use, once even when several threads arrive together, and shared by the
    // engines of the process.
    static ContentExchange exchange;
    return exchange;
}

std::string ContentExchange::shareDir()
{
    const char* dir = std::getenv("KXSIM_SHARE_DIR");
    return dir && *dir ? std::string(dir) : std::string();
}

// Each owner has one published picture, and a new one takes its place. True means the picture is
// available in memory; whether the file could be written is not reported.
bool ContentExchange::publish(const void* owner, const SharedPicture& picture, const std::string& dir)
{
    if (!validSize(picture.width, picture.height) ||
        picture.bgra.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        return false;
    // Works on a copy, so the caller may change its picture afterwards. A receiver that already
    // holds the earlier picture keeps it alive through its shared pointer.
    auto p = std::make_shared<SharedPicture>(picture);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p->serial = m_nextSerial++;
        m_published[owner] = Published{p, dir};
    }
    // Done after the lock is released, so slow disk work does not hold up other engines. A meeting
    // without letters or digits gets no file, as findInDir() would not look for it.
    if (!dir.empty() && usableDir(dir) && !safeMeeting(p->meeting).empty())
        writeFileAtomically(dir + "/" + fileNameFor(owner, p->meeting), encodeSharedPicture(*p));
    return true;
}

void ContentExchange::withdraw(const void* owner)
{
    Published was;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_published.find(owner);
        if (it == m_published.end())
            return;
        was = it->second;
        m_published.erase(it);
    }
    // Uses the folder and meeting kept at publishing, which the engine may have changed since. If
    // no file was written, unlink simply fails.
    if (!was.dir.empty())
        ::unlink((was.dir + "/" + fileNameFor(owner, was.picture->meeting)).c_str());
}

std::shared_ptr<const SharedPicture> ContentExchange::find(const std::string& meeting, const void* self,
                                                           const std::string& dir)
{
    // Engines without a meeting would otherwise all match each other.
    if (meeting.empty())
        return nullptr;
    {
        // Memory is searched first, so a picture from this process wins over one from a file. The
        // caller's own picture is skipped.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& kv : m_published)
            if (kv.first != self && kv.second.picture->meeting == meeting)
                return kv.second.picture;
    }
    if (dir.empty())
        return nullptr;
    char own[32];
    std::snprintf(own, sizeof own, "-%ld-", static_cast<long>(getpid()));
    return findInDir(dir, meeting, own);
}

std::shared_ptr<const SharedPicture> ContentExchange::findInDir(const std::string& dir, const std::string& meeting,
                                                                const std::string& ownPid)
{
    const std::string prefix = safeMeeting(meeting) + "-";
    // Only the hyphen is left when the meeting has no usable character, and that prefix would
    // stand for no particular meeting.
    if (prefix.size() < 2)
        return nullptr;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return nullptr;
    std::shared_ptr<const SharedPicture> found;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The hyphen ends the prefix, so meeting 12 does not pick up the files of meeting 123.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() <= std::strlen(kSuffix) ||
            name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) != 0)
            continue;
        // "<meeting>-<pid>-<engine>.kxshare": this process's engines are met in memory,
        // and a process that is gone sends nothing any more.
        const std::string rest = name.substr(prefix.size() - 1);
        // `rest` keeps the hyphen before the process id, as in "-4567-7f00.kxshare". ownPid has
        // one on both sides, so process 456 does not take this file for its own.
        if (rest.compare(0, ownPid.size(), ownPid) == 0)
            continue;
        const long pid = std::strtol(rest.c_str() + 1, nullptr, 10);
        // Signal 0 sends nothing and only tests whether the process exists. Any error other than
        // ESRCH still means there is one.
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        // The extra 4096 bytes leave room for the fields before the pixels: 48 fixed bytes plus at
        // most 1024 and 256 of text.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
            static_cast<uint64_t>(st.st_size) > kMaxBytes + 4096)
            continue;
        const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_fileCache.find(name);
            // Same time and size mean an unchanged file, so repeated lookups do not read and
            // decode megabytes again.
            if (it != m_fileCache.end() && it->second.mtimeNs == mtime && it->second.size == st.st_size) {
                // A file that failed to decode is cached with a null picture and passed over until
                // it changes.
                if (it->second.picture && it->second.picture->meeting == meeting) {
                    found = it->second.picture;
                    break;
                }
                continue;
            }
        }
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            bytes.resize(static_cast<size_t>(st.st_size));
            const size_t n = std::fread(&bytes[0], 1, bytes.size(), f);
            std::fclose(f);
            // The file may have shrunk or vanished since the stat. Only the bytes really read are
            // kept, and decoding refuses an incomplete picture.
            bytes.resize(n);
        }
        std::shared_ptr<SharedPicture> p = decodeSharedPicture(bytes);
        if (p) {
            // Serials of another process count apart from ours: mix in the file's time so
            // a receiver sees each new picture as new.
            p->serial = (p->serial << 20) ^ static_cast<uint64_t>(mtime);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored whatever the outcome, so broken files and those of a meeting with a similar name
        // are remembered too.
        m_fileCache[name] = Cached{mtime, static_cast<int64_t>(st.st_size), p};
        if (p && p->meeting == meeting) {
            found = p;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace kxsim

// ---------------------------------------------------------------------------
// The engine's side: what it sends and what it shows of the others.
// ---------------------------------------------------------------------------

#include "sim_engine.h"

namespace kxsim {

// m_mutex held. A picture from the program (type 3) is copied, tightly packed, for the
// other sites; choosing a screen or window forgets it, as the engine then captures.
void SimEngine::keepSharedPicture(const KXContentSourceInfo& info)
{
    SharedPicture& p = m_shareContent.picture;
    // An empty picture, with width 0, tells exchangeSharedContent() to make a title picture.
    // pictureNew is set here too, so that it replaces a program picture already published.
    if (info.type != 3 || !info.data) {
        p = SharedPicture();
        m_shareContent.pictureNew = true;
        return;
    }
    const int w = info.captureSize.width, h = info.captureSize.height;
    p.width = w;
    p.height = h;
    p.bgra.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Copied row by row because the source rows may be padded: 3 pixels take 12 bytes, but the
    // stride may be 16.
    for (int y = 0; y < h; ++y)
        std::memcpy(p.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                    info.data + static_cast<size_t>(y) * static_cast<size_t>(info.stride),
                    static_cast<size_t>(w) * 4);
    m_shareContent.pictureNew = true;
}

// m_mutex held; once per media tick.
void SimEngine::exchangeSharedContent()
{
    ContentExchange& exchange = ContentExchange::instance();
    const bool inCall = m_call.active && m_call.connected;
    ShareContentState& st = m_shareContent;
    // The environment is read once per engine; a later change of the variable has no effect on it.
    if (!st.dirRead) {
        st.dir = ContentExchange::shareDir();
        st.dirRead = true;
    }

    if (inCall && m_sending) {
        // Publishing copies the picture and may write a file, so it happens only for the first
        // picture of a share and after a change.
        if (st.pictureNew || !st.published) {
            // Title, meeting and sender go into a copy. st.picture stays empty for a captured
            // source, so the next publishing makes the title picture afresh.
            SharedPicture p = st.picture;
            if (p.width <= 0) {
                // A screen or window the engine captures itself: the others see a picture
                // with the source's title.
                p.width = m_world.frameWidth;
                p.height = m_world.frameHeight;
                const std::string title = m_sendingType == 3 ? std::string("Whiteboard")
                                          : m_localSource.windowTitle.empty() ? std::string("Shared screen")
                                                                              : m_localSource.windowTitle;
                renderLabelBgra(p.bgra, p.width, p.height, title, static_cast<uint32_t>(std::hash<std::string>()(title)));
            }
            p.meeting = m_call.number;
            p.sender = m_user.displayName;
            p.senderDevice = m_user.deviceId;
            p.contentType = m_sendingType == 3 ? 3 : 2;
            p.contentMode = m_sendingType == 3 ? m_sendingMode : 0;
            exchange.publish(this, p, st.dir);
            st.published = true;
            st.pictureNew = false;
        }
    } else if (st.published) {
        // Runs once when the sending or the call ends, since published is cleared. The picture is
        // forgotten as well, so the next share does not start with an old one.
        exchange.withdraw(this);
        st.published = false;
        st.picture = SharedPicture();
        st.pictureNew = false;
    }

    std::shared_ptr<const SharedPicture> peer;
    // An engine that is sending looks for no peer, so starting to share also closes the remote
    // content it was showing.
    if (inCall && !m_sending)
        peer = exchange.find(m_call.number, this, st.dir);
    if (peer) {
        // Compares with the peer of the previous tick, which st.peer still holds at this point.
        const bool otherKind = st.peer && (st.peer->contentType != peer->contentType ||
                                           st.peer->contentMode != peer->contentMode);
        // Events go out for a new peer, another sender or another kind, or when no remote content
        // is marked as shown. A further picture from the same sender only replaces st.peer below.
        if (!st.peer || !m_remoteContent || st.peer->sender != peer->sender || otherKind) {
            // A sender that turns from a screen to the whiteboard (or back) starts anew:
            // the program closes what it showed and opens the other kind.
            if (otherKind && m_remoteContent)
                postRemoteContent(false, latency());
            m_remoteContent = true;
            m_remoteContentSender = peer->sender;
            m_remoteContentDevice = peer->senderDevice;
            m_remoteContentType = peer->contentType;
            m_remoteContentMode = peer->contentMode;
            postRemoteContent(true, latency());
        }
        st.peer = peer;
    } else if (st.peer) {
        // Reached when the peer has stopped, the call has ended or this engine now sends. The
        // closing event is posted only if remote content is still marked as shown.
        st.peer.reset();
        if (m_remoteContent) {
            m_remoteContent = false;
            postRemoteContent(false, latency());
        }
    }
}

}  // namespace kxsim
