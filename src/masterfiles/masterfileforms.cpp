#include "masterfiles/masterfileforms.h"

#include "lookups/masterfileopener.h"
#include "masterfiles/sqAClie.h"
#include "masterfiles/sqAprod.h"
#include "masterfiles/sqAconv.h"
#include "masterfiles/sqAprov.h"
#include "masterfiles/sqAserv.h"
#include "masterfiles/sqAvend.h"

#include <QApplication>

namespace tresvia {

void RegisterMasterFileForms()
{
    // The lookup that asks is the modal window of the moment: the form opens over it.
    setMasterFileOpener(MasterFile::Clients,
                        [](const QString& code) { ShowClientsFile(QApplication::activeModalWidget(), code, true); });
    setMasterFileOpener(MasterFile::Suppliers,
                        [](const QString& code) { ShowSuppliersFile(QApplication::activeModalWidget(), code, true); });
    setMasterFileOpener(MasterFile::Products,
                        [](const QString& code) { ShowProductsFile(QApplication::activeModalWidget(), code, true); });
    setMasterFileOpener(MasterFile::Vendors,
                        [](const QString& code) { ShowVendorsFile(QApplication::activeModalWidget(), code, true); });
    setMasterFileOpener(MasterFile::Agreements,
                        [](const QString& code) { ShowAgreementsFile(QApplication::activeModalWidget(), code, true); });
    setMasterFileOpener(MasterFile::Services,
                        [](const QString& code) { ShowServicesFile(QApplication::activeModalWidget(), code, true); });
}

}  // namespace tresvia
