#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kx_app {
namespace helpers {

// Small INI reader and writer under both configuration stores.
//
// A whole file is kept in memory as sections of key/value pairs. Section names,
// keys and values are plain byte strings (the stores convert to and from UTF-8);
// nothing is trimmed or unquoted, letter case matters, and a saved file lists its
// sections and keys sorted byte-wise. Changes are written back by save() or, when
// still pending, by the destructor.
//
// Reads of an object nobody changes may run on several threads at once; every
// change and every save belongs to one thread.
class CConfigUtils
{
public:
    CConfigUtils();
    virtual ~CConfigUtils();

    CConfigUtils(const CConfigUtils &) = delete;
    CConfigUtils &operator=(const CConfigUtils &) = delete;

    // Forgets all sections and reads the file (see readLines for encodings
    // and line ends; a refused file loads nothing and is never written over).
    // A section line without "]" is
    // reported (false) but the rest of the file is still read, under the name
    // that follows the "[", so that one damaged line loses nothing else.
    bool load(const char *path);

    // The lines of a file as load() reads them. Encodings: UTF-8 (a byte
    // order mark is skipped), UTF-16 with its byte order mark (read as the
    // same text in UTF-8); bytes that begin with a UTF-16 mark but are no
    // UTF-16 text are refused with *problem. Line ends: LF, CR LF or a lone CR. Everything that shows a
    // file's settings (the start-up log) reads it through this, so it shows
    // exactly what the settings are.
    static bool splitText(const std::string &raw, std::vector<std::string> *lines, std::string *problem);
    // False with *err (problem empty) when the file cannot be read.
    static bool readLines(const char *path, std::vector<std::string> *lines, int *err, std::string *problem);

    // Forgets all sections and creates (or empties) the file.
    bool create(const char *path);

    // Writes the sections when something changed since the last load/create/save.
    // The file is replaced atomically: a failed or interrupted save leaves the
    // previous file intact, keeps the changes pending and returns false.
    bool save();

    std::string getString(const char *section, const char *key, const char *defaultValue) const;
    int32_t getInt(const char *section, const char *key, int32_t defaultValue) const;
    uint32_t getUInt(const char *section, const char *key, uint32_t defaultValue) const;

    // CR and LF never reach the file inside a value: they would start a new
    // line and so inject keys or sections of their own; they are removed.
    // A section or key name that the file could not give back as it was (see
    // nameReadsBack) is refused: false, a warning, nothing stored.
    bool setString(const char *section, const char *key, const char *value);
    // The same for a value of any bytes, a zero byte included: a value read
    // from the file is written back as it was read.
    bool setString(const char *section, const char *key, const std::string &value);
    bool setInt(const char *section, const char *key, int32_t value);

    // Whether a section name and a key written by save() load back unchanged:
    // a section name holds no "]" (the header ends at the first one), a key
    // neither begins with "[" (the line would be a section line) nor holds
    // "=" (the key ends at the first one) nor begins with the bytes of a
    // byte order mark, and neither holds CR or LF.
    static bool sectionNameReadsBack(const std::string &section);
    static bool keyReadsBack(const std::string &key);

    // Files that hold credentials are kept readable by their owner only.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

    // True when the last load found the file but could not read it (as
    // opposed to a missing file or a damaged line).
    bool wasUnreadable() const { return m_unreadable; }

    // A read-only object never writes its file: save() fails and the
    // destructor writes nothing. Used when the file exists but could not be
    // read, so that writing back would destroy what is in it.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    bool isDirty() const { return m_dirty; }
    const std::string &path() const { return m_path; }

    bool hasSection(const char *section) const;
    bool hasKey(const char *section, const char *key) const;

    // The text save() would write (used by tests and for diagnostics).
    std::string serialize() const;

    // Base-0 conversions as strtol/strtoul do them, saturated to 32 bits.
    static int32_t toInt(const std::string &text);
    static uint32_t toUInt(const std::string &text);

private:
    using Pairs = std::map<std::string, std::string>;
    using Sections = std::map<std::string, Pairs>;

    const std::string *find(const char *section, const char *key) const;
    bool writeFile();

    Sections m_sections;
    bool m_dirty = false;
    std::string m_path;
    bool m_ownerOnly = false;
    bool m_unreadable = false;
    bool m_readOnly = false;
};

} // namespace helpers
} // namespace kx_app
