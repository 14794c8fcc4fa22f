// How a test's database leaves a real server. Engines and logins differ in what they allow:
// SINGLE_USER WITH ROLLBACK IMMEDIATE ends the sessions still on the database where it is
// allowed; where it is refused (some T-SQL engines, a dbcreator that does not own the database,
// managed services) the test's own connections are closed instead and the DROP is retried while
// the server still counts a session that is going away.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace tresvia::test {

struct DatabaseDropSteps {
    // Runs one statement on a connection outside the database; throws with the server's text.
    std::function<void(const QString& statement)> run;
    // Closes every connection the test holds to the database: its own and the code under test's.
    std::function<void()> closeConnections;
    // Waits before the next attempt at the DROP.
    std::function<void(int attempt)> pause;
    int attempts = 6;
};

// Whether the server refused a DROP DATABASE because sessions are still on the database:
// SQL Server's error 3702, or another engine's own wording of it.
bool isDatabaseInUse(const std::exception& error);

// Drops the database; empty when it is gone, otherwise the server's last word on why not.
QString dropTestDatabase(const QString& name, const DatabaseDropSteps& steps);

}  // namespace tresvia::test
