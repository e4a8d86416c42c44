// The logging core, its masks, the rotating collection files and the gzip bundle.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "em_log.h"
#include "em_os.h"

using namespace em::engine;

namespace {

// Holds one record as the handler saw it. The strings are copies, because the formatted text is
// freed before captureHandler returns.
struct Captured {
    std::string domain;
    int level;
    std::string text;
};
std::vector<Captured> g_captured;

// Formats the record with emFormatV, whose buffer has to be released with emFree. A null domain or
// text is stored as an empty string, since a std::string must not be built from a null pointer.
void captureHandler(const char *domain, int level, const char *format, va_list args)
{
    char *text = emFormatV(format, args);
    g_captured.push_back({domain ? domain : "", level, text ? text : ""});
    emFree(text);
}

// Takes the base folder from VYM_TEST_ROOT, or /tmp when that is unset. The single quotes keep a
// path with spaces in one shell word.
std::string testRoot()
{
    const char *root = std::getenv("VYM_TEST_ROOT");
    std::string dir = std::string(root ? root : "/tmp") + "/mirel_log";
    std::string cmd = "mkdir -p '" + dir + "'";
    (void)std::system(cmd.c_str());
    return dir;
}

// Deletes what an earlier run left behind before creating the folder, because the tests check that
// some files are absent and compare the whole content of others.
std::string freshFolder(const std::string &name)
{
    std::string dir = testRoot() + "/" + name;
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// Returns an empty string when the file can't be opened, so a missing file looks like an empty one
// to the caller. Binary mode keeps the size equal to the bytes on disk.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string &path)
{
    return emFileExists(path.c_str()) == 0;
}

std::string gunzip(const std::string &path)
{
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz)
        return std::string();
    std::string out;
    char buf[4096];
    int n;
    // gzread gives 0 at the end of the data and -1 on an error. Both end the loop, so a damaged
    // file yields the part decoded so far.
    while ((n = gzread(gz, buf, sizeof(buf))) > 0)
        out.append(buf, static_cast<size_t>(n));
    gzclose(gz);
    return out;
}

// Numbers of the "line N" records of a file, in order.
std::vector<int> lineNumbers(const std::string &text)
{
    std::vector<int> nums;
    // The newline in the pattern keeps a record that was cut short from being counted. A negative
    // number doesn't match either: "line -1" has no digit right after the space.
    std::regex re("line (\\d+)\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        nums.push_back(std::stoi((*it)[1]));
    return nums;
}

} // namespace

// The collection is process-wide; every test leaves it off with the capture
// handler installed and the default masks back.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_captured.clear();
        emLogSetHandler(captureHandler);
        // 0x38 is 8 + 16 + 32, that is warning, error and fatal.
        emLogSetLevel(nullptr, 0x38);
        EMLog::set_console_log_level(4);
        EMLog::set_log_collection_max_file_size(10485760);
        // Discards anything the set-up calls themselves logged through the handler just installed.
        g_captured.clear();
    }
    // Switches the collection off before its path and prefix are reset. Only the default mask is
    // restored here, so a test that sets the mask of a named domain has to put it back itself.
    void TearDown() override
    {
        EMLog::enable_log_collection(0);
        emLogSetLevel(nullptr, 0x38);
        EMLog::set_log_collection_path(nullptr);
        EMLog::set_log_collection_prefix(nullptr);
        EMLog::set_console_log_level(0);
        emLogSetHandler(emLogConsoleHandler);
    }
};

struct WidenCase {
    int flag;
    int mask;
};

class WidenTest : public ::testing::TestWithParam<WidenCase> {
};

TEST_P(WidenTest, LevelWidensToMoreSevere)
{
    EXPECT_EQ(emLogWidenLevel(GetParam().flag), GetParam().mask);
}

// A single flag gains the more severe ones: 4 becomes 4 + 8 + 16 + 32 = 0x3c. Flag 1 skips bit 2
// and gives 0x3d, while flag 2 takes in bit 1 as well and gives 0x3f. A value with two flags set,
// such as 0x0c, and zero come back unchanged.
INSTANTIATE_TEST_SUITE_P(Levels, WidenTest,
                         ::testing::Values(WidenCase{1, 0x3d}, WidenCase{2, 0x3f},
                                           WidenCase{4, 0x3c}, WidenCase{8, 0x38},
                                           WidenCase{16, 0x30}, WidenCase{32, 0x20},
                                           WidenCase{0x0c, 0x0c}, WidenCase{0, 0}));

TEST(LogNames, LevelsAndEngineNumbers)
{
    EXPECT_STREQ(emLogLevelName(1, true), "DEBUG");
    EXPECT_STREQ(emLogLevelName(4, true), "MESSAGE");
    EXPECT_STREQ(emLogLevelName(8, false), "warning");
    EXPECT_STREQ(emLogLevelName(16, false), "error");
    EXPECT_STREQ(emLogLevelName(32, true), "FATAL");
    EXPECT_STREQ(emLogLevelName(2, true), "badlevel");
    // The two arrays are read in pairs. Levels 0 to 4 map to the five flags in rising severity,
    // and the out-of-range levels 5 and -1 both fall back to 4, the message flag.
    const int flags[] = {1, 4, 8, 16, 32, 4, 4};
    const int levels[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(emLogFlagFromLevel(levels[i]), flags[i]) << levels[i];
}

TEST_F(LogTest, DefaultMaskPassesWarningAndAbove)
{
    emLogDebug("[d]", "debug");
    emLogMessage("[d]", "message");
    emLogWarning("[d]", "warning %d", 1);
    emLogError("[d]", "error %s", "x");
    ASSERT_EQ(g_captured.size(), 2u);
    EXPECT_EQ(g_captured[0].level, EM_LOG_FLAG_WARNING);
    EXPECT_EQ(g_captured[0].text, "warning 1");
    EXPECT_EQ(g_captured[0].domain, "[d]");
    EXPECT_EQ(g_captured[1].text, "error x");
}

TEST_F(LogTest, DomainMaskOverridesDefault)
{
    emLogSetLevel("[chatty]", 0x3d);
    emLogDebug("[chatty]", "a");
    emLogDebug("[other]", "b");
    ASSERT_EQ(g_captured.size(), 1u);
    EXPECT_EQ(g_captured[0].text, "a");
    EXPECT_EQ(emLogGetLevel("[chatty]"), 0x3d);
    EXPECT_EQ(emLogGetLevel("[other]"), 0x38);
    // The fixture resets only the default mask, so this one is put back to the default value by
    // hand.
    emLogSetLevel("[chatty]", 0x38);
}

TEST_F(LogTest, NoHandlerDropsRecords)
{
    emLogSetHandler(nullptr);
    // An error passes the default mask, so only the missing handler can stop this record.
    emLogError("[d]", "nobody hears this");
    EXPECT_TRUE(g_captured.empty());
    EXPECT_EQ(emLogGetHandler(), nullptr);
}

TEST(LogFatal, FatalEndsTheProcessEvenWhenMasked)
{
    // The statement runs in a child process, so the handler it removes stays in place for the
    // tests that follow. The empty pattern accepts whatever the child prints.
    EXPECT_DEATH(
        {
            emLogSetHandler(nullptr);
            emLog("[d]", EM_LOG_FLAG_FATAL, "the end");
        },
        "");
}

TEST(LogFormat, GrowsBeyondFirstBuffer)
{
    // The two brackets bring the result lengths to 2, 201, 202, 203 and 5002. The closing bracket
    // shows at once if the end of a long text is lost.
    for (size_t n : {0u, 199u, 200u, 201u, 5000u}) {
        std::string s(n, 'q');
        char *f = emFormat("<%s>", s.c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(f), "<" + s + ">");
        emFree(f);
    }
    EXPECT_EQ(emFormatV(nullptr, nullptr), nullptr);
}

TEST_F(LogTest, CollectionLineFormatAndConsoleMask)
{
    std::string dir = freshFolder("format");
    EMLog::set_log_collection_path(dir.c_str());
    EMLog::set_log_collection_prefix("fmt");
    EMLog::set_log_level(1);  // everything into the file
    EMLog::enable_log_collection(1);
    // Drops what was captured while the collection was being set up.
    g_captured.clear();
    emLogDebug("[mirel::Test]", "debug %d", 1);
    emLogMessage("[mirel::Test]", "message %s", "two");
    emLog(nullptr, EM_LOG_FLAG_WARNING, "no domain");
    EMLog::enable_log_collection(0);

    // The console (previous handler) keeps message and above only.
    std::vector<Captured> own;
    for (const Captured &c : g_captured) {
        // The logging core sends records of its own through the same handler. They are filtered
        // out so that the count below covers this test's records only.
        if (c.domain != "[mirel::EMLog]")
            own.push_back(c);
    }
    g_captured = own;
    ASSERT_EQ(g_captured.size(), 2u);
    EXPECT_EQ(g_captured[0].text, "message two");
    EXPECT_EQ(g_captured[1].text, "no domain");

    std::string text = readFile(dir + "/fmt1.log");
    // The three records must stand next to each other, but other lines may surround them, hence a
    // search and not a full match. A record without a domain goes straight from the five-character
    // field to its text.
    std::regex line("\\d{4}-\\d{2}-\\d{2} \\d{2}: \\d{2}: \\d{2}: \\d{3} DEBUG [ \\d]{5} "
                    "\\[mirel::Test\\] debug 1\n"
                    "\\d{4}-\\d{2}-\\d{2} \\d{2}: \\d{2}: \\d{2}: \\d{3} MESSAGE [ \\d]{5} "
                    "\\[mirel::Test\\] message two\n"
                    "\\d{4}-\\d{2}-\\d{2} \\d{2}: \\d{2}: \\d{2}: \\d{3} WARNING [ \\d]{5} "
                    "no domain\n");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    EXPECT_FALSE(exists(dir + "/fmt2.log"));
}

TEST_F(LogTest, TwoFilesRotate)
{
    std::string dir = freshFolder("rotate");
    EMLog::set_log_collection_path(dir.c_str());
    EMLog::set_log_collection_prefix("rot");
    EMLog::set_log_level(1);
    // A record here takes about 52 bytes, so 100 of them need over 5,000 bytes. Two files of
    // roughly 1,000 bytes can't hold that, which forces several rotations.
    EMLog::set_log_collection_max_file_size(1000);
    EMLog::enable_log_collection(1);
    for (int i = 0; i < 100; ++i)
        emLogMessage("[r]", "line %d", i);
    EMLog::enable_log_collection(0);

    std::string f1 = readFile(dir + "/rot1.log");
    std::string f2 = readFile(dir + "/rot2.log");
    EXPECT_FALSE(exists(dir + "/rot3.log"));
    std::vector<int> n1 = lineNumbers(f1), n2 = lineNumbers(f2);
    // front() and back() below need at least one number in each file.
    ASSERT_FALSE(n1.empty());
    ASSERT_FALSE(n2.empty());
    // The oldest records were dropped with the deleted file 1; file 2 became
    // file 1 and the newest records follow it without a gap.
    EXPECT_GT(n1.front(), 0);
    EXPECT_EQ(n1.back() + 1, n2.front());
    EXPECT_EQ(n2.back(), 99);
    for (size_t i = 1; i < n1.size(); ++i)
        EXPECT_EQ(n1[i], n1[i - 1] + 1);
    // A file is closed once it passes the maximum: it holds at most one line more.
    EXPECT_LT(f1.size(), 1000u + 100u);
    // The spare 100 bytes cover the one record that takes a file past its maximum.
    EXPECT_LT(f2.size(), 1000u + 100u);
}

TEST_F(LogTest, CompressPacksBothFiles)
{
    std::string dir = freshFolder("pack");
    EMLog::set_log_collection_path(dir.c_str());
    EMLog::set_log_collection_prefix("pk");
    EXPECT_EQ(EMLog::compressLog(), nullptr);  // collection off

    EMLog::set_log_level(1);
    // Forty records come to about 2,100 bytes, just enough to start a second file.
    EMLog::set_log_collection_max_file_size(2000);
    EMLog::enable_log_collection(1);
    for (int i = 0; i < 40; ++i)
        emLogMessage("[p]", "line %d", i);
    char *path = EMLog::compressLog();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), dir + "/pk_log.gz");
    std::string f1 = readFile(dir + "/pk1.log");
    std::string f2 = readFile(dir + "/pk2.log");
    EXPECT_FALSE(f2.empty());
    // File 1 goes into the bundle first, so the older records come first. The comparison holds
    // only if nothing is logged between packing and reading the files back.
    EXPECT_EQ(gunzip(path), f1 + f2);
    emFree(path);
    EXPECT_FALSE(exists(dir + "/pk_log.gz.part"));
    EMLog::enable_log_collection(0);
}

TEST_F(LogTest, CompressWithNothingToPackFails)
{
    std::string dir = freshFolder("empty");
    EMLog::set_log_collection_path(dir.c_str());
    EMLog::set_log_collection_prefix("none");
    // Must come before the collection is enabled, so that start-up records are masked out too and
    // no file 1 appears.
    emLogSetLevel(nullptr, 0x20);  // nothing reaches a file
    EMLog::enable_log_collection(1);
    EXPECT_EQ(EMLog::compressLog(), nullptr);  // no file 1
    { std::ofstream(dir + "/none1.log"); }
    { std::ofstream(dir + "/none2.log"); }
    // The temporary streams above are closed at the end of their statements, so both empty files
    // are already on disk.
    EXPECT_EQ(EMLog::compressLog(), nullptr);  // both empty
    EXPECT_FALSE(exists(dir + "/none_log.gz"));
    { std::ofstream(dir + "/none2.log") << "only the second\n"; }
    char *path = EMLog::compressLog();  // anything packed counts
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(gunzip(path), "only the second\n");
    emFree(path);
    EMLog::enable_log_collection(0);
}

// Packing does not hold the file lock while compressing: writers on other
// threads go on meanwhile, and the bundle is a consistent snapshot.
TEST_F(LogTest, CompressWhileWriting)
{
    std::string dir = freshFolder("busy");
    EMLog::set_log_collection_path(dir.c_str());
    EMLog::set_log_collection_prefix("busy");
    EMLog::set_log_level(4);
    EMLog::set_log_collection_max_file_size(20000);
    EMLog::enable_log_collection(1);
    // lineNumbers skips this record because of its minus sign, so it can't upset the order check
    // below.
    emLogMessage("[w]", "line %d", -1);  // something to pack from the start
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000 && !done; ++i)
            emLogMessage("[w]", "line %d", i);
    });
    int packs = 0;
    for (int k = 0; k < 20; ++k) {
        char *path = EMLog::compressLog();
        if (path) {
            ++packs;
            std::vector<int> nums = lineNumbers(gunzip(path));
            // Numbers must rise strictly, which rules out repeated or reordered records but allows
            // gaps. A bundle with fewer than two numbers passes without a comparison.
            for (size_t i = 1; i < nums.size(); ++i)
                ASSERT_GT(nums[i], nums[i - 1]);
            emFree(path);
        }
    }
    done = true;
    // The writer has to finish before the collection is switched off, as it logs until it sees the
    // flag.
    writer.join();
    EMLog::enable_log_collection(0);
    EXPECT_EQ(packs, 20);
}

// The default handler writes one line per record to standard error, once
// the application asks for the console; until then it writes nothing.
TEST(LogConsole, LineFormatOnStandardError)
{
    std::string path = freshFolder("console") + "/stderr.txt";
    // Pushes out pending text first, or it would end up in the test's file after the switch.
    std::fflush(stderr);
    int saved = ::dup(2);
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ::dup2(::fileno(f), 2);
    emLogSetHandler(emLogConsoleHandler);
    emLogWarning("[mirel::Console]", "not asked for %d", 1);
    emLogError(nullptr, "not asked for");
    EMLog::set_console_log_level(8);
    emLogWarning("[mirel::Console]", "value %d", 42);
    emLogError(nullptr, "bare");
    EMLog::set_console_log_level(0);
    emLogError(nullptr, "off again");
    // Has to come before descriptor 2 is restored, so that buffered text still goes to the file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(f);
    std::string text = readFile(path);
    // Unlike the collection files, the console has no spaces after the colons in the time, names
    // levels in lower case and ends lines with \r\n.
    std::regex lines("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3} warning [ \\d]{5} "
                     "\\[mirel::Console\\] value 42\r\n"
                     "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3} error [ \\d]{5} bare\r\n$");
    EXPECT_TRUE(std::regex_search(text, lines)) << text;
}
