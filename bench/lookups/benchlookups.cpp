// Times key-set paging over generated clients: the list of the clients lookup (SACLIE WITH
// (NOLOCK), active rows) and the list of the clients file (SACLIE, every row), both in the
// description order, on the SQL Server stand-in (served from this process over TDS, reached
// through the ODBC driver) with an index on (Descrip, CodClie). Per size it prints the first
// page of the whole list, the next page from its start, the first page of a search that lands
// in the middle of the list and the next page from there; then each next-page time over the
// one at the smallest size.
//
//     bench_lookups [ROWS...]      default 1000 and 1000000
#include "data/fmdatam.h"
#include "lookups/keysetpager.h"
#include "platform/error.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

using namespace tresvia;

namespace {

// Odd, for a median; few enough next pages that a search in the middle of 1 000 clients has
// them all.
constexpr int kRounds = 5;
constexpr int kRepeats = 7;
// A search that matches a tenth of the clients, from the middle of the description order on.
const QString kMiddleSearch = QStringLiteral("CLIENTE 5");

struct ListKind {
    const char* name;
    std::function<void(KeySetPagerSettings&)> configure;
};

// As the clients lookup and the clients file set up their pagers.
const ListKind kLists[] = {
    {"lookup",
     [](KeySetPagerSettings& settings) {
         settings.tableName = QStringLiteral("SACLIE");
         settings.activeFilter = QStringLiteral("(ACTIVO=1)");
         settings.pageSize = 12;
     }},
    {"master-file list",
     [](KeySetPagerSettings& settings) {
         settings.tableName = QStringLiteral("SACLIE");
         settings.lockHint = false;
         settings.pageSize = 11;
     }},
};

// Clients B + k digits, k the digits of the largest code, made by one INSERT ... SELECT over a
// k-fold cross join of the ten digits. The description is the code's digits backwards without
// its first one, so the description order is not the key order and every description is
// shared by ten clients: the key breaks ties on most page edges.
void generate(test::TestDatabase& db, int rows)
{
    int digits = 1;
    for (int limit = 10; limit < rows; limit *= 10)
        ++digits;
    db.execute("DELETE FROM SACLIE\n"
               "CREATE TABLE BENCHDIGITS (T VARCHAR(1) NOT NULL, V INT NOT NULL)\n"
               "INSERT INTO BENCHDIGITS VALUES ('0', 0), ('1', 1), ('2', 2), ('3', 3), ('4', 4), ('5', 5), ('6', 6), "
               "('7', 7), ('8', 8), ('9', 9)");
    std::string code = "'B'";
    std::string description = "'CLIENTE '";
    std::string number = "0";
    std::string from;
    for (int i = 0; i < digits; ++i) {
        const std::string d = "d" + std::to_string(i);
        code += " + " + d + ".T";
        if (i > 0)
            description = "'CLIENTE ' + " + d + ".T" + description.substr(10);
        number = "(" + number + ") * 10 + " + d + ".V";
        from += (i ? ", " : "") + std::string("BENCHDIGITS ") + d;
    }
    db.execute("INSERT INTO SACLIE (CodClie, Descrip, Clase, ID3, Activo) SELECT " + code + ", " + description + ", 'GENERAL', "
               + code + ", 1 FROM " + from + " WHERE " + number + " < " + std::to_string(rows) + "\n"
               + "CREATE INDEX IX_SACLIE_Descrip ON SACLIE (Descrip, CodClie)\n"
               + "DROP TABLE BENCHDIGITS");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall time and this process's CPU time (the stand-in serves from it too): on a loaded machine
// the second says more about the work a page costs.
struct Time {
    double wall = 0;
    double cpu = 0;
};

Time timeOf(const std::function<void()>& step)
{
    QElapsedTimer timer;
    const std::clock_t cpuStart = std::clock();
    timer.start();
    step();
    return {timer.nsecsElapsed() / 1e6, (std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC};
}

Time median(const std::vector<Time>& times)
{
    std::vector<double> wall, cpu;
    for (const Time& time : times) {
        wall.push_back(time.wall);
        cpu.push_back(time.cpu);
    }
    return {median(wall), median(cpu)};
}

struct Figures {
    Time firstPage;
    Time nextPage;
    Time searchPage;
    Time nextPageInTheMiddle;
};

// The median of each step over kRounds rounds (after one round not counted, which warms the
// caches): the list's first page, kRepeats next pages from it, the search in the middle,
// kRepeats next pages from there.
Figures measure(const ListKind& list)
{
    KeySetPager pager(fmDataM().SrvConnection);
    pager.settings().keyField = QStringLiteral("CodClie");
    list.configure(pager.settings());
    pager.setSortOrder(QStringLiteral("Descrip"));
    const auto nextPage = [&] {
        if (!pager.nextPage())
            throw Error(QStringLiteral("no next page"));
    };
    std::vector<Time> firstPages, nextPages, searchPages, middlePages;
    for (int round = 0; round <= kRounds; ++round) {
        if (round == 1) {
            firstPages.clear();
            nextPages.clear();
            searchPages.clear();
            middlePages.clear();
        }
        firstPages.push_back(timeOf([&] { pager.search({}); }));
        for (int i = 0; i < kRepeats; ++i)
            nextPages.push_back(timeOf(nextPage));
        searchPages.push_back(timeOf([&] { pager.search(kMiddleSearch); }));
        for (int i = 0; i < kRepeats; ++i)
            middlePages.push_back(timeOf(nextPage));
    }
    return {median(firstPages), median(nextPages), median(searchPages), median(middlePages)};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList sizes = application.arguments().mid(1);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("1000"), QStringLiteral("1000000")};
    try {
        std::map<const ListKind*, Figures> smallest;
        for (const QString& size : sizes) {
            test::TestDatabase db;
            const double loadSeconds = timeOf([&] { generate(db, size.toInt()); }).wall / 1000;
            fmDataM().SrvConnection.setConnectionString(db.adoConnectionString());
            fmDataM().SrvConnection.open();
            std::printf("%s clients (loaded in %.1f s); milliseconds, wall / CPU, and the next pages over the smallest size's\n",
                        db.scalar("SELECT COUNT(*) FROM SACLIE").c_str(), loadSeconds);
            for (const ListKind& list : kLists) {
                const Figures figures = measure(list);
                if (!smallest.count(&list))
                    smallest[&list] = figures;
                const Figures& base = smallest[&list];
                const auto print = [](const char* step, const Time& time) { std::printf("  %s %6.2f / %6.2f", step, time.wall, time.cpu); };
                const auto ratio = [](const Time& time, const Time& base) {
                    std::printf(" (%.2fx / %.2fx)", time.wall / base.wall, time.cpu / base.cpu);
                };
                std::printf("  %-16s", list.name);
                print("first page", figures.firstPage);
                print("next page", figures.nextPage);
                ratio(figures.nextPage, base.nextPage);
                print("search page", figures.searchPage);
                print("next page in the middle", figures.nextPageInTheMiddle);
                ratio(figures.nextPageInTheMiddle, base.nextPageInTheMiddle);
                std::printf("\n");
                std::fflush(stdout);
            }
            fmDataM().SrvConnection.close();
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
