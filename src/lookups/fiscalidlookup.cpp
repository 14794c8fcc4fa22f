#include "lookups/fiscalidlookup.h"

namespace tresvia {

FiscalIdLookup::FiscalIdLookup(int order, const QString& code, int balanceField, QWidget* parent)
    : TfmMasterInfo(order, code, parent), balanceField_(balanceField)
{
}

void FiscalIdLookup::ConfigureLookup()
{
    TfmMasterInfo::ConfigureLookup();
    addColumn({QStringLiteral("ID3"), QStringLiteral("Id. Fiscal"), 100, ColumnKind::Text});
    addSortTab(QStringLiteral("Id. Fiscal"));
    if (isFieldVisible(balanceField_))
        addColumn({QStringLiteral("Saldo"), QStringLiteral("Saldo pendiente"), 120, ColumnKind::Amount});
}

void FiscalIdLookup::SetSortOrder(int index)
{
    // Ordered, like the others, by the column followed by the key, so it pages by key ranges too.
    if (index == 3)
        pager().setSortOrder(QStringLiteral("ID3"));
    else
        TfmMasterInfo::SetSortOrder(index);
}

}  // namespace tresvia
