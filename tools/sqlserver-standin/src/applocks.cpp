/*
 * Keeps the process-wide table of session application locks behind one mutex: each (database,
 * resource) pair maps to its owner and to how many times that owner took it. acquire and release
 * count up and down, and the entry is erased when the count reaches zero. grantable only reads,
 * and releaseAll drops every entry of an owner whatever its count.
 */
#include "applocks.h"

#include <map>
#include <mutex>
#include <utility>

namespace standin::applocks {
namespace {

struct Held {
    Owner owner = nullptr;
    int count = 0;
};

// Resources are compared as they are written: SQL Server compares them byte by byte, whatever
// the database's collation.
using Key = std::pair<std::string, std::string>;

std::mutex mutex;
std::map<Key, Held>& locks()
{
    static std::map<Key, Held> all;
    return all;
}

}  // namespace

bool acquire(const std::string& database, const std::string& resource, Owner owner)
{
    std::lock_guard guard(mutex);
    // A new key gets a Held with count 0 from operator[], which any owner may then take.
    Held& held = locks()[{database, resource}];
    if (held.count > 0 && held.owner != owner)
        return false;
    held.owner = owner;
    ++held.count;
    return true;
}

bool release(const std::string& database, const std::string& resource, Owner owner)
{
    std::lock_guard guard(mutex);
    const auto it = locks().find({database, resource});
    if (it == locks().end() || it->second.owner != owner)
        return false;
    if (--it->second.count == 0)
        locks().erase(it);
    return true;
}

bool grantable(const std::string& database, const std::string& resource, Owner owner)
{
    std::lock_guard guard(mutex);
    const auto it = locks().find({database, resource});
    return it == locks().end() || it->second.owner == owner;
}

void releaseAll(Owner owner)
{
    std::lock_guard guard(mutex);
    for (auto it = locks().begin(); it != locks().end();)
        it = it->second.owner == owner ? locks().erase(it) : std::next(it);
}

}  // namespace standin::applocks
