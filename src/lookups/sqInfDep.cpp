#include "lookups/sqInfDep.h"

namespace tresvia {

TfmInfoDepositos::TfmInfoDepositos(int order, const QString& code, QWidget* parent) : TfmMasterInfo(order, code, parent) {}

void TfmInfoDepositos::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE DEPOSITOS"));
    KeyField = QStringLiteral("CodUbic");
    ClassField = QStringLiteral("Clase");
    TableName = QStringLiteral("SADEPO");
    TfmMasterInfo::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
}

void PickWarehouse(int order, QString& code)
{
    RunLookup(QStringLiteral("SADEPO"), QStringLiteral("CodUbic"), true,
              [&] { return std::make_unique<TfmInfoDepositos>(order, code); }, code);
}

}  // namespace tresvia
