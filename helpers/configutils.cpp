#include "helpers/configutils.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kx_app {
namespace helpers {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::string withoutLineBreaks(std::string s, const char *what)
{
    const std::size_t before = s.size();
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
    if (s.size() != before)
        qWarning() << "line breaks removed from" << what;
    return s;
}

// A name as it may appear in a log line: control characters shown as "\xNN",
// cut after 64 bytes with the full length given.
std::string logText(const std::string &name)
{
    const std::size_t kMax = 64;
    std::string out;
    for (std::size_t i = 0; i < name.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    if (name.size() > kMax)
        out += "... (" + std::to_string(name.size()) + " bytes)";
    return out;
}

// Reads the whole file into memory; files of this kind are a few kilobytes.
bool readWholeFile(const char *path, std::string *out, int *err)
{
    errno = 0;
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        *err = errno;
        return false;
    }
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    const bool ok = !std::ferror(f);
    *err = ok ? 0 : errno;
    std::fclose(f);
    return ok;
}

} // namespace

bool CConfigUtils::splitText(const std::string &raw, std::vector<std::string> *lines, std::string *problem)
{
    lines->clear();
    problem->clear();
    std::string text;
    const bool utf16le = raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE';
    const bool utf16be = raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF';
    if (utf16le || utf16be) {
        // A file saved as UTF-16 (with its byte order mark) is read as the
        // same text in UTF-8, which is what the stores work in.
        QTextCodec *codec = QTextCodec::codecForName(utf16le ? "UTF-16LE" : "UTF-16BE");
        const QString decoded = codec->toUnicode(raw.data() + 2, int(std::min<std::size_t>(raw.size() - 2, INT_MAX)));
        // Bytes that only begin like UTF-16 (FF FE put before a UTF-8 file)
        // decode to text without a single "[" or "=": no settings, only the
        // other bytes in disguise. Refused rather than shown.
        if (!decoded.isEmpty() && !decoded.contains(QLatin1Char('=')) && !decoded.contains(QLatin1Char('['))) {
            *problem = "not UTF-16 text although it begins with a UTF-16 byte order mark";
            return false;
        }
        const QByteArray utf8 = decoded.toUtf8();
        text.assign(utf8.constData(), std::size_t(utf8.size()));
    } else {
        text = raw;
    }
    // Lines end at LF, CR LF or a lone CR (old Mac files): every way a file
    // may end its lines starts a new line here, never inside a value.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
        // A byte order mark at the start of a line is invisible padding, not
        // part of a key or section line: skipped, also when a file holds
        // several, and also the bytes of a UTF-16 one (no UTF-8 text holds
        // FF or FE), so that no key read or written begins like one.
        for (;;) {
            if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.erase(0, 3);
            else if (line.compare(0, 2, "\xFF\xFE") == 0 || line.compare(0, 2, "\xFE\xFF") == 0)
                line.erase(0, 2);
            else
                break;
        }
        lines->push_back(std::move(line));
    }
    return true;
}

bool CConfigUtils::readLines(const char *path, std::vector<std::string> *lines, int *err, std::string *problem)
{
    lines->clear();
    problem->clear();
    std::string raw;
    if (!readWholeFile(path ? path : "", &raw, err))
        return false;
    return splitText(raw, lines, problem);
}

CConfigUtils::CConfigUtils() = default;

CConfigUtils::~CConfigUtils()
{
    if (m_dirty && !m_readOnly)
        writeFile();
}

bool CConfigUtils::load(const char *path)
{
    m_path = path ? path : "";
    m_sections.clear();
    m_dirty = false;

    m_unreadable = false;

    std::vector<std::string> lines;
    int err = 0;
    std::string problem;
    if (!readLines(m_path.c_str(), &lines, &err, &problem)) {
        if (problem.empty()) {
            qInfo("Can not open config file: %s, err: %d", m_path.c_str(), err);
            m_unreadable = err != ENOENT;
        } else {
            // Read as it stands it would be misread: refused whole, and never
            // written over.
            qWarning("Config file refused: %s: %s", m_path.c_str(), problem.c_str());
            m_unreadable = true;
        }
        return false;
    }

    bool wellFormed = true;
    std::string current;
    Pairs pending;
    for (const std::string &line : lines) {
        if (!line.empty() && line[0] == '[') {
            if (!current.empty())
                m_sections[current] = pending;
            const std::size_t close = line.find(']');
            if (close == std::string::npos) {
                // Damaged header: keep reading under the name it was meant to
                // have, so the user's other settings survive.
                qWarning("Section line without ']' in config file: %s", m_path.c_str());
                wellFormed = false;
                current = line.substr(1);
            } else {
                current = line.substr(1, close - 1);
            }
            pending.clear();
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        pending[line.substr(0, eq)] = line.substr(eq + 1);
    }
    m_sections[current] = pending;
    return wellFormed;
}

bool CConfigUtils::create(const char *path)
{
    if (m_readOnly) {
        qWarning("Config file is not created: %s", path ? path : "");
        return false;
    }
    m_path = path ? path : "";
    m_sections.clear();
    m_dirty = false;
    QFile f(QString::fromLocal8Bit(m_path.c_str()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning("Can not create config file: %s, err: %s", m_path.c_str(),
                 qPrintable(f.errorString()));
        return false;
    }
    if (m_ownerOnly)
        f.setPermissions(kOwnerOnly);
    f.close();
    return true;
}

bool CConfigUtils::save()
{
    if (!m_dirty)
        return true;
    return writeFile();
}

std::string CConfigUtils::serialize() const
{
    std::string out;
    for (const auto &section : m_sections) {
        if (!section.first.empty())
            out += "[" + section.first + "]\n";
        for (const auto &pair : section.second)
            out += pair.first + "=" + pair.second + "\n";
        out += "\n";
    }
    return out;
}

bool CConfigUtils::writeFile()
{
    if (m_readOnly) {
        qWarning("Config file is not written back: %s", m_path.c_str());
        return false;
    }
    const QString path = QString::fromLocal8Bit(m_path.c_str());
    if (path.isEmpty()) {
        qWarning("No config file to save to");
        return false;
    }
    // Written to a temporary file and renamed over the old one, so a crash or a
    // full disk never leaves a half-written settings file behind.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        qWarning("Can not open config file for writing: %s, err: %s", m_path.c_str(),
                 qPrintable(f.errorString()));
        return false;
    }
    if (m_ownerOnly)
        f.setPermissions(kOwnerOnly);
    const std::string text = serialize();
    if (f.write(text.data(), qint64(text.size())) != qint64(text.size()) || !f.commit()) {
        qWarning("Failed to save config file: %s, err: %s", m_path.c_str(),
                 qPrintable(f.errorString()));
        f.cancelWriting();
        return false;
    }
    if (m_ownerOnly)
        QFile::setPermissions(path, kOwnerOnly);
    m_dirty = false;
    return true;
}

const std::string *CConfigUtils::find(const char *section, const char *key) const
{
    const auto s = m_sections.find(section ? section : "");
    if (s == m_sections.end())
        return nullptr;
    const auto k = s->second.find(key ? key : "");
    if (k == s->second.end())
        return nullptr;
    return &k->second;
}

bool CConfigUtils::hasSection(const char *section) const
{
    return m_sections.count(section ? section : "") != 0;
}

bool CConfigUtils::hasKey(const char *section, const char *key) const
{
    return find(section, key) != nullptr;
}

std::string CConfigUtils::getString(const char *section, const char *key, const char *defaultValue) const
{
    if (const std::string *v = find(section, key))
        return *v;
    return defaultValue ? defaultValue : "";
}

int32_t CConfigUtils::getInt(const char *section, const char *key, int32_t defaultValue) const
{
    if (const std::string *v = find(section, key))
        return toInt(*v);
    return defaultValue;
}

uint32_t CConfigUtils::getUInt(const char *section, const char *key, uint32_t defaultValue) const
{
    if (const std::string *v = find(section, key))
        return toUInt(*v);
    return defaultValue;
}

bool CConfigUtils::sectionNameReadsBack(const std::string &section)
{
    return section.find_first_of("]\r\n") == std::string::npos;
}

bool CConfigUtils::keyReadsBack(const std::string &key)
{
    // A key must not begin like a byte order mark either: at the start of a
    // line a UTF-8 one is skipped, and at the start of the file a UTF-16 one
    // would make the whole file read as UTF-16.
    const bool bomLike = key.compare(0, 3, "\xEF\xBB\xBF") == 0 || key.compare(0, 2, "\xFF\xFE") == 0
        || key.compare(0, 2, "\xFE\xFF") == 0;
    return !bomLike && (key.empty() || key[0] != '[') && key.find_first_of("=\r\n") == std::string::npos;
}

bool CConfigUtils::setString(const char *section, const char *key, const char *value)
{
    return setString(section, key, std::string(value ? value : ""));
}

bool CConfigUtils::setString(const char *section, const char *key, const std::string &value)
{
    const std::string s = section ? section : "";
    const std::string k = key ? key : "";
    if (!sectionNameReadsBack(s) || !keyReadsBack(k)) {
        // Stored anyway, the pair would come back under another name (or as a
        // section of its own) after the next save and load.
        qWarning("Refused a setting whose name cannot be read back: section \"%s\", key \"%s\"",
                 logText(s).c_str(), logText(k).c_str());
        return false;
    }
    m_sections[s][k] = withoutLineBreaks(value, "value");
    m_dirty = true;
    return true;
}

bool CConfigUtils::setInt(const char *section, const char *key, int32_t value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return setString(section, key, buf);
}

int32_t CConfigUtils::toInt(const std::string &text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 0);
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

uint32_t CConfigUtils::toUInt(const std::string &text)
{
    // strtoul negates a leading minus in the unsigned type; do the same in 32 bits.
    const char *p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    if (*p == '-' || *p == '+')
        return 0; // a second sign is not a number
    const unsigned long long magnitude = std::strtoull(p, nullptr, 0);
    if (magnitude > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    const uint32_t m = uint32_t(magnitude);
    return negative ? uint32_t(0u - m) : m;
}

} // namespace helpers
} // namespace kx_app
