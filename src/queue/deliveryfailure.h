// A submission that did not end with the message in the mail server's hands for sure, and what
// that means for another attempt.
#pragma once

#include "platform/error.h"

#include <QString>

namespace tresvia {

class DeliveryFailure : public Error {
public:
    enum class Kind {
        Lasting,      // the next attempt would fare the same: a 5xx reply, a refused token, trust
        Passing,      // it may well go through later: a 4xx reply, a peer unreachable, lost or
                      // too slow before the message was handed over, a token endpoint's outage
        Unconfirmed,  // the whole message went out and the server's final reply never came: it
                      // may hold the message, so it is never sent again on its own
    };

    DeliveryFailure(QString message, QString reason, Kind kind)
        : Error(std::move(message)), reason_(std::move(reason)), kind_(kind) {}

    // The peer's own words (a reply line, an endpoint's error), or why the connection failed:
    // what the line of a retry names.
    const QString& reason() const { return reason_; }
    Kind kind() const { return kind_; }
    bool passing() const { return kind_ == Kind::Passing; }

private:
    QString reason_;
    Kind kind_;
};

}  // namespace tresvia
