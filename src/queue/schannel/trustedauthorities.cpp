#include "platform/error.h"
#include "queue/authoritysources.h"
#include "queue/curleasy.h"

#include <memory>

namespace tresvia {

// Schannel checks a server against Windows' own certificate store; authorities named by the
// operator replace that store for the connection, as PEM text handed to libcurl.
struct AuthoritySet {
    QByteArray pem;  // empty: Windows' store
};

namespace {

// A file without a certificate is refused whole, as the OpenSSL build refuses it.
QByteArray certificatesOf(const QString& path, const QString& what) {
    const QByteArray pem = readAuthorityFile(path, what);
    if (!pem.contains("-----BEGIN CERTIFICATE-----"))
        throw Error(QStringLiteral("No hay ningún certificado válido en %1 %2").arg(what, path));
    return pem.endsWith('\n') ? pem : pem + '\n';
}

}  // namespace

AuthorityStore loadAuthorities(const Sources& sources) {
    auto set = std::make_shared<AuthoritySet>();
    if (sources.systemBundleRequired)
        set->pem += certificatesOf(sources.systemBundle.path, QStringLiteral("el almacén de autoridades del sistema"));
    if (!sources.operatorBundle.path.isEmpty())
        set->pem += certificatesOf(sources.operatorBundle.path, QStringLiteral("el archivo de autoridades CA_SMTP"));
    return set;
}

void UseAuthorities(CURL* curl, const AuthorityStore& store) {
    CheckPeerAgainstStoreOnly(curl);
    // A certificate whose revocation nobody can be asked about (an authority of the shop's own,
    // without a revocation list) is still checked for everything else.
    CheckCurl(curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT)));
    if (store->pem.isEmpty()) return;
    curl_blob blob{const_cast<char*>(store->pem.constData()), static_cast<size_t>(store->pem.size()), CURL_BLOB_COPY};
    CheckCurl(curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob));
}

}  // namespace tresvia
