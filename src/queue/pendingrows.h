// The statements that find the queue's pending rows: the oldest one, which a pass takes, and how
// many there are, for whoever watches the queue. Both are seeks on the index led by ESTATUS.
#pragma once

#include <QString>

namespace tresvia {

QString pendingRowStatement();
// A row read while the producer writes it counts as well.
QString pendingCountStatement();

}  // namespace tresvia
