#include "lookups/sqInfClie.h"

#include "lookups/masterfileopener.h"

namespace tresvia {

TfmInfoClientes::TfmInfoClientes(int order, const QString& code, QWidget* parent) : FiscalIdLookup(order, code, 33, parent) {}

void TfmInfoClientes::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE CLIENTES"));
    KeyField = QStringLiteral("CodClie");
    ClassField = QStringLiteral("Clase");
    TableName = QStringLiteral("SACLIE");
    PermissionTable = QStringLiteral("SACLIE");
    FiscalIdLookup::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
}

void TfmInfoClientes::ShowDetails()
{
    OpenMasterFile(MasterFile::Clients, currentCode());
}

void PickClient(int order, QString& code)
{
    RunLookup(QStringLiteral("SACLIE"), QStringLiteral("CodClie"), true,
              [&] { return std::make_unique<TfmInfoClientes>(order, code); }, code);
}

}  // namespace tresvia
