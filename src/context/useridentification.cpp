#include "context/useridentification.h"

#include "context/ownercodes.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "data/query.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace tresvia {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltLength = 16;
constexpr int kKeyLength = 32;

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<StoredHash> parseHash(const QString& stored) {
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    bool ok = false;
    StoredHash hash;
    hash.iterations = parts[1].toInt(&ok);
    const auto decode = [](const QString& text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[2]);
    const auto key = decode(parts[3]);
    if (!ok || hash.iterations < 1 || !salt || !key || salt.decoded.isEmpty() || key.decoded.isEmpty())
        return std::nullopt;
    hash.salt = salt.decoded;
    hash.key = key.decoded;
    return hash;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray passwordBytes(const QString& password) {
    return password.toUpper().toUtf8();
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength) {
    QByteArray derived;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; derived.size() < keyLength; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k) t[k] = char(t[k] ^ u[k]);
        }
        derived += t;
    }
    return derived.left(keyLength);
}

QString CredentialHash(const QString& password, int iterations) {
    QByteArray salt(kSaltLength, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = pbkdf2Sha256(passwordBytes(password), salt, iterations, kKeyLength);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool CredentialMatches(const QString& password, const QString& storedHash) {
    const std::optional<StoredHash> stored = parseHash(storedHash);
    if (!stored) return false;
    const QByteArray key = pbkdf2Sha256(passwordBytes(password), stored->salt, stored->iterations,
                                        static_cast<int>(stored->key.size()));
    return equalInConstantTime(key, stored->key);
}

std::optional<IdentifiedUser> IdentifyUser(const QString& userCode, const QString& password) {
    const QString code = userCode.trimmed().toUpper();
    if (code.isEmpty()) return std::nullopt;
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select CodUsua, SData1, SData2, SData3, ClaveHash from SSUSRS Where ") +
                 EqualityConditions({QStringLiteral("CodUsua")}, {TypedValue::text(code)}));
    query.open();
    if (query.isEmpty()) return std::nullopt;
    if (!CredentialMatches(password, query.field(QStringLiteral("ClaveHash")).asString())) return std::nullopt;

    UserProfile profile;
    for (int i = 0; i < 3; ++i) profile.securityTexts[i] = query.field(QStringLiteral("SData%1").arg(i + 1)).asString();
    DecodeSecurityTexts(profile);
    return IdentifiedUser{query.field(QStringLiteral("CodUsua")).asString(), profile.level};
}

}  // namespace tresvia
