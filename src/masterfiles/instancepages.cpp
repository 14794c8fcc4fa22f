#include "masterfiles/instancepages.h"

#include "masterfiles/masterfileform.h"

namespace tresvia {

InstancePages::InstancePages(TfmArchiv& form, QString table) : form_(form), table_(std::move(table)) {}

void InstancePages::show(int instance)
{
    const QString code = table_ + QLatin1Char('_') + QString::number(instance);
    if (code == form_.SecondTableCode && mark_)
        return;
    remove();
    mark_ = form_.additionalFields().mark();
    form_.SecondTableCode = code;
    form_.additionalFields().build(code, form_.SinglePages, form_.DetailPages);
}

void InstancePages::remove()
{
    if (mark_)
        form_.additionalFields().removeSince(*mark_, form_.SinglePages, form_.DetailPages);
    mark_.reset();
}

}  // namespace tresvia
