#include "support/databasedrop.h"

#include "data/databaseerror.h"

namespace tresvia::test {

bool isDatabaseInUse(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error); database && database->nativeError() == 3702)
        return true;
    // PostgreSQL-based engines say "is being accessed by other users".
    const QString text = QString::fromUtf8(error.what());
    return text.contains(QLatin1String("in use"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("being accessed by other users"), Qt::CaseInsensitive);
}

QString dropTestDatabase(const QString& name, const DatabaseDropSteps& steps)
{
    const QString quotedName = QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    try {
        steps.run(QLatin1String("ALTER DATABASE ") + quotedName + QLatin1String(" SET SINGLE_USER WITH ROLLBACK IMMEDIATE"));
    } catch (const std::exception&) {
        // Without it only the test's own sessions can be ended, and they are the only ones there.
        steps.closeConnections();
    }
    for (int attempt = 1;; ++attempt) {
        try {
            steps.run(QLatin1String("DROP DATABASE ") + quotedName);
            return {};
        } catch (const std::exception& error) {
            if (attempt >= steps.attempts || !isDatabaseInUse(error))
                return QString::fromUtf8(error.what());
        }
        steps.pause(attempt);
    }
}

}  // namespace tresvia::test
