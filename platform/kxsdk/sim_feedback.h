#pragma once
// The feedback upload of the simulated engine: the archive goes to the
// feedback server as one multipart/form-data POST over HTTPS (libcurl), on a
// thread of its own. Progress follows the bytes sent; only an HTTP 200 is a
// success.
#include <functional>
#include <string>
#include <vector>

namespace kxsim {

struct FeedbackRequest
{
    std::string url;                 // https://host:port/path (http only with allowHttp)
    std::vector<std::string> files;  // each sent as a part named "file"
    std::string contact;
    std::string description;
    std::string address;
    std::string version;
    std::string caFile;       // trusted authorities (PEM); empty: the system's
    bool allowHttp = false;   // plain http is a test setting, never the default
    int connectTimeoutS = 10;
    int stallTimeoutS = 30;   // no byte moved for this long ends the upload
};

// Starts the upload for `engine`. `progress` gets 0 first, then increasing
// values as bytes go out, and at the end 100 (HTTP 200) or -1 (refused,
// unreachable, TLS failure, any other status, unreadable file, aborted).
// It is called on the upload's own thread.
void feedbackUploadStart(const void* engine, FeedbackRequest request, std::function<void(int)> progress);
// Aborts every running upload of `engine` and waits for their threads; no
// progress call follows.
void feedbackUploadsStop(const void* engine);
// The URL without user information and query, for the journal.
std::string feedbackUrlForJournal(const std::string& url);

} // namespace kxsim
