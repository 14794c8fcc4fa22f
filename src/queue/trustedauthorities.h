// The authorities a mail server's certificate is checked against: the system store and the
// operator's extra file, read once per process and handed to every connection. Parsing the
// system bundle costs far more than the TLS handshake itself, so it is not done per message;
// a file that changes on disk (a certificate update) is read again on the next message.
#pragma once

#include "queue/mailsettings.h"

#include <curl/curl.h>
#include <memory>

namespace tresvia {

// The authorities in the form the TLS library that libcurl was built with takes them.
struct AuthoritySet;
using AuthorityStore = std::shared_ptr<const AuthoritySet>;

// The store for these settings, from the cache while its files are unchanged. Throws Error
// when a file it must read cannot be read or holds no certificate.
AuthorityStore TrustedAuthorities(const SmtpServer& server);

// Makes every TLS connection of the handle check the peer and its host name against exactly the
// store. The store must outlive the transfer.
void UseAuthorities(CURL* curl, const AuthorityStore& store);

}  // namespace tresvia
