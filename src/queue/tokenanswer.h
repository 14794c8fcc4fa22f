// The answer of an OAuth 2.0 token endpoint, as the network brings it: read into the token the
// service logs in with, or into the error the log shows. No text thrown holds a secret.
#pragma once

#include "queue/deliveryfailure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

namespace tresvia {

struct TokenAnswer {
    QString accessToken;   // visible ASCII only, for the XOAUTH2 string
    qint64 lifetime = -1;  // seconds; -1 when the answer does not say
    QString refreshToken;  // a rotated refresh token, or empty

    // When a token got at now is to be renewed: a minute before it expires, so that it does not
    // expire mid-conversation. Without a lifetime, or one shorter than the minute, the token
    // serves one message only.
    std::chrono::steady_clock::time_point renewalTime(std::chrono::steady_clock::time_point now) const;
};

// A 200 answer of the endpoint at url. Throws Error naming what is wrong with it.
TokenAnswer ReadTokenAnswer(const QByteArray& body, const QString& url);

// The failure for any other status: the endpoint's OAuth error and description on one line, with
// every one of the secrets masked, or the status alone; passing when the endpoint owns up to an
// outage, lasting when it refuses the client, its grant or its scope.
DeliveryFailure TokenRefusal(const QString& url, long status, const QByteArray& body, const QStringList& secrets);

}  // namespace tresvia
