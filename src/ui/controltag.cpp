#include "ui/controltag.h"

#include <QObject>
#include <QVariant>

namespace tresvia {

namespace {
constexpr char kTagProperty[] = "tresviaTag";
}

void setTag(QObject* control, int tag)
{
    control->setProperty(kTagProperty, tag);
}

int tagOf(const QObject* control)
{
    return control == nullptr ? 0 : control->property(kTagProperty).toInt();
}

}  // namespace tresvia
