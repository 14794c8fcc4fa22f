#include "context/erplocale.h"

namespace tresvia {

QLocale erpLocale() { return QLocale(QLocale::Spanish, QLocale::Venezuela); }

void pinErpLocale() { QLocale::setDefault(erpLocale()); }

}  // namespace tresvia
