#include "lookups/masterfileopener.h"

#include <map>

namespace tresvia {
namespace {

std::map<MasterFile, std::function<void(const QString&)>>& openers()
{
    static std::map<MasterFile, std::function<void(const QString&)>> registered;
    return registered;
}

}  // namespace

void setMasterFileOpener(MasterFile kind, std::function<void(const QString& code)> opener)
{
    if (opener)
        openers()[kind] = std::move(opener);
    else
        openers().erase(kind);
}

void OpenMasterFile(MasterFile kind, const QString& code)
{
    const auto found = openers().find(kind);
    if (found != openers().end())
        found->second(code);
}

}  // namespace tresvia
