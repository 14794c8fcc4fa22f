#include "masterfiles/detailrowcycle.h"

namespace tresvia {

void DetailRowCycle::startAdding()
{
    editing = true;
    adding = true;
}

void DetailRowCycle::startModifying()
{
    editing = true;
    adding = false;
}

void DetailRowCycle::stop()
{
    editing = false;
    adding = false;
}

DetailRowCycle::Buttons DetailRowCycle::buttons(bool recordEditing, bool pageEmpty) const
{
    Buttons shown;
    if (!recordEditing)
        return shown;
    shown.add = !editing;
    shown.modify = !editing && !pageEmpty;
    shown.remove = shown.modify;
    shown.accept = editing;
    shown.cancel = editing;
    return shown;
}

bool DetailRowCycle::acceptable(bool recordHasCode, bool rowFilled) const
{
    return editing && recordHasCode && rowFilled;
}

}  // namespace tresvia
