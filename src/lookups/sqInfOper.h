// The lookup of the operation types.
#pragma once

#include "lookups/sqInfMul.h"

namespace tresvia {

// The operation kind that lists every operation type.
inline constexpr int AllOperationKinds = 999;

class TfmInfoOperaciones : public TfmMasterInfo {
public:
    // Lists the operation types whose Rango holds "1" at position `kind` (from 1), or all of
    // them for AllOperationKinds.
    TfmInfoOperaciones(int order, int kind, const QString& code, QWidget* parent = nullptr);

protected:
    void ConfigureLookup() override;

private:
    int kind_;
};

void PickOperation(int order, int kind, QString& code);

}  // namespace tresvia
