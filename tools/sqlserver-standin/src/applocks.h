// Application locks as sp_getapplock takes them with @LockOwner = 'Session': exclusive, held
// by one session of one database until it releases them or ends. Every session of the process
// sees the same locks, as every connection of a SQL Server does.
#pragma once

#include <string>

namespace standin::applocks {

using Owner = const void*;

// Grants the lock unless another session holds it; a session may take its own lock again and
// then releases it as often as it took it.
bool acquire(const std::string& database, const std::string& resource, Owner owner);
// False when the owner does not hold the lock.
bool release(const std::string& database, const std::string& resource, Owner owner);
// Whether acquire would grant it now (APPLOCK_TEST).
bool grantable(const std::string& database, const std::string& resource, Owner owner);
// A session that ends gives up all its locks.
void releaseAll(Owner owner);

}  // namespace standin::applocks
