// The lookup of the clients.
#pragma once

#include "lookups/fiscalidlookup.h"

namespace tresvia {

class TfmInfoClientes : public FiscalIdLookup {
public:
    TfmInfoClientes(int order, const QString& code, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;
    void ShowDetails() override;
};

// Lets the person pick one, starting on tab `order`; `code` comes in as the caller's current
// code (an initial search when not empty) and goes out as the code picked, or empty.
void PickClient(int order, QString& code);

}  // namespace tresvia
