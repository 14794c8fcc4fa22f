// Where the authorities that check a mail server come from, and what each TLS library makes of
// them: the cache in trustedauthorities.cpp is shared, loading and installing are the TLS
// library's (openssl/ or schannel/, whichever libcurl was built with).
#pragma once

#include "queue/trustedauthorities.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tresvia {

// What a file looked like when it was read: a certificate update replaces the file, which
// changes its time or size.
struct FileStamp {
    QString path;
    qint64 size = -1;
    QDateTime modified;

    static FileStamp of(const QString& path);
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

// Throws Error naming what the file is for.
QByteArray readAuthorityFile(const QString& path, const QString& what);

// Turns the peer and host-name checks on, with none of libcurl's own authority files: what the
// TLS library then trusts is the store's alone.
void CheckPeerAgainstStoreOnly(CURL* curl);

// The TLS library's store for these sources. Throws Error when a file it must read cannot be
// read or holds no certificate.
AuthorityStore loadAuthorities(const Sources& sources);

}  // namespace tresvia
