// The INI engine under libFuzzer.
//
// First byte even: the rest is a file. Loading it must not fail in any way the
// checkers see, and what a save writes must be stable: saving what was loaded
// back from a save gives the same text again.
//
// First byte odd: the rest is a list of settings "section \x01 key \x01 value
// \x02 ...". Each is set; what is accepted must read back, after a save and a
// load, exactly as set (values without CR/LF; an unnamed section alongside
// named ones is dropped on load, as the file format has it). Refused ones are
// exactly the names that could not read back.
//
// First byte even also checks the start-up log of the same text as a
// deployment file (fuzzLog below).

#include "helpers/appconfigutils.h"
#include "helpers/configutils.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextCodec>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

using kx_app::helpers::CConfigUtils;

namespace {

std::string workFile(const char *name)
{
    const char *dir = std::getenv("FUZZ_WORK_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(::getpid()) + ".ini";
}

void writeFile(const std::string &path, const std::string &text)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

std::string withoutLineBreaks(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void fuzzLoad(const std::string &text)
{
    const std::string path = workFile("load");
    writeFile(path, text);
    CConfigUtils first;
    first.setReadOnly(true);
    first.load(path.c_str());
    const std::string text1 = first.serialize();
    writeFile(path, text1);
    CConfigUtils second;
    second.setReadOnly(true);
    check(second.load(path.c_str()), "a saved file loads");
    const std::string text2 = second.serialize();
    writeFile(path, text2);
    CConfigUtils third;
    third.setReadOnly(true);
    check(third.load(path.c_str()), "a saved file loads again");
    check(third.serialize() == text2, "save of a loaded save is stable");
}

void fuzzSets(const std::string &text)
{
    std::map<std::string, std::map<std::string, std::string>> model;
    const std::string path = workFile("sets");
    {
        CConfigUtils ini;
        check(ini.create(path.c_str()), "create");
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t end = text.find('\x02', pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string entry = text.substr(pos, end - pos);
            pos = end + 1;
            const size_t a = entry.find('\x01');
            const size_t b = a == std::string::npos ? a : entry.find('\x01', a + 1);
            if (b == std::string::npos)
                continue;
            const std::string section = entry.substr(0, a);
            const std::string key = entry.substr(a + 1, b - a - 1);
            const std::string value = entry.substr(b + 1);
            // Names pass through C strings: they end at the first NUL.
            const std::string s(section.c_str()), k(key.c_str()), v(value.c_str());
            const bool readsBack = CConfigUtils::sectionNameReadsBack(s) && CConfigUtils::keyReadsBack(k);
            const bool accepted = ini.setString(s.c_str(), k.c_str(), v.c_str());
            check(accepted == readsBack, "refused exactly when the name cannot read back");
            if (accepted)
                model[s][k] = withoutLineBreaks(v);
        }
        check(ini.save(), "save");
    }
    bool named = false;
    for (const auto &s : model)
        named = named || !s.first.empty();
    if (named)
        model.erase(std::string());
    CConfigUtils back;
    back.setReadOnly(true);
    check(back.load(path.c_str()), "load after save");
    for (const auto &s : model) {
        check(back.hasSection(s.first.c_str()), "section reads back");
        for (const auto &kv : s.second) {
            check(back.hasKey(s.first.c_str(), kv.first.c_str()), "key reads back");
            check(back.getString(s.first.c_str(), kv.first.c_str(), "") == kv.second, "value reads back");
        }
    }
    // Nothing more came back than was set: the same text as the model saves.
    if (!model.empty()) {
        CConfigUtils expected;
        for (const auto &sec : model)
            for (const auto &kv : sec.second)
                expected.setString(sec.first.c_str(), kv.first.c_str(), kv.second.c_str());
        check(back.serialize() == expected.serialize(), "nothing else reads back");
        expected.setReadOnly(true);
    }
}

// The start-up log of a deployment file: the fuzzer's text becomes a file in
// one of the encodings and line-end forms an editor may write, with a secret
// key's line put in among its lines. Whenever the reader takes the secret as
// the key's value, the log lines must not hold it, in any encoding.
void fuzzLog(const std::string &text)
{
    if (text.size() < 2)
        return;
    const unsigned char form = static_cast<unsigned char>(text[0]);
    const unsigned char where = static_cast<unsigned char>(text[1]);
    static const char kSecret[] = "Zq7!Secret#16Zq7"; // 16 characters, as the key needs
    static const char *const kEnds[] = {"\n", "\r\n", "\r"};
    const std::string lineEnd = kEnds[(form / 4) % 3];
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += text[i];
        }
    }
    lines.push_back(current);
    lines.insert(lines.begin() + std::ptrdiff_t(where % (lines.size() + 1)),
                 std::string("TokenReplyAesKey=") + kSecret);
    std::string utf8;
    for (const std::string &l : lines)
        utf8 += l + lineEnd;
    QByteArray bytes;
    switch (form % 4) {
    case 0: bytes = QByteArray::fromStdString(utf8); break;
    case 1: bytes = "\xEF\xBB\xBF" + QByteArray::fromStdString(utf8); break;
    case 2: bytes = "\xFF\xFE" + QTextCodec::codecForName("UTF-16LE")->fromUnicode(QString::fromStdString(utf8)); break;
    default: bytes = "\xFE\xFF" + QTextCodec::codecForName("UTF-16BE")->fromUnicode(QString::fromStdString(utf8)); break;
    }
    const std::string path = workFile("log");
    writeFile(path, bytes.toStdString());
    const QString file = QString::fromStdString(path);
    const kx_app::helpers::CAppConfigUtils config(file);
    if (config.getTokenReplyAesKey() != QLatin1String(kSecret))
        return;
    const QString logged = kx_app::helpers::CAppConfigUtils::logLines(file).join(QLatin1Char('\n'));
    check(!logged.contains(QLatin1String(kSecret)), "a secret key's value never reaches the start-up log");
    for (const char *codec : {"UTF-16LE", "UTF-16BE"})
        check(!logged.contains(QTextCodec::codecForName(codec)->toUnicode(kSecret)),
              "nor the secret's bytes read in another encoding");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        fuzzLoad(text);
        fuzzLog(text);
    } else {
        fuzzSets(text);
    }
    return 0;
}
