// The lookup of the salespeople.
#pragma once

#include "lookups/sqInfMul.h"

namespace tresvia {

class TfmInfoVendedores : public TfmMasterInfo {
public:
    TfmInfoVendedores(int order, const QString& code, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;
    void ShowDetails() override;
};

// Lets the person pick one, starting on tab `order`; `code` comes in as the caller's current
// code (an initial search when not empty) and goes out as the code picked, or empty.
void PickSalesperson(int order, QString& code);

}  // namespace tresvia
