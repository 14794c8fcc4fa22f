#include "queue/trustedauthorities.h"

#include "platform/error.h"
#include "queue/authoritysources.h"
#include "queue/curleasy.h"

#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>
#include <mutex>

namespace tresvia {
namespace {

Sources sourcesOf(const SmtpServer& server) {
    Sources sources;
    if (server.systemCaBundle.isEmpty()) {
        const curl_version_info_data* built = curl_version_info(CURLVERSION_NOW);
        if (built->cainfo) sources.systemBundle = FileStamp::of(QString::fromUtf8(built->cainfo));
        if (built->capath) sources.systemFolder = QString::fromUtf8(built->capath);
    } else {
        sources.systemBundle = FileStamp::of(server.systemCaBundle);
        sources.systemBundleRequired = true;
    }
    if (!server.caBundle.isEmpty()) sources.operatorBundle = FileStamp::of(server.caBundle);
    return sources;
}

}  // namespace

QByteArray readAuthorityFile(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer %1 %2: %3").arg(what, path, file.errorString()));
    return file.readAll();
}

void CheckPeerAgainstStoreOnly(CURL* curl) {
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_CAINFO, static_cast<const char*>(nullptr)));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr)));
}

FileStamp FileStamp::of(const QString& path) {
    const QFileInfo info(path);
    return {path, info.exists() ? info.size() : -1, info.exists() ? info.lastModified() : QDateTime()};
}

AuthorityStore TrustedAuthorities(const SmtpServer& server) {
    // One store at a time: the service talks to one server with one setting.
    static std::mutex mutex;
    static Sources cachedSources;
    static AuthorityStore cached;
    const Sources sources = sourcesOf(server);
    const std::lock_guard lock(mutex);
    if (!cached || !(sources == cachedSources)) {
        cached = loadAuthorities(sources);
        cachedSources = sources;
    }
    return cached;
}

}  // namespace tresvia
