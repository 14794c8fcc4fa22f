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
// for new passwords without invalidating old ones. A user whose ClaveHash is empty or malformed
// cannot identify. Databases that predate the column get it with
//
//     ALTER TABLE SSUSRS ADD ClaveHash VARCHAR(255) NULL
//
// and each user's hash with UPDATE SSUSRS SET ClaveHash = '<CredentialHash(password)>' ...
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tresvia {

// PBKDF2-HMAC-SHA-256 (RFC 8018) of the password bytes.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// A stored form of the password (upper-cased first) with a fresh random salt.
QString CredentialHash(const QString& password, int iterations = 100000);
// Whether the password (upper-cased first) gives the stored hash; the comparison takes the same
// time wherever the keys differ.
bool CredentialMatches(const QString& password, const QString& storedHash);

struct IdentifiedUser {
    QString userCode;
    int level = 0;  // decoded from the security texts, as the user profile does
};

// The user with that code and password, or nothing when the code is unknown or the password
// does not match. Code and password are upper-cased. Does not touch the process-wide profile.
// Database errors reach the caller.
std::optional<IdentifiedUser> IdentifyUser(const QString& userCode, const QString& password);

}  // namespace tresvia
