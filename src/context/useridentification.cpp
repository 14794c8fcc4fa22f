/*
 * Checks a user's password against the PBKDF2-SHA256 hash kept in SSUSRS, and makes new hashes.
 * CheckCredentials looks up the row, and CredentialMatches parses the stored hash. It derives a
 * key from the upper-cased password with the salt and iteration count the hash names, then
 * compares every byte. A missing row or an unparsable hash is replaced by kStandInHash, so the
 * derivation still runs. On a match, the row's security texts are decoded to give the user's
 * level.
 */
#include "context/useridentification.h"

#include "context/ownercodes.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "data/query.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <variant>

namespace tresvia {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltLength = 16;
constexpr int kKeyLength = 32;
constexpr int kMinimumIterations = 10000;
constexpr int kMaximumIterations = 10000000;

// Stands in for the hash of a user who has none (or none that can be used): deriving against it
// costs what a real check costs, and nothing matches it, as its key is no password's.
const QString kStandInHash = QStringLiteral("pbkdf2-sha256$%1$YJTIUDYwRj71PwMs+vLpaA==$"
                                            "sjCCDFQxWt/lQdhKQfKD3b08sEjRX0RfSf4uDscpCG4=")
                                 .arg(kCredentialIterations);

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// The hash's parts, or why it cannot be used.
std::variant<StoredHash, QString> parseHash(const QString& stored) {
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    // The stored form is scheme$iterations$salt$key. Any other number of '$' pieces, or another
    // scheme, is refused.
    if (parts.size() != 4 || parts[0] != kScheme)
        return QStringLiteral("no tiene la forma pbkdf2-sha256$iteraciones$sal$clave");
    bool ok = false;
    StoredHash hash;
    hash.iterations = parts[1].toInt(&ok);
    // A count that is not a number, or lies outside 10,000 to 10,000,000, is refused, and the
    // message quotes the text as stored.
    if (!ok || hash.iterations < kMinimumIterations || hash.iterations > kMaximumIterations)
        return QStringLiteral("su número de iteraciones (%1) no está entre %2 y %3")
            .arg(parts[1])
            .arg(kMinimumIterations)
            .arg(kMaximumIterations);
    const auto decode = [](const QString& text) {
        // AbortOnBase64DecodingErrors makes any non-base64 character fail the decode instead of
        // being skipped.
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[2]);
    const auto key = decode(parts[3]);
    if (!salt || salt.decoded.isEmpty()) return QStringLiteral("su sal no es base64 o está vacía");
    // The key must be exactly 32 bytes, the length that is derived for the comparison.
    if (!key || key.decoded.size() != kKeyLength)
        return QStringLiteral("su clave derivada no es de %1 bytes en base64").arg(kKeyLength);
    hash.salt = salt.decoded;
    hash.key = key.decoded;
    return hash;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differences are OR-ed over every byte, so the loop runs the full length wherever the first
    // mismatch lies. Only unequal lengths return early.
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray passwordBytes(const QString& password) {
    return CredentialText(password).toUtf8();
}

}  // namespace

QString CredentialText(const QString& password) {
    // Upper-casing makes passwords case-insensitive: "clave" and "CLAVE" derive the same key, both
    // for new hashes and for checks.
    return password.toUpper();
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength) {
    QByteArray derived;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each HMAC-SHA256 output of 32 bytes is one block, numbered from 1 in four big-endian bytes.
    // A keyLength of 32 needs one block, while a longer key takes more blocks and is cut to
    // length.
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
        // Each further round feeds the previous output back in and XORs it into the block. An
        // iteration count of 1 or less leaves the first output as it is.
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
    // A fresh salt on each call makes two hashes of the same password differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = pbkdf2Sha256(passwordBytes(password), salt, iterations, kKeyLength);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

std::optional<QString> CredentialHashProblem(const QString& storedHash) {
    // A blank hash is reported as no problem, yet it never matches in CredentialMatches, because
    // it fails to parse.
    if (storedHash.trimmed().isEmpty()) return std::nullopt;
    const auto parsed = parseHash(storedHash);
    if (const auto* problem = std::get_if<QString>(&parsed)) return *problem;
    return std::nullopt;
}

bool CredentialMatches(const QString& password, const QString& storedHash, const KeyDerivation& derive) {
    auto parsed = parseHash(storedHash);
    const bool usable = std::holds_alternative<StoredHash>(parsed);
    if (!usable) parsed = parseHash(kStandInHash);
    const StoredHash& stored = std::get<StoredHash>(parsed);
    const QByteArray key = derive(passwordBytes(password), stored.salt, stored.iterations, kKeyLength);
    return equalInConstantTime(key, stored.key) && usable;
}

CredentialCheck CheckCredentials(const QString& userCode, const QString& password, const KeyDerivation& derive) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select CodUsua, SData1, SData2, SData3, ClaveHash from SSUSRS Where ") +
                 EqualityConditions({QStringLiteral("CodUsua")}, {TypedValue::text(userCode.trimmed().toUpper())}));
    query.open();
    CredentialCheck check;
    // Without a row the stand-in hash is checked instead, so an unknown code costs what a known one does.
    const QString stored = query.isEmpty() ? QString() : query.field(QStringLiteral("ClaveHash")).asString();
    // A hash problem is reported only when the row exists, and it is reported even when the
    // password does not match.
    if (!query.isEmpty()) check.storedHashProblem = CredentialHashProblem(stored);
    if (!CredentialMatches(password, stored, derive)) return check;

    UserProfile profile;
    for (int i = 0; i < 3; ++i) profile.securityTexts[i] = query.field(QStringLiteral("SData%1").arg(i + 1)).asString();
    DecodeSecurityTexts(profile);
    // The code is taken from the row, not from what was typed.
    check.user = IdentifiedUser{query.field(QStringLiteral("CodUsua")).asString(), profile.level};
    return check;
}

std::optional<IdentifiedUser> IdentifyUser(const QString& userCode, const QString& password) {
    return CheckCredentials(userCode, password).user;
}

}  // namespace tresvia
