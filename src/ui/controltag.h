// The number a form gives each of its input controls, so that one shared enter, exit and key
// handler can tell them apart (on master-file forms it is the field number of the permission
// profile). Controls without one have tag 0.
#pragma once

class QObject;

namespace tresvia {

void setTag(QObject* control, int tag);
int tagOf(const QObject* control);

}  // namespace tresvia
