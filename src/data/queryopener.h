// Runs a caller's query with the date-format prefix, and releases it.
#pragma once

#include <QString>

namespace tresvia {

class Query;

// What the user sees while a statement runs (the desktop shows a wait pointer). The default
// shows nothing, which is what a headless run wants.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void begin() {}
    virtual void end() {}
};

// Installs the indicator used from now on; null brings back the default. The caller keeps
// ownership and must keep it alive while installed.
void setBusyIndicator(BusyIndicator* indicator);

// Closes the query, opens "SET DATEFORMAT YMD \r" + statement on it (command time-out
// 1200 s) and tells whether a row came back. Errors reach the caller, the busy indicator
// ended first.
bool OpenQuery(Query& query, const QString& statement);
void CloseQuery(Query& query);

}  // namespace tresvia
