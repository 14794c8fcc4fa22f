// What the lookups' "Información" button opens: the master-file form of the row's kind, in its
// view-only mode. The forms live in a layer above the lookups, so they make themselves known
// here; a kind with no form registered opens nothing.
#pragma once

#include <QString>
#include <functional>

namespace tresvia {

enum class MasterFile { Clients, Suppliers, Vendors, Services, Agreements, Products };

// Replaces the opener of a kind; an empty function removes it.
void setMasterFileOpener(MasterFile kind, std::function<void(const QString& code)> opener);
void OpenMasterFile(MasterFile kind, const QString& code);

}  // namespace tresvia
