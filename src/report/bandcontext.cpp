#include "report/bandcontext.h"

namespace tresvia {

QVariant BandContext::value(const QString& field) const
{
    if (fieldIndex_ == nullptr || row_ == nullptr)
        return {};
    const int index = fieldIndex_->value(field.toLower(), -1);
    return index < 0 || index >= static_cast<int>(row_->size()) ? QVariant() : (*row_)[index];
}

}  // namespace tresvia
