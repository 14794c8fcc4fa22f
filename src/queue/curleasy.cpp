#include "queue/curleasy.h"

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

}  // namespace tresvia
