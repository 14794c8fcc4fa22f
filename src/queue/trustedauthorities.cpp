#include "queue/trustedauthorities.h"

#include "platform/error.h"
#include "queue/curleasy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace tresvia {
namespace {

// What a file looked like when it was read: a certificate update replaces the file, which
// changes its time or size.
struct FileStamp {
    QString path;
    qint64 size = -1;
    QDateTime modified;

    static FileStamp of(const QString& path) {
        const QFileInfo info(path);
        return {path, info.exists() ? info.size() : -1, info.exists() ? info.lastModified() : QDateTime()};
    }
    bool operator==(const FileStamp&) const = default;
};

// Where the authorities of one setting come from.
struct Sources {
    FileStamp systemBundle;  // no path: no bundle file
    bool systemBundleRequired = false;  // set by the operator: it must be there
    QString systemFolder;    // the built-in store's hashed folder, searched by OpenSSL when needed
    FileStamp operatorBundle;  // no path: none

    bool operator==(const Sources&) const = default;
};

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

QByteArray readFile(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer %1 %2: %3").arg(what, path, file.errorString()));
    return file.readAll();
}

// Adds every certificate of a PEM file; a file with none, or with a damaged one, is refused
// whole, as OpenSSL refuses such a bundle file.
void addCertificates(X509_STORE* store, const QString& path, const QString& what) {
    const QByteArray pem = readFile(path, what);
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    if (!bio) throw Error(QStringLiteral("No hay memoria para leer %1 %2").arg(what, path));
    STACK_OF(X509_INFO)* entries = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    int added = 0;
    for (int i = 0; entries && i < sk_X509_INFO_num(entries); ++i) {
        X509* certificate = sk_X509_INFO_value(entries, i)->x509;
        if (certificate && X509_STORE_add_cert(store, certificate) == 1) ++added;
    }
    sk_X509_INFO_pop_free(entries, X509_INFO_free);
    ERR_clear_error();
    if (added == 0)
        throw Error(QStringLiteral("No hay ningún certificado válido en %1 %2").arg(what, path));
}

AuthorityStore load(const Sources& sources) {
    AuthorityStore store(X509_STORE_new(), X509_STORE_free);
    if (!store) throw Error(QStringLiteral("No hay memoria para las autoridades de certificación"));
    // As libcurl sets up its own store: chains are built from the trusted authorities first,
    // and an intermediate the operator trusts is an anchor of its own.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    const QString system = QStringLiteral("el almacén de autoridades del sistema");
    // A machine without the built-in bundle still has the operator's authorities.
    const FileStamp& systemBundle = sources.systemBundle;
    if (!systemBundle.path.isEmpty() && (sources.systemBundleRequired || systemBundle.size >= 0))
        addCertificates(store.get(), systemBundle.path, system);
    if (!sources.systemFolder.isEmpty() && QFileInfo(sources.systemFolder).isDir())
        X509_STORE_load_path(store.get(), QFile::encodeName(sources.systemFolder).constData());
    if (!sources.operatorBundle.path.isEmpty())
        addCertificates(store.get(), sources.operatorBundle.path, QStringLiteral("el archivo de autoridades CA_SMTP"));
    ERR_clear_error();
    return store;
}

CURLcode installStore(CURL*, void* sslContext, void* store) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), static_cast<X509_STORE*>(store));
    return CURLE_OK;
}

}  // namespace

AuthorityStore TrustedAuthorities(const SmtpServer& server) {
    // One store at a time: the service talks to one server with one setting.
    static std::mutex mutex;
    static Sources cachedSources;
    static AuthorityStore cached;
    const Sources sources = sourcesOf(server);
    const std::lock_guard lock(mutex);
    if (!cached || !(sources == cachedSources)) {
        cached = load(sources);
        cachedSources = sources;
    }
    return cached;
}

void UseAuthorities(CURL* curl, const AuthorityStore& store) {
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    // Nothing for libcurl to read itself: the store replaces its files.
    CheckCurl(curl_easy_setopt(curl, CURLOPT_CAINFO, static_cast<const char*>(nullptr)));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr)));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, installStore));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, store.get()));
}

}  // namespace tresvia
