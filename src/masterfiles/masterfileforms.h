// Makes the master-file forms known to the lookups, whose "Información" buttons then open the
// picked row's file in its view-only mode, over the lookup. A program that shows lookups calls
// it once at start.
#pragma once

namespace tresvia {

void RegisterMasterFileForms();

}  // namespace tresvia
