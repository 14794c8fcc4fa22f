// What every libcurl transfer of the queue needs: handles that free themselves, options that
// fail loudly, and the library set up once per process.
#pragma once

#include "platform/error.h"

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

}  // namespace tresvia
