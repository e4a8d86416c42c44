// Feedback upload over HTTPS with libcurl's multipart form support.
#include "sim_feedback.h"

#include "sim_journal.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace kxsim {
namespace {

// The worker polls stop and sets done, while other threads set stop and read done, so both flags
// are atomic. The worker must be joined before the object goes, since destroying a joinable
// std::thread terminates the process.
struct Upload
{
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
};

std::mutex g_mutex;
// Guarded by g_mutex. The engine pointer is just a key and is not dereferenced. unique_ptr keeps
// each Upload at a fixed address, which the raw pointer held by its worker relies on.
std::map<const void*, std::list<std::unique_ptr<Upload>>> g_uploads;

void globalInit()
{
    // Workers can get here at the same time; call_once makes the others wait until libcurl's
    // global setup is finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

struct Progress
{
    Upload* upload;
    const std::function<void(int)>* report;
    int last = 0;
};

// libcurl calls this also while no bytes move, so a stop request is noticed on a stalled
// connection too.
int onTransfer(void* p, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* pr = static_cast<Progress*>(p);
    if (pr->upload->stop)
        return 1;  // aborts the transfer
    // The total is 0 until libcurl knows it; leaving here also avoids a division by zero.
    if (ultotal <= 0)
        return 0;
    // 100 is kept for the server's acceptance.
    const int percent = static_cast<int>(std::min<curl_off_t>(99, ulnow * 100 / ultotal));
    // Reports rises only: 50 of 200 bytes gives 25 once, however many calls compute it. last
    // starts at 0, so the 0 already sent by the worker is not repeated.
    if (percent > pr->last) {
        pr->last = percent;
        (*pr->report)(percent);
    }
    return 0;
}

size_t discardBody(char*, size_t size, size_t n, void*)
{
    return size * n;
}

// Runs on the upload's thread; returns 100 or -1.
int perform(Upload& upload, const FeedbackRequest& r, const std::function<void(int)>& report)
{
    const std::string where = feedbackUrlForJournal(r.url);
    // Failures return through here, so each one leaves a journal entry, with the address already
    // stripped of credentials and query.
    auto fail = [&](const std::string& why) {
        JournalEntry("feedback-upload").arg("url", where).arg("ok", false).arg("error", why).commit();
        return -1;
    };
    const bool https = startsWith(r.url, "https://");
    if (!https && !(r.allowHttp && startsWith(r.url, "http://")))
        return fail("not an https address");
    std::error_code ec;
    for (const std::string& f : r.files)
        if (!std::filesystem::is_regular_file(f, ec))
            return fail("unreadable file");

    globalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return fail("no transfer handle");
    CURL* h = curl.get();
    // Declared after curl, so the form is released before the handle but outlives the transfer
    // that reads from it.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), &curl_mime_free);
    if (!mime)
        return fail("no form");
    for (const std::string& f : r.files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "file");
        // The content is read during the transfer, not here, so the file must stay in place until
        // curl_easy_perform returns.
        if (curl_mime_filedata(part, f.c_str()) != CURLE_OK)
            return fail("unreadable file");
        curl_mime_type(part, "application/zip");
    }
    const std::pair<const char*, const std::string*> fields[] = {
        {"contact", &r.contact}, {"description", &r.description}, {"address", &r.address}, {"version", &r.version}};
    for (const auto& field : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, field.first);
        curl_mime_data(part, field.second->data(), field.second->size());
    }

    Progress progress{&upload, &report, 0};
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, r.allowHttp ? "http,https" : "https");
    // A redirect is not followed; its 3xx status then fails the check for 200 below.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(r.connectTimeoutS));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte per second for this long ends the transfer. Total time has no limit, so a
    // slow upload that keeps moving can finish.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.stallTimeoutS));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Without this libcurl does not call onTransfer, and neither progress nor stop would work.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onTransfer);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discardBody);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "kxsim-feedback/1");
    // A server that answers before reading the whole body (size refused) is
    // heard at once instead of after the upload.
    curl_easy_setopt(h, CURLOPT_EXPECT_100_TIMEOUT_MS, 2000L);

    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (rc != CURLE_OK)
        return fail(std::string(curl_easy_strerror(rc)) + (error[0] ? std::string(": ") + error : std::string()));
    if (status != 200)
        return fail("HTTP " + std::to_string(status));
    JournalEntry("feedback-upload").arg("url", where).arg("ok", true).arg("status", static_cast<int>(status)).commit();
    return 100;
}

// Joins the threads of finished uploads; caller holds g_mutex.
void reap(std::list<std::unique_ptr<Upload>>& list)
{
    for (auto it = list.begin(); it != list.end();) {
        // done is set after the last progress call, so this join waits for the thread to exit, not
        // for a transfer.
        if ((*it)->done) {
            if ((*it)->worker.joinable())
                (*it)->worker.join();
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

std::string feedbackUrlForJournal(const std::string& url)
{
    std::string out = url;
    const size_t cut = out.find_first_of("?#");
    if (cut != std::string::npos)
        out.erase(cut);
    const size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const size_t hostStart = scheme + 3;
        const size_t pathStart = out.find('/', hostStart);
        const size_t at = out.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
        if (at != std::string::npos && at >= hostStart)
            out.erase(hostStart, at + 1 - hostStart);
    }
    return out;
}

void feedbackUploadStart(const void* engine, FeedbackRequest request, std::function<void(int)> progress)
{
    auto upload = std::make_unique<Upload>();
    Upload* u = upload.get();
    // Held until worker is assigned, so feedbackUploadsStop cannot find an Upload whose thread is
    // not yet stored and skip its join.
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& list = g_uploads[engine];
    reap(list);
    list.push_back(std::move(upload));
    u->worker = std::thread([u, request = std::move(request), progress = std::move(progress)] {
        progress(0);
        const int result = perform(*u, request, progress);
        // After an abort perform returns -1, which is kept from the caller here.
        if (!u->stop)
            progress(result);
        u->done = true;
    });
}

void feedbackUploadsStop(const void* engine)
{
    std::list<std::unique_ptr<Upload>> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_uploads.find(engine);
        if (it == g_uploads.end())
            return;
        // Taking the list out lets the joins run without g_mutex; otherwise a progress callback
        // that starts another upload would deadlock with them. This function must not itself be
        // called from a progress callback, because a thread cannot join itself.
        gone = std::move(it->second);
        g_uploads.erase(it);
    }
    // All flags are set before the first join, so the uploads wind down side by side rather than
    // one after another.
    for (auto& u : gone)
        u->stop = true;
    for (auto& u : gone)
        if (u->worker.joinable())
            u->worker.join();
}

} // namespace kxsim
