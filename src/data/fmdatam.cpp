/*
 * Builds the shared datasets and binds each one to the single SrvConnection member. The
 * long-running queries get an extended time-out.
 */
#include "data/fmdatam.h"

namespace tresvia {
namespace {

// In seconds, matching the 1800 s noted on the query members.
constexpr int kLongCommandTimeout = 1800;

}  // namespace

// The Query and Table members are bound to SrvConnection here. This relies on SrvConnection being
// declared before them, so that it is constructed first.
TfmDataM::TfmDataM()
    : CmdSrv(SrvConnection),
      QryServer(SrvConnection),
      QrySrvAux1(SrvConnection),
      TPais(SrvConnection, QStringLiteral("SAPAIS")),
      TEstate(SrvConnection, QStringLiteral("SAESTADO"), QStringLiteral("Pais")),
      TCity(SrvConnection, QStringLiteral("SACIUDAD"), QStringLiteral("Estado;Pais")),
      TMuni(SrvConnection, QStringLiteral("SAMUNICIPIO"), QStringLiteral("Ciudad;Estado;Pais")) {
    CmdSrv.setCommandTimeout(kLongCommandTimeout);
    QryServer.setCommandTimeout(kLongCommandTimeout);
    QrySrvAux1.setCommandTimeout(kLongCommandTimeout);
}

TfmDataM& fmDataM() {
    // A function-local static is created on the first call, and C++ guarantees that this
    // initialisation runs only once, even across threads.
    static TfmDataM instance;
    return instance;
}

}  // namespace tresvia
