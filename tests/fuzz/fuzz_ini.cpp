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

#include "helpers/configutils.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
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
    if (data[0] % 2 == 0)
        fuzzLoad(text);
    else
        fuzzSets(text);
    return 0;
}
