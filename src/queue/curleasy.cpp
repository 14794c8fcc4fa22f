#include "queue/curleasy.h"

#include <algorithm>

namespace tresvia {

void CheckCurl(CURLcode code) {
    if (code != CURLE_OK)
        throw Error(QStringLiteral("No se pudo preparar el envío del correo: %1").arg(QString::fromUtf8(curl_easy_strerror(code))));
}

void AppendToCurlList(CurlList& list, const QString& text) {
    curl_slist* grown = curl_slist_append(list.get(), text.toUtf8().constData());
    if (!grown) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    if (!list) list.reset(grown);
}

QString CurlFailureText(const char* errorBuffer, CURLcode code) {
    return errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
}

CurlEasy NewCurlEasy() {
    // libcurl 7.84 and later make this safe on any thread; once per process is enough.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    CheckCurl(initialised);
    CurlEasy easy(curl_easy_init());
    if (!easy) throw Error(QStringLiteral("No se pudo iniciar el envío del correo"));
    return easy;
}

bool IsPassingCurlFailure(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:  // only the deadline aborts
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

namespace {

// libcurl's own time-out ends the transfer at the deadline, but not what it does on its way
// out: a QUIT to a server gone silent would wait for its reply a minute longer. This ends that
// wait a moment after the deadline.
int abortPastDeadline(void* deadline, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return std::chrono::steady_clock::now() > *static_cast<const Deadline*>(deadline) + std::chrono::seconds(1);
}

}  // namespace

bool LimitTransfer(CURL* curl, const Deadline& deadline, long connectSeconds) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds(0)) return false;
    SetCurlOption(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    SetCurlOption(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(static_cast<long>(left.count()), connectSeconds * 1000));
    SetCurlOption(curl, CURLOPT_XFERINFOFUNCTION, abortPastDeadline);
    SetCurlOption(curl, CURLOPT_XFERINFODATA, const_cast<Deadline*>(&deadline));
    SetCurlOption(curl, CURLOPT_NOPROGRESS, 0L);
    return true;
}

bool DeadlineReached(CURLcode code, Deadline deadline) {
    const bool timedOut = code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK;
    return timedOut && std::chrono::steady_clock::now() >= deadline - std::chrono::milliseconds(50);
}

}  // namespace tresvia
