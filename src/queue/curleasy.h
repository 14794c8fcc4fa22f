// What every libcurl transfer of the queue needs: handles that free themselves, options that
// fail loudly, and the library set up once per process.
#pragma once

#include "platform/error.h"
#include "queue/mailsettings.h"

#include <QString>
#include <curl/curl.h>
#include <memory>

namespace tresvia {

struct CurlEasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// Throws Error: the transfer could not even be prepared.
void CheckCurl(CURLcode code);

template <typename Value>
void SetCurlOption(CURL* curl, CURLoption option, Value value) {
    CheckCurl(curl_easy_setopt(curl, option, value));
}

void AppendToCurlList(CurlList& list, const QString& text);

// A new handle, with libcurl set up first; throws Error when there is none.
CurlEasy NewCurlEasy();

// Why a transfer failed: the handle's error buffer when libcurl wrote one, else the code's text.
QString CurlFailureText(const char* errorBuffer, CURLcode code);

// The peer could not be reached, or the connection broke or went silent: nothing says the next
// attempt will fare the same.
bool IsPassingCurlFailure(CURLcode code);

// Bounds the transfer by the deadline, which must outlive it, farewells included, and its
// connection by connectSeconds as well. False when the deadline has passed already: the
// transfer is not to be started.
bool LimitTransfer(CURL* curl, const Deadline& deadline, long connectSeconds);

// Whether the transfer that ended with this code was cut by the deadline rather than by one of
// its own time-outs. libcurl's clock may call the limit a moment before ours reaches it.
bool DeadlineReached(CURLcode code, Deadline deadline);

}  // namespace tresvia
