#include "lookups/sqInfZona.h"

#include <QToolButton>

namespace tresvia {

TfmInfoZonas::TfmInfoZonas(int order, const QString& code, QWidget* parent) : TfmMasterInfo(order, code, parent) {}

void TfmInfoZonas::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE ZONAS"));
    KeyField = QStringLiteral("CodZona");
    ClassField = QStringLiteral("Clase");
    TableName = QStringLiteral("SAZONA");
    TfmMasterInfo::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
    BtnInfo->setVisible(false);
}

void PickZone(int order, QString& code)
{
    RunLookup(QStringLiteral("SAZONA"), QStringLiteral("CodZona"), true,
              [&] { return std::make_unique<TfmInfoZonas>(order, code); }, code);
}

}  // namespace tresvia
