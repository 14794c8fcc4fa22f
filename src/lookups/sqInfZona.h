// The lookup of the sales zones.
#pragma once

#include "lookups/sqInfMul.h"

namespace tresvia {

class TfmInfoZonas : public TfmMasterInfo {
public:
    TfmInfoZonas(int order, const QString& code, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;
};

// Lets the person pick one, starting on tab `order`; `code` comes in as the caller's current
// code (an initial search when not empty) and goes out as the code picked, or empty.
void PickZone(int order, QString& code);

}  // namespace tresvia
