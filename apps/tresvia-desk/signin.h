// Who works at this desk: the user who identifies with code and password, checked against
// SSUSRS by the same routine as the authorization dialog, becomes the context's current user,
// so that profiles, field permissions, parameters and authorizations apply to them.
#pragma once

#include <QString>
#include <optional>

namespace tresvia {

// Signs the user in and returns nothing, or returns why not: a wrong code or password, or the
// database's message. A connection found lost is closed, so the next attempt connects again.
std::optional<QString> SignIn(const QString& userCode, const QString& password);

// "Código o clave de acceso incorrectos.", as the authorization dialog says it.
QString WrongCredentialsMessage();

}  // namespace tresvia
