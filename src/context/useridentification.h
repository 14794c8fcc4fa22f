// Who is at the keyboard: a user code and password checked against SSUSRS. The authorization
// dialog uses it, and a program's sign-in can call the same routine.
//
// Credentials. The ERP's password boxes take upper case only, so a password is upper-cased
// before it is checked or stored. It is never stored or compared in the clear: the column
// SSUSRS.ClaveHash (VARCHAR(255)) holds
//
//     pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>
//
// PBKDF2 with HMAC-SHA-256 over the password's UTF-8 bytes, a random salt of 16 bytes and a
// derived key of 32 bytes. The iteration count travels with each hash, so it can be raised
// for new passwords without invalidating old ones; a count outside 10 000 to 10 000 000 or a
// key of another length is refused, so that a tampered row can neither freeze a sign-in nor make
// a password cheap to guess. A user whose ClaveHash is empty or refused cannot identify.
// `tresvia-desk --set-password CODE` writes a user's hash (userpasswords.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tresvia {

// The ERP's password boxes hold at most this many characters.
inline constexpr int kMaximumPasswordLength = 15;
// What new hashes use, and what an unknown user costs (see CheckCredentials).
inline constexpr int kCredentialIterations = 100000;

// A password as the password boxes hold it, and as it is checked and stored: in upper case, so
// that "clave" and "CLAVE" are one password.
QString CredentialText(const QString& password);

// PBKDF2-HMAC-SHA-256 (RFC 8018) of the password bytes.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);
using KeyDerivation = std::function<QByteArray(const QByteArray& password, const QByteArray& salt, int iterations,
                                               int keyLength)>;

// A stored form of the password (upper-cased first) with a fresh random salt.
QString CredentialHash(const QString& password, int iterations = kCredentialIterations);
// Why a stored hash cannot be used, or nothing when it can (an empty one is a user without a
// password, which is no fault of the hash).
std::optional<QString> CredentialHashProblem(const QString& storedHash);
// Whether the password (upper-cased first) gives the stored hash; the comparison takes the same
// time wherever the keys differ. A hash that cannot be used costs a derivation all the same.
bool CredentialMatches(const QString& password, const QString& storedHash,
                       const KeyDerivation& derive = pbkdf2Sha256);

struct IdentifiedUser {
    QString userCode;
    int level = 0;  // decoded from the security texts, as the user profile does
};

struct CredentialCheck {
    std::optional<IdentifiedUser> user;  // nothing: unknown code, no password or a wrong one
    // For the administrator's log, never for the person at the keyboard: why the user's
    // ClaveHash was refused.
    std::optional<QString> storedHashProblem;
};

// The user with that code and password. Code and password are upper-cased. An unknown code, a
// user without a usable hash and a wrong password do the same work (a derivation against a
// fixed hash stands in for the missing one), so the time taken tells none of them apart. Does
// not touch the process-wide profile. Database errors reach the caller.
CredentialCheck CheckCredentials(const QString& userCode, const QString& password,
                                 const KeyDerivation& derive = pbkdf2Sha256);
// CheckCredentials reduced to the user.
std::optional<IdentifiedUser> IdentifyUser(const QString& userCode, const QString& password);

}  // namespace tresvia
