#include "lookups/sqInfVend.h"

#include "lookups/masterfileopener.h"

namespace tresvia {

TfmInfoVendedores::TfmInfoVendedores(int order, const QString& code, QWidget* parent) : TfmMasterInfo(order, code, parent) {}

void TfmInfoVendedores::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE VENDEDORES"));
    KeyField = QStringLiteral("CodVend");
    ClassField = QStringLiteral("Clase");
    TableName = QStringLiteral("SAVEND");
    TfmMasterInfo::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
}

void TfmInfoVendedores::ShowDetails()
{
    OpenMasterFile(MasterFile::Vendors, currentCode());
}

void PickSalesperson(int order, QString& code)
{
    RunLookup(QStringLiteral("SAVEND"), QStringLiteral("CodVend"), true,
              [&] { return std::make_unique<TfmInfoVendedores>(order, code); }, code);
}

}  // namespace tresvia
