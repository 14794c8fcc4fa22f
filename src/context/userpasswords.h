// Giving a user a password: the hash of useridentification.h written into SSUSRS.ClaveHash,
// and the column itself for a database that predates it. The administrator's command
// (tresvia-desk --set-password) is built on these; the code and the hash reach the statements
// only as literals.
#pragma once

#include <QString>
#include <optional>

namespace tresvia {

// Why a new password cannot be given, or nothing: an empty one, or one longer than the
// password boxes take (kMaximumPasswordLength), which nobody could type at a sign-in.
std::optional<QString> NewPasswordProblem(const QString& password);

bool UserExists(const QString& userCode);
bool PasswordColumnExists();
// "ALTER TABLE SSUSRS ADD ClaveHash VARCHAR(255) NULL"
QString AddPasswordColumnStatement();
void AddPasswordColumn();

// Writes a fresh hash of the password for the user; false when no row has the code. Database
// errors reach the caller.
bool StorePassword(const QString& userCode, const QString& password);

}  // namespace tresvia
