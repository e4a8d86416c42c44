// The message store: chat, whiteboard and member tables of every joined
// conversation in one SQLite file, im.db.
#pragma once

#include "mirel/em_records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace em {
namespace engine {

// Result codes of the store.
enum EMSqliteResult {
    EM_SQLITE_OK = 0,
    EM_SQLITE_DUPLICATE = 1,     // row already stored, not stored again
    EM_SQLITE_EMPTY = 2,         // empty or missing table, statement not prepared, row missing or unreadable
    EM_SQLITE_OUT_OF_RANGE = 3,  // page length outside 1..50, or last message of a newer version
    EM_SQLITE_DROP_FAILED = 4,
    EM_SQLITE_WRITE_FAILED = 5,  // CREATE, INSERT or member query failed
};

// Publishing outcomes given to im_update_send_msg_status.
enum EMSendOutcome {
    EM_SEND_ACKNOWLEDGED = 0,
    EM_SEND_PUBLISHED = 2,
    EM_SEND_FAILED = 3,
};

// What the store tells its owner about the file (setProblemListener).
enum EMStoreProblem {
    EM_STORE_RECREATED = 1, // im.db was damaged, moved aside and made anew; detail: where it went
    EM_STORE_IN_MEMORY = 2, // no usable file: this session's messages are kept in memory; detail: why
};

// Message row status.
enum EMMessageStatus {
    EM_MSG_STATUS_READ = 0,     // own message acknowledged, or received message read
    EM_MSG_STATUS_UNREAD = 1,
    EM_MSG_STATUS_SENDING = 2,
    EM_MSG_STATUS_FAILED = 3,
};

// All stores of the process share one connection; every statement runs under
// one process-wide lock, so operations made of several statements (count then
// insert, test then insert, page read then status update) are atomic.
class EMSqlite {
public:
    // ownUser names the signed-in user (private rows are filtered by it);
    // nameUpdated is told the plain new name when a member is renamed.
    using OwnUserFn = std::function<EMUserInfo()>;
    using NameUpdatedFn = std::function<void(EMGroupMemberInfo &)>;
    using ProblemFn = std::function<void(int problem, const std::string &detail)>;

    EMSqlite(OwnUserFn ownUser, NameUpdatedFn nameUpdated);
    virtual ~EMSqlite();

    EMSqlite(const EMSqlite &) = delete;
    EMSqlite &operator=(const EMSqlite &) = delete;

    virtual void im_set_grp(std::string groupId);
    virtual std::string im_get_grp();
    // Sets the database path "<path>/im.db" (the folder is made user-only) and
    // prepares SQLite; the result of sqlite3_initialize.
    virtual int im_storage_init(const char *path);
    virtual bool im_sqlite_open();
    virtual int im_sqlite_close();
    virtual int im_request_msg_uuid(const char *msgId);
    virtual std::string im_get_request_external_info(const char *emuserId);
    virtual int im_update_send_msg_status(std::string msgId, int num, int seq, int outcome);
    virtual int im_insert_wb_message(EMMessageBody body);
    virtual int im_get_wb_message(const char *id, int num, int length, std::vector<EMMessageBody> *out);
    virtual int im_insert_message(EMMessageBody body);
    virtual int im_set_page_length(int length);
    virtual int im_delete_table(const char *table);
    virtual int im_get_request_grp_msg(const char *table, int num, int length, std::vector<EMMessageBody> *out);
    virtual int im_get_msg(const char *table, int num, EMMessageBody *out);
    virtual int im_get_last_msg(const char *table, EMMessageBody *out);
    virtual int im_get_msg_count(const char *table);
    virtual int im_get_unread_msg_count(const char *table);
    virtual int im_get_member_count(const char *id);
    virtual int im_insert_member(EMGroupMemberInfo m);
    virtual int im_get_request_grp_member(const char *id, std::vector<EMGroupMemberInfo> *out);
    virtual int im_get_request_grp_member_me(const char *id, EMGroupMemberInfo *out);
    virtual int im_get_request_grp_member_name(const char *id, const char *kxuserId, EMGroupMemberInfo *out);
    virtual int im_get_request_grp_member_include_me(const char *id, bool includeMe,
                                                     std::vector<EMGroupMemberInfo> *out);
    virtual bool im_isexist_msg(const char *groupId, int seq, const char *receiveId, int type, const char *userId);
    virtual bool im_isexist_wb_msg(const char *table, int seq, const char *receiveId, int type, const char *userId);
    virtual void im_update_msg_status(const char *table);
    virtual bool im_isexist_member(EMGroupMemberInfo m);
    virtual void im_update_member_info(EMGroupMemberInfo m);
    virtual void im_update_msg_info(EMGroupMemberInfo m);

    // Stores a chat message in its own conversation's table (the current
    // conversation's when the message names none) and reports the local
    // number the insert gave it (0 when nothing was stored). Own messages
    // take their number from here, never from an earlier count.
    int im_insert_message(EMMessageBody body, int *assignedNum);
    // The same into a table the caller chose (a private conversation with a
    // member of the joined meeting is kept in the meeting's table).
    int im_insert_message_into(const std::string &table, EMMessageBody body, int *assignedNum);
    // The same for a row whose content is large: while it is written only
    // the content's encoded form is held; body.content is given back after.
    int im_insert_large_into(const std::string &table, EMMessageBody &body);
    // Stores a batch of received chat messages in one transaction; results[i]
    // is the result of bodies[i] as im_insert_message gives it, and each
    // stored body's num is set. The result is 0, or 5 when the transaction
    // could not be committed (then nothing of the batch is stored). Without
    // a table, the current conversation's.
    int im_insert_messages(std::vector<EMMessageBody> &bodies, std::vector<int> *results);
    int im_insert_messages(const std::string &table, std::vector<EMMessageBody> &bodies, std::vector<int> *results);

    // What im_update_send_msg_status and im_request_msg_uuid do, in a named table.
    int im_update_send_msg_status_in(const std::string &table, const std::string &msgId, int num, int seq,
                                     int outcome);
    int im_request_msg_uuid_in(const std::string &table, const std::string &msgId);
    // The row with that local number as stored (content not unpacked); 0, or 2 without one.
    int rawRow(const std::string &table, int num, EMMessageBody *out);
    // The row of that sender that carries that client message id (the
    // "cmid" of its content); false when there is none.
    bool findByClientId(const std::string &table, const std::string &from, const std::string &cmid,
                        EMMessageBody *out);
    // An own row (sending or failed) that the server turned out to have:
    // acknowledged with the server's seq.
    bool settleOwnRow(const std::string &table, int num, int seq);
    // A failed own row published again under a new request id: sending again.
    bool republishOwnRow(const std::string &table, int num, const std::string &msgId);
    // A row still being sent published under a new request id.
    bool repointSendingRow(const std::string &table, int num, const std::string &msgId);
    // The row of that request, while still being sent, is failed; false
    // when no such row was being sent.
    bool failSendingRow(const std::string &table, const std::string &msgId);

    // The numbering of a conversation: its rows are those whose groupId is
    // `group`, in the tables given (its chat and whiteboard tables, and the
    // meeting's for a private conversation).
    // The highest seq of its current numbering (0 when none is stored).
    int maxSeq(const std::string &group, const std::vector<std::string> &tables);
    // Where a row lies: its table and rowid.
    struct RowPlace {
        std::string table;
        int64_t rowid = 0;
    };
    // The row with that seq, content as stored; false when none.
    bool rowAtSeq(const std::string &group, int seq, const std::vector<std::string> &tables, EMMessageBody *out,
                  RowPlace *place = nullptr);
    // The highest rowid of a table (0 when empty or missing): rows stored
    // later have higher ones.
    int64_t lastRowid(const std::string &table);
    // The server numbers the conversation anew: the rows of the numbering
    // so far move below it (their seqs become negative, in the same order),
    // so that the new numbering's rows follow them and are not taken for
    // copies of them. With limits (rowid per table), only rows stored up to
    // them are of the numbering so far; a table without a limit has none.
    void retireNumbering(const std::string &group, const std::vector<std::string> &tables,
                         const std::map<std::string, int64_t> *upTo = nullptr);
    // Whether a row of a retired numbering is this message (the same sender,
    // time and stored content): a server that numbered its messages anew
    // sends them again under new seqs. The retired rows are read once after
    // each retirement, not per message.
    bool retiredCopy(const std::string &table, const std::string &group, const std::string &from,
                     const std::string &time, const std::string &content);
    // Marks every received row of the table read.
    void markRead(const std::string &table);
    // Whether the conversation's member table names that user (online or not).
    bool isMember(const std::string &group, const std::string &emuserId);

    // Opens im.db for a sign-in. A file that is no sound database is moved
    // aside ("im.db.corrupt-<time>") and made anew; when no file can be used
    // (read-only, full disk, no folder) the session's messages are kept in
    // memory, and a file that fails later (full disk) is left for memory the
    // same way. Both are reported to the problem listener. False only when
    // not even a memory store could be had.
    bool im_open_for_session();
    // Told (under the store's lock: post, do not call back) of each EMStoreProblem.
    void setProblemListener(ProblemFn fn);
    bool inMemory() const;
    // Where the last damaged file was moved; empty when none was.
    std::string movedAside() const;

    int pageLength() const { return m_pageLength; }
    bool isOpen() const { return m_open; }
    // Path of the database file; empty before im_storage_init.
    std::string databasePath() const { return m_dbPath; }

private:
    // The (groupId, seq) pairs of a chat table within a seq range, read once
    // for a batch so that each row's duplicate test needs no query.
    // It also holds what every row of a batch shares: the insert's text and
    // the room for the encoded texts.
    struct BatchSeen {
        bool read = false; // low, high and rows were read
        int low = 0, high = 0;
        std::set<std::pair<std::string, int>> rows;
        std::string insertSql;
        std::string content, name;
    };
    int insertChatLocked(const std::string &table, EMMessageBody &body, int *assignedNum, BatchSeen *seen = nullptr);
    std::string chatTable(const EMMessageBody &body) const;
    bool rowByRowid(const std::string &table, long long rowid, EMMessageBody *out);
    static std::string insertSql(const std::string &table);
    // content and name are bound in place of the body's own (the encoded texts).
    int insertRowLocked(const std::string &table, EMMessageBody &body, bool chat, int *assignedNum,
                        BatchSeen *seen, const std::string &content, const std::string &name);
    bool readBatchSeenLocked(const std::string &table, const std::vector<EMMessageBody> &bodies, BatchSeen &seen);
    bool isExistLocked(const std::string &table, const std::string &groupId, int seq, const std::string &receiveId,
                       int type, const std::string &userId);
    int countLocked(const std::string &table);
    // Marks every received row of the table read, skipping the write when none is unread.
    void markAllReadLocked(const std::string &table);
    bool rowidsAreDense(const std::string &table);
    const std::vector<long long> *orderLocked(const std::string &table);
    // The same with the file's data_version already read.
    const std::vector<long long> *orderLocked(const std::string &table, long long version);
    int readPage(const std::string &table, int num, int length, std::vector<EMMessageBody> *out, bool wb);
    bool ownsPrivateRow(const EMMessageBody &row, const EMUserInfo &me);
    std::string externalInfoLocked(const std::string &emuserId);
    bool isExistMemberLocked(EMGroupMemberInfo &m, std::vector<EMGroupMemberInfo> *renamed, bool *unreadable);
    void notifyRenamed(std::vector<EMGroupMemberInfo> &renamed);
    void updateMemberInfoLocked(const EMGroupMemberInfo &m);
    void updateMsgInfoLocked(const EMGroupMemberInfo &m);
    int onlineMembers(const char *fn, const char *id, bool includeMe, std::vector<EMGroupMemberInfo> *out);
    int memberByKxLocked(const std::string &id, const std::string &kx, EMGroupMemberInfo *out);
    bool soundLocked();
    bool moveAsideLocked();
    bool keepInMemoryLocked(const char *whyText);
    // Moves rows that a file of the earlier layout kept in another
    // conversation's table to their own (once per file); false when the file
    // stays as it was.
    bool migrateLayoutLocked();
    bool updateSendStatusLocked(const std::string &table, const std::string &msgId, int num, int seq, int outcome);
    void report(int problem, const std::string &detail);

    OwnUserFn m_ownUser;
    NameUpdatedFn m_nameUpdated;
    std::string m_dbPath;
    std::string m_grp;
    int m_pageLength = 30;
    bool m_open = false;
    bool m_fallback = false; // opened for a session: failures fall back to memory
    bool m_inMemory = false;
    int m_openCode = 0;       // SQLite result of the last failed open
    std::string m_movedAside;
    ProblemFn m_problem;
};

} // namespace engine
} // namespace em
