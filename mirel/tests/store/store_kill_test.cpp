// A writer killed with SIGKILL in the middle of storing messages loses no row
// it was told was stored, and leaves a file that passes the integrity check.
#include "store_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <random>

using namespace storetest;
using namespace em::engine;

namespace {

const char *const kGrp = "grpKill";

bool writeAll(int fd, const void *p, size_t n)
{
    const char *c = static_cast<const char *>(p);
    while (n > 0) {
        ssize_t w = write(fd, c, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        c += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Child: stores messages without end, alternating single inserts, batches and
// own messages with their status updates, and reports every seq the store
// acknowledged on the pipe (one int each, written after the store returned).
[[noreturn]] void writer(const std::string &dir, int round, int fd)
{
    EMSqlite s([] { return EMUserInfo(); }, nullptr);
    if (s.im_storage_init(dir.c_str()) != 0 || !s.im_sqlite_open())
        _exit(3);
    s.im_set_grp(kGrp);
    int seq = round * 1000000 + 1;
    for (int i = 0;; ++i) {
        if (i % 3 == 1) {
            std::vector<EMMessageBody> batch;
            for (int k = 0; k < 8; ++k)
                batch.push_back(received(kGrp, seq++, std::string(120, 'b')));
            std::vector<int> results;
            if (s.im_insert_messages(batch, &results) != 0)
                _exit(4);
            for (size_t k = 0; k < batch.size(); ++k) {
                if (results[k] != 0 || !writeAll(fd, &batch[k].seq, sizeof(int)))
                    _exit(5);
            }
        } else if (i % 3 == 2) {
            // Own message: a negative marker carries its local number.
            int num = 0;
            if (s.im_insert_message(own(kGrp, "own"), &num) != 0)
                _exit(6);
            s.im_update_send_msg_status(std::to_string(seq), num, 0, EM_SEND_PUBLISHED);
            int marker = -num;
            if (!writeAll(fd, &marker, sizeof marker))
                _exit(7);
            ++seq;
        } else {
            auto b = received(kGrp, seq, std::string(300, 'a'));
            if (s.im_insert_message(b) != 0 || !writeAll(fd, &seq, sizeof seq))
                _exit(8);
            ++seq;
        }
    }
}

TEST(StoreReliability, KilledWriterLosesNoAcknowledgedRow)
{
    const std::string dir = freshFolder("kill");
    std::mt19937 rng(20261212);
    std::vector<int> ackedSeqs;
    std::vector<int> ackedOwnNums;
    const int rounds = 60;
    int checked = 0;
    for (int round = 1; round <= rounds; ++round) {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writer(dir, round, fds[1]);
        }
        close(fds[1]);
        // Kill after a random number of acknowledgements, so the kill lands
        // while the child is in the middle of its next write.
        const int target = 1 + static_cast<int>(rng() % 120);
        int got = 0;
        auto readOne = [&](int &v) {
            size_t have = 0;
            char *p = reinterpret_cast<char *>(&v);
            while (have < sizeof v) {
                ssize_t r = read(fds[0], p + have, sizeof v - have);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    return false;
                have += static_cast<size_t>(r);
            }
            return true;
        };
        int v;
        bool childAlive = true;
        while (got < target) {
            if (!readOne(v)) {
                childAlive = false;
                break;
            }
            (v < 0 ? ackedOwnNums : ackedSeqs).push_back(v < 0 ? -v : v);
            ++got;
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        // Whatever the child acknowledged before it died counts as well.
        while (readOne(v))
            (v < 0 ? ackedOwnNums : ackedSeqs).push_back(v < 0 ? -v : v);
        close(fds[0]);
        ASSERT_TRUE(childAlive) << "writer stopped by itself in round " << round << " status " << status;

        // Check with an independent connection, as a later start would find the file.
        sqlite3 *db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2((dir + "/im.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr));
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr));
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
        EXPECT_STREQ("ok", reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) << "round " << round;
        sqlite3_finalize(st);

        std::map<int, int> seqCount;
        std::map<int, int> numCount;
        std::map<int, int> numStatus;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT seq, num, status FROM grpKill", -1, &st, nullptr));
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++seqCount[sqlite3_column_int(st, 0)];
            ++numCount[sqlite3_column_int(st, 1)];
            numStatus[sqlite3_column_int(st, 1)] = sqlite3_column_int(st, 2);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);

        for (int s : ackedSeqs)
            ASSERT_EQ(1, seqCount[s]) << "acknowledged seq " << s << " after round " << round;
        for (int n : ackedOwnNums) {
            ASSERT_EQ(1, numCount[n]) << "acknowledged own number " << n << " after round " << round;
            ASSERT_EQ(2, numStatus[n]);
        }
        for (const auto &kv : numCount)
            ASSERT_EQ(1, kv.second) << "number " << kv.first << " given twice";
        ++checked;
    }
    EXPECT_EQ(rounds, checked);
    RecordProperty("kills", checked);
    RecordProperty("acknowledged_rows", static_cast<int>(ackedSeqs.size() + ackedOwnNums.size()));
    std::printf("kills: %d, acknowledged rows checked: %zu\n", checked, ackedSeqs.size() + ackedOwnNums.size());
}

} // namespace
