// A token endpoint's answer, from the network: any bytes, with the status 200 or another. The
// service either gets a token it can put into the XOAUTH2 string and a lifetime its clock can
// count, or an error whose text holds none of the secrets it sent.
#include "fuzzsupport.h"
#include "queue/tokenanswer.h"

using namespace tresvia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString url = QStringLiteral("https://login.example.test/token");
    static const QStringList secrets{QStringLiteral("s3cr3t"), QStringLiteral("refresh-9")};
    fuzz::Input input(data, size);
    const bool accepted = input.flag();
    const QByteArray body = input.rest();
    if (!accepted) {
        const Error refusal = TokenRefusal(url, 400, body, secrets);
        for (const QString& secret : secrets)
            fuzz::check(!refusal.message().contains(secret), "a refusal never shows a secret", refusal.message());
        return 0;
    }
    try {
        const TokenAnswer answer = ReadTokenAnswer(body, url);
        fuzz::check(!answer.accessToken.isEmpty(), "a token is never empty");
        for (const QChar c : answer.accessToken)
            fuzz::check(c.unicode() > 0x20 && c.unicode() < 0x7F, "a token is visible ASCII", answer.accessToken);
        fuzz::check(answer.lifetime >= -1, "a lifetime is a number of seconds or unknown");
        // The clock must be able to count it, from any moment of a long run.
        const auto now = std::chrono::steady_clock::now() + std::chrono::hours(24 * 365 * 10);
        fuzz::check(answer.renewalTime(now) >= now - std::chrono::minutes(1), "a token is renewed after it was got",
                    QString::number(answer.lifetime));
    } catch (const Error&) {
        // The row is retried or failed with this text.
    }
    return 0;
}
