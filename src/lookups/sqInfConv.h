// The lookup of the price agreements.
#pragma once

#include "lookups/sqInfMul.h"

namespace tresvia {

class TfmInfoConvenios : public TfmMasterInfo {
public:
    TfmInfoConvenios(int order, const QString& code, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;
    void ShowDetails() override;
};

// Lets the person pick one, starting on tab `order`; `code` comes in as the caller's current
// code (an initial search when not empty) and goes out as the code picked, or empty.
void PickAgreement(int order, QString& code);

}  // namespace tresvia
