/*
 * Sets up the operation-type lookup on SAOPER keyed by CodOper, narrowed to one kind unless
 * AllOperationKinds is given, and opens it through RunLookup, which warns when the table is empty.
 */
#include "lookups/sqInfOper.h"

#include <QToolButton>

namespace tresvia {

TfmInfoOperaciones::TfmInfoOperaciones(int order, int kind, const QString& code, QWidget* parent)
    : TfmMasterInfo(order, code, parent), kind_(kind)
{
}

void TfmInfoOperaciones::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE OPERACIONES"));
    KeyField = QStringLiteral("CodOper");
    TableName = QStringLiteral("SAOPER");
    // SUBSTRING counts from 1, so kind 3 keeps only rows whose Rango has '1' as its third
    // character.
    if (kind_ != AllOperationKinds)
        BaseFilter = QStringLiteral(" (SUBSTRING(Rango,%1,1)='1') ").arg(kind_);
    TfmMasterInfo::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
    BtnInfo->setVisible(false);
}

void PickOperation(int order, int kind, QString& code)
{
    RunLookup(QStringLiteral("SAOPER"), QStringLiteral("CodOper"), true,
              [&] { return std::make_unique<TfmInfoOperaciones>(order, kind, code); }, code);
}

}  // namespace tresvia
