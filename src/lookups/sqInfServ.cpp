#include "lookups/sqInfServ.h"

#include "lookups/masterfileopener.h"

namespace tresvia {

TfmInfoServicios::TfmInfoServicios(int order, const QString& code, QWidget* parent) : TfmMasterInfo(order, code, parent) {}

void TfmInfoServicios::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE SERVICIOS"));
    KeyField = QStringLiteral("CodServ");
    ClassField = QStringLiteral("Clase");
    TableName = QStringLiteral("VW_ADM_SERVICIOS");
    // A search in the description order finds a text in any of the three descriptions.
    DescriptionSearchField = QStringLiteral("DESCRIPALL");
    TfmMasterInfo::ConfigureLookup();
    columns().front().width = 90;
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
}

void TfmInfoServicios::ShowDetails()
{
    OpenMasterFile(MasterFile::Services, currentCode());
}

void PickService(int order, QString& code)
{
    RunLookup(QStringLiteral("SASERV"), QStringLiteral("CodServ"), false,
              [&] { return std::make_unique<TfmInfoServicios>(order, code); }, code);
}

}  // namespace tresvia
