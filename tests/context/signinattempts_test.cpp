#include "context/signinattempts.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tresvia;
using std::chrono::milliseconds;

namespace {

// The sleeper only records: the waits are checked, never waited for; the clock moves when the
// test moves it.
class SignInAttemptsTest : public ::testing::Test {
protected:
    SignInAttempts::Clock::time_point now{};
    SignInAttempts attempts{[this](const QString& line) { logged.append(line); },
                            [this](milliseconds wait) { waits.push_back(wait); }, [this] { return now; }};
    QStringList logged;
    std::vector<milliseconds> waits;
};

}  // namespace

TEST_F(SignInAttemptsTest, FiveFailuresAreFreeThenTheWaitDoublesUpToHalfAMinute) {
    struct Step {
        int failures;  // in a row so far
        long long waitMs;
    };
    const Step steps[] = {{0, 0},    {1, 0},     {4, 0},     {5, 1000},  {6, 2000},
                          {7, 4000}, {8, 8000}, {9, 16000}, {10, 30000}, {60, 30000}};
    int failures = 0;
    for (const Step& step : steps) {
        for (; failures < step.failures; ++failures) attempts.failed(QStringLiteral("ADMIN"));
        EXPECT_EQ(attempts.waitBefore(QStringLiteral("ADMIN")), milliseconds(step.waitMs)) << step.failures;
    }
}

// The wait runs from the last failure: an attempt after it has passed is checked at once.
TEST_F(SignInAttemptsTest, TheWaitRunsFromTheLastFailureForThatCodeAlone) {
    for (int i = 0; i < 5; ++i) {
        attempts.waitBeforeChecking(QStringLiteral("admin"));
        attempts.failed(QStringLiteral(" admin "));
    }
    EXPECT_TRUE(waits.empty());
    attempts.waitBeforeChecking(QStringLiteral("CAJERO"));  // another code owes nothing
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(attempts.remainingWait(QStringLiteral("ADMIN")), milliseconds(1000));
    now += milliseconds(400);
    attempts.waitBeforeChecking(QStringLiteral("ADMIN"));
    EXPECT_EQ(waits, std::vector<milliseconds>{milliseconds(600)});
    now += milliseconds(600);
    EXPECT_EQ(attempts.remainingWait(QStringLiteral("ADMIN")), milliseconds(0));
    attempts.failed(QStringLiteral("ADMIN"));
    now += milliseconds(5000);
    attempts.waitBeforeChecking(QStringLiteral("ADMIN"));  // long over
    EXPECT_EQ(waits.size(), 1u);
    attempts.failed(QStringLiteral("ADMIN"));
    EXPECT_EQ(attempts.remainingWait(QStringLiteral("admin")), milliseconds(4000));

    // The right password ends the run: the next mistake is free again.
    attempts.succeeded(QStringLiteral("Admin"));
    attempts.failed(QStringLiteral("ADMIN"));
    EXPECT_EQ(attempts.remainingWait(QStringLiteral("ADMIN")), milliseconds(0));
}

TEST_F(SignInAttemptsTest, FailuresAreLoggedFromTheFifthInARow) {
    for (int i = 0; i < 6; ++i) attempts.failed(QStringLiteral("vend01"));
    EXPECT_EQ(logged, (QStringList{
                          QStringLiteral("Inicio de sesión: 5 intentos fallidos seguidos con el usuario VEND01; el siguiente espera 1 s"),
                          QStringLiteral("Inicio de sesión: 6 intentos fallidos seguidos con el usuario VEND01; el siguiente espera 2 s")}));
}
