// Content that one simulated site sends, shown to the others: the sending engine
// publishes the picture it shares under its meeting number, and every other engine in
// that meeting receives it as content (onContent dir 1, frames with key 601), scaled to
// its frame size. Engines of one process meet in memory; with KXSIM_SHARE_DIR set,
// engines of different processes (two program instances) meet through files there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kxsim {

// One shared picture (BGRA, tightly packed) and who sends it.
struct SharedPicture {
    std::string meeting;
    std::string sender;
    uint64_t senderDevice = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
    // Changes with every new picture of a sender.
    uint64_t serial = 0;
    // What is shared: 2 a screen or window, 3 the whiteboard, with the content mode it
    // was sent with (bit 2: the native board). The others open a whiteboard of their
    // own for a whiteboard; the picture then only stands for it.
    int contentType = 2;
    int contentMode = 0;
};

class ContentExchange {
public:
    static ContentExchange& instance();

    // The picture that `owner` (an engine) now sends in its meeting; it replaces the
    // owner's former one, also in the share folder `dir` when that is not empty.
    // Pictures above 16384 px a side are refused.
    bool publish(const void* owner, const SharedPicture& picture, const std::string& dir);
    // The owner no longer sends.
    void withdraw(const void* owner);
    // What another site than `self` sends in the meeting (in this process, or in the
    // share folder `dir`); null when nobody does.
    std::shared_ptr<const SharedPicture> find(const std::string& meeting, const void* self, const std::string& dir);

    // The share folder named by the environment (KXSIM_SHARE_DIR); empty when only this
    // process takes part. Each engine reads it once, when it starts.
    static std::string shareDir();

private:
    std::shared_ptr<const SharedPicture> findInDir(const std::string& dir, const std::string& meeting,
                                                   const std::string& ownPid);

    struct Published {
        std::shared_ptr<const SharedPicture> picture;
        std::string dir;
    };
    std::mutex m_mutex;
    std::map<const void*, Published> m_published;
    uint64_t m_nextSerial = 1;
    // Pictures read from other processes' files, by file name, with the file's
    // modification time, so a file is read again only when it changed.
    struct Cached {
        int64_t mtimeNs = 0;
        int64_t size = 0;
        std::shared_ptr<const SharedPicture> picture;
    };
    std::map<std::string, Cached> m_fileCache;
};

// What one engine keeps of the content it exchanges with the other sites.
struct ShareContentState {
    // Sending: the latest picture the program handed over (empty: the engine captures
    // the chosen screen or window itself and sends a picture of its own).
    SharedPicture picture;
    bool pictureNew = false;
    bool published = false;
    // Receiving: what another site sends and this engine shows as content.
    std::shared_ptr<const SharedPicture> peer;
    // The share folder between processes, read once.
    std::string dir;
    bool dirRead = false;
};

// Serialised form of a picture in the share folder, and back. read returns null for
// anything that is not a well-formed picture file (never trusts the sizes it holds).
// Files of the first form (no content type) are read as a shared screen.
std::string encodeSharedPicture(const SharedPicture& picture);
std::shared_ptr<SharedPicture> decodeSharedPicture(const std::string& bytes);

// The picture fitted into width x height (BGRA, stride width*4): aspect kept,
// centred on black.
void fitPicture(const SharedPicture& picture, int width, int height, std::vector<uint8_t>& out);

}  // namespace kxsim
