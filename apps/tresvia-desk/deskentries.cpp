#include "deskentries.h"

#include "aging/ui/sqRptAnaVenCli.h"
#include "lookups/sqInfClie.h"
#include "mailqueuewindow.h"
#include "lookups/sqInfConv.h"
#include "lookups/sqInfDep.h"
#include "lookups/sqInfInst.h"
#include "lookups/sqInfOper.h"
#include "lookups/sqInfProd.h"
#include "lookups/sqInfProv.h"
#include "lookups/sqInfServ.h"
#include "lookups/sqInfTaxs.h"
#include "lookups/sqInfVend.h"
#include "lookups/sqInfZona.h"
#include "masterfiles/sqAClie.h"
#include "masterfiles/sqAprod.h"
#include "masterfiles/sqAconv.h"
#include "masterfiles/sqAprov.h"
#include "masterfiles/sqAserv.h"
#include "masterfiles/sqAvend.h"

#include <QPointer>

namespace tresvia {

namespace {

const QString kReports = QStringLiteral("Reportes");
const QString kMasterFiles = QStringLiteral("Archivos");
const QString kLookups = QStringLiteral("Consultas");
const QString kService = QStringLiteral("Servicio");

// The aging form stays open beside the main window (a person previews one selection after
// another); asked for again, the open one comes to the front instead of a second copy.
QString openAgingForm(QWidget* parent)
{
    static QPointer<TfmRptAnaVenClie> open;
    if (!open) {
        open = new TfmRptAnaVenClie(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return {};
}

// A lookup tried from the desk: the code picked goes to the status bar.
QString picked(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("Ningún código elegido") : QStringLiteral("Código elegido: ") + code;
}

template <void (*Pick)(int, QString&)>
QString lookup(QWidget*)
{
    QString code;
    Pick(0, code);
    return picked(code);
}

QString taxLookup(bool withholdings)
{
    QString code;
    PickTax(0, code, withholdings);
    return picked(code);
}

QString operationLookup(QWidget*)
{
    QString code;
    PickOperation(0, 999, code);  // every kind of operation, as the aging form asks
    return picked(code);
}

QString instanceLookup(int kind)
{
    const PickedInstance instance = PickInstance(kind);
    return instance.code.isEmpty() ? picked({}) : picked(QStringLiteral("%1 (%2)").arg(instance.code).arg(instance.number));
}

}  // namespace

QList<DeskEntry> deskEntries(const QString& serviceIniPath)
{
    return {
        {QStringLiteral("analisis-vencimientos"), kReports, QStringLiteral("Análisis de vencimientos de clientes"),
         openAgingForm},
        // The master files, one line each as their forms land.
        {QStringLiteral("clientes"), kMasterFiles, QStringLiteral("Clientes"),
         [](QWidget* parent) { ShowClientsFile(parent); return QString(); }},
        {QStringLiteral("proveedores"), kMasterFiles, QStringLiteral("Proveedores"),
         [](QWidget* parent) { ShowSuppliersFile(parent); return QString(); }},
        {QStringLiteral("productos"), kMasterFiles, QStringLiteral("Productos"),
         [](QWidget* parent) { ShowProductsFile(parent); return QString(); }},
        {QStringLiteral("vendedores"), kMasterFiles, QStringLiteral("Vendedores"),
         [](QWidget* parent) { ShowVendorsFile(parent); return QString(); }},
        {QStringLiteral("convenios"), kMasterFiles, QStringLiteral("Convenios"),
         [](QWidget* parent) { ShowAgreementsFile(parent); return QString(); }},
        {QStringLiteral("servicios"), kMasterFiles, QStringLiteral("Servicios"),
         [](QWidget* parent) { ShowServicesFile(parent); return QString(); }},
        {QStringLiteral("consulta-clientes"), kLookups, QStringLiteral("Clientes"), lookup<PickClient>},
        {QStringLiteral("consulta-proveedores"), kLookups, QStringLiteral("Proveedores"), lookup<PickSupplier>},
        {QStringLiteral("consulta-vendedores"), kLookups, QStringLiteral("Vendedores"), lookup<PickSalesperson>},
        {QStringLiteral("consulta-zonas"), kLookups, QStringLiteral("Zonas"), lookup<PickZone>},
        {QStringLiteral("consulta-convenios"), kLookups, QStringLiteral("Convenios"), lookup<PickAgreement>},
        {QStringLiteral("consulta-servicios"), kLookups, QStringLiteral("Servicios"), lookup<PickService>},
        {QStringLiteral("consulta-productos"), kLookups, QStringLiteral("Productos"), lookup<PickProduct>},
        {QStringLiteral("consulta-depositos"), kLookups, QStringLiteral("Depósitos"), lookup<PickWarehouse>},
        {QStringLiteral("consulta-impuestos"), kLookups, QStringLiteral("Impuestos"),
         [](QWidget*) { return taxLookup(false); }},
        {QStringLiteral("consulta-retenciones"), kLookups, QStringLiteral("Retenciones"),
         [](QWidget*) { return taxLookup(true); }},
        {QStringLiteral("consulta-operaciones"), kLookups, QStringLiteral("Tipos de operación"), operationLookup},
        {QStringLiteral("consulta-instancias-productos"), kLookups, QStringLiteral("Instancias de productos"),
         [](QWidget*) { return instanceLookup(0); }},
        {QStringLiteral("consulta-instancias-servicios"), kLookups, QStringLiteral("Instancias de servicios"),
         [](QWidget*) { return instanceLookup(1); }},
        {QStringLiteral("correos"), kService, QStringLiteral("Correos"),
         [serviceIniPath](QWidget* parent) { ShowMailQueue(parent, serviceIniPath); return QString(); }},
    };
}

}  // namespace tresvia
