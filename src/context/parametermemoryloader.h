// Prepares the parameter memory for the signed-in user: every parameter the user's owners hold in
// SSPARM and SSPARD, read in two statements at sign-in, so the forms' look-ups answer at once and
// as LoadParameter would have answered, instead of saying that nothing was prepared.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

// The memory lines for the user, with a module header for every module that stores a parameter
// for one of the user's owners and for every module that has built-in defaults, so each of them
// answers with the stored row or the defaults. Empty when the user's profile cannot be loaded.
// Database errors reach the caller.
QStringList ParameterMemoryLines(const QString& userCode);

// Installs ParameterMemoryLines as the process's memory; with no lines the memory is removed, so
// its look-ups keep saying that the parameters were not loaded.
void PrepareParameterMemory(const QString& userCode);

}  // namespace tresvia
