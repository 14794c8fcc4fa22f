// Who works at this desk: the user who identifies with code and password, checked against
// SSUSRS by the same routine as the authorization dialog, becomes the context's current user,
// so that profiles, field permissions, parameters and authorizations apply to them.
#pragma once

#include "context/signinattempts.h"

#include <QString>
#include <optional>

namespace tresvia {

// Signs the user in and returns nothing, or returns why not: WrongCredentialsMessage whatever
// was wrong with code or password, or the database's message. Attempts for a code that failed
// too often in a row wait first (SignInAttempts), and an unusable stored hash is logged through
// `attempts`. A connection found lost is closed, so the next attempt connects again.
std::optional<QString> SignIn(const QString& userCode, const QString& password, SignInAttempts& attempts);

// "Usuario o clave incorrectos": one answer for an unknown code and a wrong password, so that
// nobody learns from it which codes exist.
QString WrongCredentialsMessage();

}  // namespace tresvia
