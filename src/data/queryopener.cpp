#include "data/queryopener.h"

#include "data/query.h"

namespace tresvia {
namespace {

BusyIndicator* defaultIndicator() {
    static BusyIndicator none;
    return &none;
}

BusyIndicator*& installedIndicator() {
    static BusyIndicator* installed = defaultIndicator();
    return installed;
}

class BusyScope {
public:
    BusyScope() : indicator_(installedIndicator()) { indicator_->begin(); }
    ~BusyScope() { indicator_->end(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyIndicator* indicator_;
};

}  // namespace

void setBusyIndicator(BusyIndicator* indicator) {
    installedIndicator() = indicator ? indicator : defaultIndicator();
}

bool OpenQuery(Query& query, const QString& statement) {
    const BusyScope busy;
    query.close();
    query.setCommandTimeout(1200);
    query.setSql(QStringLiteral("SET DATEFORMAT YMD \r") + statement);
    query.open();
    return !query.isEmpty();
}

void CloseQuery(Query& query) {
    query.close();
    query.setSql({});
}

}  // namespace tresvia
