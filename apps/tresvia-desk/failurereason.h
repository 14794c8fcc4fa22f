// Why the service last failed on a queue row, as it records it beside the queue in
// DOCUMENTOSEMAIL_ERRORES (CORRELATIVO, FECHA, TEXTO): the text of its log line. A database whose
// service does not record reasons yet has no such table, and no row has a reason then.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tresvia {

class Connection;

struct FailureReason {
    QDateTime at;  // the server's wall-clock time
    QString text;
};

class FailureReasons {
public:
    // Looks once whether the table is there. Database errors reach the caller.
    explicit FailureReasons(Connection& connection);

    // The latest reason recorded for the row, or nothing.
    std::optional<FailureReason> latest(int identifier);

private:
    Connection& connection_;
    bool recorded_ = false;
};

}  // namespace tresvia
