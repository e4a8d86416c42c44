// Shared set-up of the message store tests: a private folder per test and a
// store bound to a fake own user.
#pragma once

#include "msgstore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace storetest {

using em::engine::EMGroupMemberInfo;
using em::engine::EMMessageBody;
using em::engine::EMSqlite;
using em::engine::EMUserInfo;

// Takes the root from VYM_TEST_ROOT, or the /tmp path if that is unset or empty. A failed mkdir
// marks the test as failed but still returns the path.
inline std::string testRoot()
{
    const char *root = std::getenv("VYM_TEST_ROOT");
    std::string r = root && *root ? root : "/tmp/mirel_store_tests";
    std::string cmd = "mkdir -p '" + r + "'";
    if (std::system(cmd.c_str()) != 0)
        ADD_FAILURE() << "cannot create " << r;
    return r;
}

// A fresh folder for one test.
inline std::string freshFolder(const std::string &name)
{
    // The folder is only removed, not made again, so whoever opens a store there has to create it.
    // The name goes into a single-quoted shell word and must not hold a quote itself.
    std::string dir = testRoot() + "/" + name;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        ADD_FAILURE() << "cannot clean " << dir;
    return dir;
}

// The text becomes the content as it is, without the JSON wrapping that own() adds. Type 1 makes
// it a private message.
inline EMMessageBody received(const std::string &grp, int seq, const std::string &text,
                              const std::string &from = "usrB", int type = 0)
{
    EMMessageBody b;
    b.groupId = grp;
    b.seq = seq;
    b.content = text;
    b.from = from;
    b.time = "2026-01-02T03:04:05Z";
    b.receiveId = "usrMe";
    b.status = 1;
    b.type = type;
    b.name = "Bob";
    b.msgId = "0";
    b.category = 0;
    b.externalInfo = "0";
    return b;
}

inline EMMessageBody own(const std::string &grp, const std::string &text)
{
    EMMessageBody b;
    b.groupId = grp;
    b.seq = 0;
    // The text is pasted in unescaped, so a quote or backslash in it would break the JSON.
    b.content = std::string(R"({"type": "txt", "data": ")") + text + R"(", "data_version": 1})";
    b.from = "usrMe";
    b.time = "2026-01-02T03:04:06Z";
    b.receiveId = grp;
    b.status = 2;
    b.type = 0;
    b.name = "Me";
    b.msgId = "0";
    b.category = 0;
    b.externalInfo = "1001";
    return b;
}

inline EMGroupMemberInfo member(const std::string &grp, const std::string &name, const std::string &emuser,
                                const std::string &kx, int online = 1)
{
    EMGroupMemberInfo m;
    m.groupId = grp;
    m.name = name;
    m.emuserId = emuser;
    m.kxuserId = kx;
    m.online = online;
    return m;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have slashes in their names, which would nest folders:
        // "OldFiles/StoreLayoutTest" becomes "OldFiles_StoreLayoutTest".
        for (char &c : name)
            if (c == '/')
                c = '_';
        dir = freshFolder(name);
        me.name = "Me";
        me.emuserId = "usrMe";
        me.kxuserId = "1001";
        store = makeStore();
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs,
        // hence its checks for a missing or closed store.
        ASSERT_EQ(0, store->im_storage_init(dir.c_str()));
        ASSERT_TRUE(store->im_sqlite_open());
        store->im_set_grp("grpA");
    }
    void TearDown() override
    {
        if (store && store->isOpen())
            store->im_sqlite_close();
    }
    std::unique_ptr<EMSqlite> makeStore()
    {
        // Both callbacks hold this fixture, so the store sees the value "me" has at the time of
        // the call, and member changes it reports pile up in "renamed".
        return std::unique_ptr<EMSqlite>(new EMSqlite([this] { return me; },
                                                      [this](EMGroupMemberInfo &m) { renamed.push_back(m); }));
    }

    // A second, independent reader of the file, as another tool would open it.
    std::vector<std::vector<std::string>> query(const std::string &sql)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3 *db = nullptr;
        // Read-only, so a missing im.db is a failure instead of a new empty file. SQLite can hand
        // out a handle even when opening fails, so it is closed on that path too.
        if (sqlite3_open_v2((dir + "/im.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open im.db";
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(s) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const unsigned char *t = sqlite3_column_text(s, i);
                    // SQL NULL is shown as "<null>" to keep it apart from an empty text.
                    row.push_back(t ? reinterpret_cast<const char *>(t) : "<null>");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return rows;
    }

    // Local numbers in the order of the list, so one comparison checks both content and order.
    std::vector<int> nums(const std::vector<EMMessageBody> &v)
    {
        std::vector<int> r;
        for (const auto &b : v)
            r.push_back(b.num);
        return r;
    }

    std::string dir;
    EMUserInfo me;
    std::vector<EMGroupMemberInfo> renamed;
    // Declared last so that it is destroyed first, while the members its callbacks use still
    // exist.
    std::unique_ptr<EMSqlite> store;
};

} // namespace storetest
