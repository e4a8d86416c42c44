/*
 * Turns the bytes of a minidump into plain values a test can compare. The parser checks the
 * header, maps each stream type to its location, insists on four required streams, and then
 * follows the offsets in them to the crash context, threads, first stack and module names. Reads
 * of records and strings go through bounds-checked helpers, so a truncated dump gives an error or
 * missing values instead of a read past the end.
 */
#pragma once

// Reads back the parts of a minidump the tests check.

#include "platform/minidumpformat.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <map>
#include <vector>

struct ParsedMinidump {
    // Set only at the very end; when it is false, error says which check stopped the parse and the
    // later fields keep their defaults.
    bool ok = false;
    QString error;
    std::map<uint32_t, vym::platform::minidump::Location> streams;
    vym::platform::minidump::ExceptionStreamRecord exception{};
    vym::platform::minidump::SystemInfo system{};
    vym::platform::minidump::ContextAmd64 context{};
    std::vector<vym::platform::minidump::Thread> threads;
    std::vector<QString> moduleNames;
    QByteArray stack;
    QByteArray maps;
};

// Copies with memcpy because a record may start at an offset that does not suit its type's
// alignment. On failure out is left as it was.
template <typename T>
bool readAt(const QByteArray &data, quint64 offset, T &out)
{
    if (offset + sizeof(T) > static_cast<quint64>(data.size()))
        return false;
    std::memcpy(&out, data.constData() + offset, sizeof(T));
    return true;
}

// A string is a 32-bit length in bytes followed by UTF-16 text, so a length of 10 gives 5 code
// units.
inline bool readString(const QByteArray &data, quint32 rva, QString &out)
{
    quint32 bytes = 0;
    if (!readAt(data, rva, bytes) || rva + 4ull + bytes > static_cast<quint64>(data.size()))
        return false;
    out = QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + rva + 4), bytes / 2);
    return true;
}

inline ParsedMinidump parseMinidump(const QByteArray &data)
{
    namespace md = vym::platform::minidump;
    ParsedMinidump r;
    md::Header h{};
    if (!readAt(data, 0, h) || h.signature != md::kSignature || (h.version & 0xffff) != md::kVersion) {
        r.error = QStringLiteral("bad header");
        return r;
    }
    for (quint32 i = 0; i < h.numberOfStreams; ++i) {
        md::Directory d{};
        if (!readAt(data, h.streamDirectoryRva + i * sizeof(md::Directory), d)) {
            r.error = QStringLiteral("bad directory");
            return r;
        }
        // Checked once here for each stream. The sum is made in 64 bits, since two 32-bit values
        // could wrap round and pass.
        if (d.location.rva + static_cast<quint64>(d.location.dataSize) > static_cast<quint64>(data.size())) {
            r.error = QStringLiteral("stream out of file");
            return r;
        }
        r.streams[d.streamType] = d.location;
    }
    for (quint32 needed : {md::ExceptionStream, md::SystemInfoStream, md::ThreadListStream, md::ModuleListStream}) {
        if (!r.streams.count(needed)) {
            r.error = QStringLiteral("missing stream %1").arg(needed);
            return r;
        }
    }
    // These results are not checked: a record that cannot be read stays zeroed from its
    // initialiser, and the parse goes on.
    readAt(data, r.streams[md::ExceptionStream].rva, r.exception);
    readAt(data, r.streams[md::SystemInfoStream].rva, r.system);
    readAt(data, r.exception.threadContext.rva, r.context);

    quint32 n = 0;
    const quint32 threadRva = r.streams[md::ThreadListStream].rva;
    readAt(data, threadRva, n);
    for (quint32 i = 0; i < n; ++i) {
        md::Thread t{};
        // The records follow a 4-byte count. A list cut short keeps the threads read so far and
        // does not fail the parse.
        if (!readAt(data, threadRva + 4 + i * sizeof(md::Thread), t))
            break;
        r.threads.push_back(t);
    }
    // Only the first listed thread's stack is kept, whichever thread crashed.
    if (!r.threads.empty()) {
        const md::Location &s = r.threads.front().stack.memory;
        r.stack = data.mid(s.rva, s.dataSize);
    }
    const quint32 modRva = r.streams[md::ModuleListStream].rva;
    readAt(data, modRva, n);
    for (quint32 i = 0; i < n; ++i) {
        md::Module m{};
        if (!readAt(data, modRva + 4 + i * sizeof(md::Module), m))
            break;
        QString name;
        readString(data, m.moduleNameRva, name);
        // Added even when the name could not be read, so an empty entry keeps the positions in
        // step with the module list.
        r.moduleNames.push_back(name);
    }
    // This stream is optional: without it maps stays empty and the dump still counts as ok.
    if (r.streams.count(md::LinuxMapsStream)) {
        const md::Location &l = r.streams[md::LinuxMapsStream];
        r.maps = data.mid(l.rva, l.dataSize);
    }
    r.ok = true;
    return r;
}
