// Times the statements that read the mail queue over a shop's history: ROWS rows sent ("B"), one
// in a thousand failed ("C"), and one pending ("A") row at the end. Per size it times, first on
// the table as a queue from before the index has it and then with the index on (ESTATUS,
// CORRELATIVO) that the service now creates with the table: the pending-row query of a pass,
// the pending count, the "Correos" window's first page, one of its middle pages and its first
// page filtered to failed rows. All are the project's own statements; each figure is the
// median of kRepeats runs after one not counted, then its ratio to the smallest size.
//
//     bench_queue_history [ROWS...]      default 1000 and 1000000
#include "data/fmdatam.h"
#include "data/query.h"
#include "lookups/keysetpager.h"
#include "platform/error.h"
#include "queue/pendingrows.h"
#include "service/queuelistsource.h"
#include "service/queuetables.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tresvia;

namespace {

constexpr int kRepeats = 9;
constexpr int kPageSize = 15;  // the window's

// The history in one INSERT ... SELECT over a cross join of the ten digits, as many times as
// the largest row number has digits: cheap enough to build a million rows once per run.
void generate(test::TestDatabase& db, int rows) {
    int digits = 1;
    for (int limit = 10; limit < rows; limit *= 10) ++digits;
    db.execute("CREATE TABLE BENCHDIGITS (V INT NOT NULL)\n"
               "INSERT INTO BENCHDIGITS VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
    std::string number = "0";
    std::string from;
    for (int i = 0; i < digits; ++i) {
        const std::string d = "d" + std::to_string(i);
        number = "(" + number + ") * 10 + " + d + ".V";
        from += (i ? ", " : "") + std::string("BENCHDIGITS ") + d;
    }
    db.execute("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) SELECT DATEADD(minute, N, '2020-01-01'), "
               "CASE N % 3 WHEN 0 THEN 'E' WHEN 1 THEN 'LP' ELSE 'AV' END, CONVERT(VARCHAR(20), N), "
               "CASE WHEN N % 1000 = 999 THEN 'C' ELSE 'B' END FROM (SELECT " +
               number + " AS N FROM " + from + ") AS H WHERE N < " + std::to_string(rows) +
               "\nINSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (GETDATE(),'E','00000101','A')"
               "\nDROP TABLE BENCHDIGITS");
}

double timeOf(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

double medianOf(const std::function<void()>& step) {
    step();
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) times.push_back(timeOf(step));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void open(Query& query, const QString& statement) {
    query.close();
    query.setSql(statement);
    query.open();
}

// The window's pager, set up as the window sets it up for a filter.
void configure(KeySetPager& pager, const QueueFilter& filter) {
    const QueueListSource source = queueListSource(filter);
    KeySetPagerSettings& settings = pager.settings();
    settings.tableName = source.tableName;
    settings.keyField = source.keyField;
    settings.descending = source.descending;
    settings.baseFilter = source.baseFilter;
    settings.pageSize = kPageSize;
    pager.setSortOrder(source.keyField, source.searchColumn);
}

using Figures = std::vector<std::pair<const char*, double>>;

Figures measure(int rows) {
    Connection& connection = fmDataM().SrvConnection;
    Query query(connection);
    KeySetPager window(connection);
    configure(window, {});
    KeySetPager failed(connection);
    configure(failed, {QStringLiteral("C"), {}, {}, {}});
    // The next page from a page that ends in the middle of the history: what Page Down sends there.
    const QString middle = QStringLiteral("WHERE (CORRELATIVO <%1) ").arg(rows / 2);
    return {{"pending row", medianOf([&] { open(query, pendingRowStatement()); })},
            {"pending count", medianOf([&] { open(query, pendingCountStatement()); })},
            {"window, first page", medianOf([&] { window.search({}); })},
            {"window, middle page", medianOf([&] { open(query, window.pageStatement(middle)); })},
            {"window, failed rows", medianOf([&] { failed.search({}); })}};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList sizes = application.arguments().mid(1);
    if (sizes.isEmpty()) sizes = {QStringLiteral("1000"), QStringLiteral("1000000")};
    try {
        std::map<std::string, double> smallest;
        for (const QString& size : sizes) {
            test::TestDatabase db;
            Connection& connection = fmDataM().SrvConnection;
            connection.setConnectionString(db.adoConnectionString());
            connection.open();
            db.execute(createQueueTableStatement().toStdString());
            const double load = timeOf([&] { generate(db, size.toInt()); });
            std::printf("%s rows (made in %.1f s); milliseconds, median of %d\n", db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL").c_str(),
                        load / 1000, kRepeats);
            for (const bool indexed : {false, true}) {
                if (indexed) db.execute(createQueueIndexStatement().toStdString());
                for (const auto& [statement, ms] : measure(size.toInt())) {
                    const std::string key = std::string(statement) + (indexed ? " indexed" : "");
                    if (!smallest.count(key)) smallest[key] = ms;
                    std::printf("  %-22s %-12s %9.2f  (%.1fx)\n", statement, indexed ? "with index" : "without", ms,
                                ms / smallest[key]);
                }
            }
            std::fflush(stdout);
            connection.close();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
