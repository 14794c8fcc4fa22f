// What the clients' and suppliers' lookups add to the base: the fiscal identifier as a fourth
// column and order, and the pending balance when the field permissions show it.
#pragma once

#include "lookups/sqInfMul.h"

namespace tresvia {

class FiscalIdLookup : public TfmMasterInfo {
public:
    // `balanceField`: the table's field number of the balance in the field permissions.
    FiscalIdLookup(int order, const QString& code, int balanceField, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;
    void SetSortOrder(int index) override;

private:
    int balanceField_;
};

}  // namespace tresvia
