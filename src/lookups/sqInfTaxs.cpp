#include "lookups/sqInfTaxs.h"

#include "data/sqlliterals.h"

#include <QToolButton>

namespace tresvia {

TfmInfoImpuestos::TfmInfoImpuestos(int order, const QString& code, bool withholdings, QWidget* parent)
    : TfmMasterInfo(order, code, parent), withholdings_(withholdings)
{
}

void TfmInfoImpuestos::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE IMPUESTOS"));
    KeyField = QStringLiteral("CodTaxs");
    ClassField.clear();
    TableName = QStringLiteral("SATAXES");
    BaseFilter = SqlCondition({QStringLiteral("EsReten")}, {TypedValue::boolean(withholdings_)});
    TfmMasterInfo::ConfigureLookup();
    BtnInfo->setVisible(false);
}

void PickTax(int order, QString& code, bool withholdings)
{
    RunLookup(QStringLiteral("SATAXES"), QStringLiteral("CodTaxs"), true,
              [&] { return std::make_unique<TfmInfoImpuestos>(order, code, withholdings); }, code);
}

}  // namespace tresvia
