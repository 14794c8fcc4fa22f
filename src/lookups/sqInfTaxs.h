// The lookup of the taxes, or of the withholdings.
#pragma once

#include "lookups/sqInfMul.h"

namespace tresvia {

class TfmInfoImpuestos : public TfmMasterInfo {
public:
    // Lists the withholdings when `withholdings` is set, the other taxes otherwise.
    TfmInfoImpuestos(int order, const QString& code, bool withholdings, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;

private:
    bool withholdings_;
};

// Lets the person pick a tax (or, with `withholdings`, a withholding); `code` as for the other
// lookups.
void PickTax(int order, QString& code, bool withholdings);

}  // namespace tresvia
