#include "lookups/sqInfProv.h"

#include "lookups/masterfileopener.h"

namespace tresvia {

TfmInfoProveedores::TfmInfoProveedores(int order, const QString& code, QWidget* parent) : FiscalIdLookup(order, code, 24, parent) {}

void TfmInfoProveedores::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE PROVEEDORES"));
    KeyField = QStringLiteral("CodProv");
    ClassField = QStringLiteral("Clase");
    TableName = QStringLiteral("SAPROV");
    PermissionTable = QStringLiteral("SAPROV");
    FiscalIdLookup::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
}

void TfmInfoProveedores::ShowDetails()
{
    OpenMasterFile(MasterFile::Suppliers, currentCode());
}

void PickSupplier(int order, QString& code)
{
    RunLookup(QStringLiteral("SAPROV"), QStringLiteral("CodProv"), true,
              [&] { return std::make_unique<TfmInfoProveedores>(order, code); }, code);
}

}  // namespace tresvia
