#include "queue/tokenanswer.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {
const QString kUrl = QStringLiteral("https://login.example.test/token");
}

// An endpoint may claim any lifetime; one beyond what the clock can count once made the renewal
// time overflow (undefined behaviour: a token renewed at once, or never).
TEST(TokenAnswer, LifetimesAreOnesTheClockCanCount) {
    struct Case {
        QByteArray expiresIn;
        qint64 lifetime;
    };
    const Case cases[] = {
        {"3599", 3599},
        {"\"3600\"", 3600},
        {"0", 0},
        {"86400", 86400},                      // a day as it is
        {"86401", 86400},                      // beyond a day, a day
        {"1e300", 86400},
        {"\"9223372036854775807\"", 86400},
        {"9223372036854775807", 86400},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        const TokenAnswer answer = ReadTokenAnswer(R"({"access_token":"t","expires_in":)" + c.expiresIn + "}", kUrl);
        EXPECT_EQ(answer.lifetime, c.lifetime) << c.expiresIn.toStdString();
        EXPECT_EQ(answer.renewalTime(now), now + std::chrono::seconds(c.lifetime) - std::chrono::minutes(1))
            << c.expiresIn.toStdString();
    }
}

TEST(TokenAnswer, RefusesWhatIsNoLifetime) {
    for (const QByteArray expiresIn : {"\"una hora\"", "true", "[]"}) {
        try {
            ReadTokenAnswer(R"({"access_token":"t","expires_in":)" + expiresIn + "}", kUrl);
            ADD_FAILURE() << expiresIn.toStdString();
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().endsWith(u"expires_in no es un número de segundos")) << error.what();
        }
    }
}
