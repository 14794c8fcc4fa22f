#include "platform/error.h"
#include "queue/authoritysources.h"
#include "queue/curleasy.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace tresvia {

struct AuthoritySet {
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store{X509_STORE_new(), X509_STORE_free};
};

namespace {

// Adds every certificate of a PEM file; a file with none, or with a damaged one, is refused
// whole, as OpenSSL refuses such a bundle file.
void addCertificates(X509_STORE* store, const QString& path, const QString& what) {
    const QByteArray pem = readAuthorityFile(path, what);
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

CURLcode installStore(CURL*, void* sslContext, void* store) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), static_cast<X509_STORE*>(store));
    return CURLE_OK;
}

}  // namespace

AuthorityStore loadAuthorities(const Sources& sources) {
    auto set = std::make_shared<AuthoritySet>();
    X509_STORE* store = set->store.get();
    if (!store) throw Error(QStringLiteral("No hay memoria para las autoridades de certificación"));
    // As libcurl sets up its own store: chains are built from the trusted authorities first,
    // and an intermediate the operator trusts is an anchor of its own.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    const QString system = QStringLiteral("el almacén de autoridades del sistema");
    // A machine without the built-in bundle still has the operator's authorities.
    const FileStamp& systemBundle = sources.systemBundle;
    if (!systemBundle.path.isEmpty() && (sources.systemBundleRequired || systemBundle.size >= 0))
        addCertificates(store, systemBundle.path, system);
    if (!sources.systemFolder.isEmpty() && QFileInfo(sources.systemFolder).isDir())
        X509_STORE_load_path(store, QFile::encodeName(sources.systemFolder).constData());
    if (!sources.operatorBundle.path.isEmpty())
        addCertificates(store, sources.operatorBundle.path, QStringLiteral("el archivo de autoridades CA_SMTP"));
    ERR_clear_error();
    return set;
}

void UseAuthorities(CURL* curl, const AuthorityStore& store) {
    CheckPeerAgainstStoreOnly(curl);
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, installStore));
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, store->store.get()));
}

}  // namespace tresvia
