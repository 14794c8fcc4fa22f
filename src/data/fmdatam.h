// The shared data module: the one connection of the system and the datasets every part
// reaches through fmDataM(). The module opens nothing itself.
#pragma once

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"

namespace tresvia {

class TfmDataM {
public:
    TfmDataM();
    TfmDataM(const TfmDataM&) = delete;
    TfmDataM& operator=(const TfmDataM&) = delete;

    // Empty until start-up sets its connection string; datasets opened while it is closed
    // connect it with the current string.
    Connection SrvConnection;
    // The command executor's statement (command time-out 1800 s).
    Query CmdSrv;
    Query QryServer;   // command time-out 1800 s
    Query QrySrvAux1;  // command time-out 1800 s
    // The geography pickers of the client and vendor forms, opened by those forms.
    Table TPais;    // SAPAIS
    Table TEstate;  // SAESTADO by Pais
    Table TCity;    // SACIUDAD by Estado;Pais
    Table TMuni;    // SAMUNICIPIO by Ciudad;Estado;Pais
};

// The one process-wide instance, created on first use.
TfmDataM& fmDataM();

}  // namespace tresvia
