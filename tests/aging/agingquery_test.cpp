/*
 * Fixes the SQL batch that AgingQueryLines builds from aging parameters, a filter clause and the
 * station, which BuildAgingQuery joins with CRLF. The batch declares and sets variables, may
 * gather later payments into #PAGOS, extracts client documents into #TMP_ANALVENCLIE tagged with
 * the station name, and spreads each balance over day-range columns. It then deletes rows for
 * unprinted columns, selects the grouped report and drops the temporary tables. Tests compare
 * whole lines, so the helpers hold shared pieces of text and cut the computation part out of a
 * batch by index: index 10 is the payments statement or a blank line, and index 11 is the
 * extraction.
 */
#include "aging/agingquery.h"

#include "platform/error.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

const QDate workingDay(2008, 7, 1);
// The station name tags every row of the temporary table through @CodTabla; the working date
// carries a time of day, which the historical check ignores.
const AgingStation station{"CAJA1", ErpDateTime::fromDateAndTime(workingDay, QTime(10, 30))};

// A cut-off date is quoted as that day at 23:59:59.998.
const QString cutOff = "'2008-07-01 23:59:59.998'";
// Only documents whose TipoCxc starts with 1, 2, 6 or 7 are extracted.
const QString kinds = " And \r(TR.TipoCxc Like '1%' OR TR.TipoCxc Like '2%' OR "
                      "TR.TipoCxc Like '6%' OR TR.TipoCxc Like '7%') ";
const QString clientColumns =
    " @CodTabla as CodTabla, PR.CodClie\r , PR.Descrip\r , PR.Observa \r , PR.Telef,\r "
    "PR.Clase, \r TR.TipoCxc,\r TR.NumeroD,\r TR.NroUnico,\r TR.Document as Detalle, \r "
    "TR.FechaV,\r";
// The due date cut to its yyyy-mm-dd part, so the hour on FechaV does not change the day count.
const QString dueDay = " CONVERT(DATETIME,SUBSTRING(CONVERT(VARCHAR,TR.FechaV,120),1,10))";
// Bucket columns start at zero in the extraction and are filled by the later update.
const QString amounts =
    "CONVERT(DECIMAL(28,3),0) as Monto130, CONVERT(DECIMAL(28,3),0) as Monto3160,  "
    "CONVERT(DECIMAL(28,3),0) as Monto6190, CONVERT(DECIMAL(28,3),0) as Monto91120, "
    "CONVERT(DECIMAL(28,3),0) as Monto121150,  CONVERT(DECIMAL(28,3),0) as Monto151180,  "
    "CONVERT(DECIMAL(28,3),0) as Monto91, CONVERT(DECIMAL(28,3),0)  as MontoV, "
    "CONVERT(DECIMAL(28,3),0) as Total ";

// Default form settings plus a salesperson, whose text reaches the query only through the filter
// clause each test passes.
AgingParameters serviceParameters() {
    AgingParameters p = DefaultAgingParameters(workingDay);
    p.salesperson = "V01";
    return p;
}

// The lines from the column update up to the drops, as they read with the default
// boundaries, all columns printed, the detailed form sorted by code.
QStringList defaultComputation() {
    // Rows without a positive balance are deleted first. After the first bucket (1 to 90), each
    // bucket runs from one past the previous boundary to the next boundary written as next+1-1;
    // for example, 90 and 180 give Dias >= 91 AND Dias <= 181-1. Everything from 1441 on lands in
    // Monto91, MontoV sums the overdue buckets, and Total adds MontoPv.
    return {
        "Delete FROM #TMP_ANALVENCLIE WHERE CodTabla = @CodTabla And Saldo <= 0",
        "UPDATE #TMP_ANALVENCLIE SET MontoPv = (CASE WHEN Dias <= 0 THEN Saldo ELSE 0 END),",
        "\t                          Monto130 = (CASE WHEN Dias >= 1 AND Dias <= 90 THEN Saldo "
        "ELSE 0 END),",
        "\t                          Monto3160 = (CASE WHEN Dias >= 91 AND Dias <= 181-1 THEN "
        "Saldo ELSE 0 END),",
        "\t                     \t    Monto6190 = (CASE WHEN Dias >= 181 AND Dias <= 361-1 THEN "
        "Saldo ELSE 0 END),",
        "\t                     \t    Monto91120 = (CASE WHEN Dias >= 361 AND Dias <= 721-1 THEN "
        "Saldo ELSE 0 END),",
        "\t                     \t    Monto121150 = (CASE WHEN Dias >= 721 AND Dias <= 1081-1 "
        "THEN Saldo ELSE 0 END),",
        "\t                     \t    Monto151180 = (CASE WHEN Dias >= 1081 AND Dias <= 1441-1 "
        "THEN Saldo ELSE 0 END),",
        "\t                      \t  Monto91 = (CASE WHEN Dias >= 1441 THEN Saldo ELSE 0 END),",
        "\t                          MontoV = (CASE WHEN Dias >= 1 AND Dias <= 90 THEN Saldo "
        "ELSE 0 END) +",
        "\t                     \t             (CASE WHEN Dias >= 91 AND Dias <= 181-1 THEN "
        "Saldo ELSE 0 END) +",
        "\t                     \t             (CASE WHEN Dias >= 181 AND Dias <= 361-1 THEN "
        "Saldo ELSE 0 END) +",
        "\t                      \t           (CASE WHEN Dias >= 361 AND Dias <= 721-1 THEN "
        "Saldo ELSE 0 END) +",
        "\t                      \t           (CASE WHEN Dias >= 721 AND Dias <= 1081-1 THEN "
        "Saldo ELSE 0 END) +",
        "\t                      \t           (CASE WHEN Dias >= 1081 AND Dias <= 1441-1 THEN "
        "Saldo ELSE 0 END) +",
        "\t                     \t             (CASE WHEN Dias >= 1441 THEN Saldo ELSE 0 END)",
        "WHERE CodTabla = @CodTabla",
        "UPDATE #TMP_ANALVENCLIE SET Total = MontoPv + MontoV",
        "WHERE CodTabla = @CodTabla",
        "SELECT 1 as ImpR0, 1 as ImpR1, 1 as ImpR2, 1 as ImpR3, 1 as ImpR4, 1 as ImpR5, "
        "1 as ImpR6, 1 as ImpR7, 1 as ImpR8, CodClie, Descrip,Observa, Telef,Clase, ",
        "TipoCxc, NumeroD, Detalle, FechaV, Dias, ",
        "     SUM(MontoPV) as MontoPV,",
        "     SUM(Monto130) Monto130,",
        "     SUM(Monto3160) Monto3160,",
        "     SUM(Monto6190) Monto6190,",
        "     SUM(Monto91120) Monto91120,SUM(Monto121150) Monto121150, SUM(Monto151180) "
        "Monto151180,",
        "     SUM(Monto91) Monto91,",
        "     SUM(MontoV) MontoV,",
        "     SUM(Total) as Total",
        "FROM #TMP_ANALVENCLIE",
        "WHERE CodTabla = @CodTabla",
        "group by CodClie, Descrip, Observa,Telef, Clase",
        ", TipoCxc, NumeroD, FechaV, Detalle, Dias",
        "order by CodClie",
        ", FechaV, NumeroD",
    };
}

// The lines after the extraction statement, up to the first drop.
QStringList computationOf(const QStringList& lines) {
    // Index 12 is the first line after the extraction; the first drop ends the slice whether or
    // not #PAGOS is dropped after it.
    const qsizetype drop = lines.indexOf("drop table #TMP_ANALVENCLIE");
    return lines.mid(12, drop - 12);
}

void expectLines(const QStringList& actual, const QStringList& expected) {
    // Comparing sizes first keeps the loop from indexing past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

}  // namespace

TEST(AgingQuery, CutOffLiteralIsTheEndOfTheDay) {
    EXPECT_EQ(AgingCutOffLiteral(QDate(2008, 7, 1)), cutOff);
    EXPECT_EQ(AgingCutOffLiteral(QDate(2008, 12, 31)), "'2008-12-31 23:59:59.998'");
    // An invalid date yields an unquoted NULL.
    EXPECT_EQ(AgingCutOffLiteral(QDate()), "NULL");
}

TEST(AgingQuery, ServiceCallReadsLineByLine) {
    // The filter clause is joined to the issue-date test by AND with two blanks.
    const QString where =
        " Where TR.CodVend = 'V01' AND  TR.FechaE<= " + cutOff + kinds;
    QStringList expected{
        "DECLARE @varFechaE DATETIME, @CodTabla VARCHAR(255), @CodClie VARCHAR(50), @Dias INT, "
        "@Monto DECIMAL(28,2)",
        "DECLARE @TipoCxC VARCHAR(10), @NumeroD VARCHAR(20), @Document VARCHAR(150), @FechaV "
        "DATETIME, @TipoC INT, @NroUnico INT",
        "SET DATEFORMAT YMD",
        "SET @varFechaE = '2008-07-01'",
        "SET @CodTabla = 'CAJA1'",
        "SET @NumeroD = ''",
        "SET @TipoCxC = ''",
        "SET @Document = ''",
        "SET @FechaV = '2008-07-01'",
        "SET @TipoC = 0",
        "",
        " Select " + clientColumns + " (CONVERT(INT, @varFechaE-" + dueDay + ")) as Dias,\r" +
            " CONVERT(DECIMAL(28,3),TR.Saldo) as Saldo, CONVERT(DECIMAL(28,3),0) as MontoPV, " +
            amounts + "\r\r Into #TMP_ANALVENCLIE \r FROM   SACLIE AS PR" +
            " inner join SAACXC AS TR on (PR.CodClie = TR.CodClie)\r" + where,
    };
    // A present-day run has a blank line where the payments statement would go, and drops only one
    // table.
    expected << defaultComputation() << "drop table #TMP_ANALVENCLIE";

    const AgingParameters p = serviceParameters();
    expectLines(AgingQueryLines(p, "TR.CodVend = 'V01'", station), expected);
    // BuildAgingQuery gives the same lines joined with CRLF, with one more CRLF after the last.
    EXPECT_EQ(BuildAgingQuery(p, "TR.CodVend = 'V01'", station),
              expected.join("\r\n") + "\r\n");
}

TEST(AgingQuery, NoFilterLeavesTwoBlanksBeforeTheIssueDate) {
    const QStringList lines = AgingQueryLines(serviceParameters(), "", station);
    // With no filter the AND is left out as well, leaving the blank after Where next to the one
    // that preceded it.
    EXPECT_TRUE(lines[11].endsWith(" Where  TR.FechaE<= " + cutOff + kinds));
}

TEST(AgingQuery, HistoricalCutOffTakesBalancesFromThePaymentsAfterIt) {
    AgingParameters p = serviceParameters();
    // A cut-off one day before the working day makes the run historical.
    p.cutOffDate = workingDay.addDays(-1);
    const QString dayEnd = "'2008-06-30 23:59:59.998'";
    const QString where = " Where TR.CodVend = 'V01' AND  TR.FechaE<= " + dayEnd + kinds;

    const QStringList lines = AgingQueryLines(p, "TR.CodVend = 'V01'", station);

    EXPECT_EQ(lines[3], "SET @varFechaE = '2008-06-30'");
    EXPECT_EQ(lines[8], "SET @FechaV = '2008-06-30'");
    // #PAGOS keeps, for each NROREGI, the amount of the non-retention payment with the lowest
    // NROUNICO dated after the cut-off. It uses MONTODOCA for types 1, 2, 6 and 7 and MONTO
    // otherwise, under the same where clause as the extraction.
    EXPECT_EQ(lines[10],
              "SELECT NROREGI,CASE WHEN SUBSTRING(TIPOCXC,1,1) IN ('1','2','6','7') THEN "
              "\rMONTODOCA ELSE MONTO END AS SALDO \rINTO #PAGOS FROM SAPAGCXC P \rWHERE "
              "NROUNICO IN (SELECT MIN(P.NROUNICO) FROM SACLIE PR  INNER JOIN \rSAACXC TR ON "
              "PR.CODCLIE = TR.CODCLIE  INNER JOIN SAPAGCXC P ON \r(TR.NROUNICO = P.NROREGI "
              "AND P.ESRETEN=0 AND P.FECHAE>" + dayEnd + ")  \r" + where +
                  "\rGROUP BY P.NROREGI) \r");
    // The extracted balance comes from that payment when it is positive, and from the document's
    // own balance otherwise.
    EXPECT_EQ(lines[11],
              " Select " + clientColumns + " (CONVERT(INT, @varFechaE-" + dueDay +
                  ")) as Dias,\r" +
                  " CONVERT(DECIMAL(28,3),CASE WHEN ((P.SALDO IS NULL) OR (P.SALDO<=0)) THEN "
                  "TR.SALDO ELSE P.SALDO END) AS SALDO,  CONVERT(DECIMAL(28,3),0) as MontoPV, " +
                  amounts + "\r\r Into #TMP_ANALVENCLIE \r FROM   SACLIE AS PR" +
                  " inner join SAACXC AS TR on (PR.CodClie = TR.CodClie)\r" +
                  " LEFT JOIN #PAGOS P ON (TR.NROUNICO=P.NROREGI) \r" + where);
    // The computation lines are identical to those of a present-day run.
    expectLines(computationOf(lines), defaultComputation());
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{"drop table #TMP_ANALVENCLIE", "drop table #PAGOS"}));
}

TEST(AgingQuery, OnlyACutOffBeforeTheWorkingDayIsHistorical) {
    // The working date's time of day does not count: the day is what is compared.
    const ErpDateTime lateEvening = ErpDateTime::fromDateAndTime(workingDay, QTime(23, 59));
    // A cut-off on the working day is not historical whatever time the working date carries, and
    // neither is a later one.
    EXPECT_FALSE(IsHistoricalAging(workingDay, lateEvening));
    EXPECT_FALSE(IsHistoricalAging(workingDay.addDays(1), lateEvening));
    EXPECT_TRUE(IsHistoricalAging(workingDay.addDays(-1), ErpDateTime::fromDate(workingDay)));
    AgingParameters later = serviceParameters();
    later.cutOffDate = workingDay.addDays(3);
    // A future cut-off leaves the payments line blank and drops only the analysis table.
    const QStringList lines = AgingQueryLines(later, "", station);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines.last(), "drop table #TMP_ANALVENCLIE");
}

TEST(AgingQuery, NotYetDueCountsTheDaysUntilDue) {
    AgingParameters p = serviceParameters();
    p.accounts = AgingAccounts::NotYetDue;
    const QStringList lines = AgingQueryLines(p, "", station);
    // @TipoC is 1 here and 0 for overdue accounts.
    EXPECT_EQ(lines[9], "SET @TipoC = 1");
    // Days count from the cut-off to the due date, the reverse of the overdue form.
    EXPECT_TRUE(lines[11].contains(" (CONVERT(INT, " + dueDay + "-@varFechaE)) as Dias,\r"));
}

TEST(AgingQuery, StationNameIsALiteral) {
    const AgingStation odd{"O'NEIL", station.workingDate};
    // The apostrophe is doubled so the name stays a single literal.
    EXPECT_EQ(AgingQueryLines(serviceParameters(), "", odd)[4], "SET @CodTabla = 'O''NEIL'");
}

TEST(AgingQuery, SortOrderAndDetailShapeTheFinalSelect) {
    const QString summaryFlags =
        "SELECT 1 as ImpR0, 1 as ImpR1, 1 as ImpR2, 1 as ImpR3, 1 as ImpR4, 1 as ImpR5, "
        "1 as ImpR6, 1 as ImpR7, 1 as ImpR8, CodClie, Descrip,Observa, Telef,Clase, ";
    struct Case {
        AgingSortOrder order;
        AgingDetail detail;
        QStringList tail;  // from the group clause to the drop
    };
    const Case cases[] = {
        {AgingSortOrder::Description, AgingDetail::Detailed,
         {"group by CodClie, Descrip, Observa,Telef, Clase",
          ", TipoCxc, NumeroD, FechaV, Detalle, Dias", "order by Descrip", ", FechaV, NumeroD"}},
        {AgingSortOrder::Class, AgingDetail::Detailed,
         {"group by CodClie, Descrip, Observa,Telef, Clase",
          ", TipoCxc, NumeroD, FechaV, Detalle, Dias", "order by Clase", ", FechaV, NumeroD"}},
        {AgingSortOrder::Code, AgingDetail::Summary,
         {"group by CodClie, Descrip, Observa,Telef, Clase", "order by CodClie"}},
        {AgingSortOrder::Class, AgingDetail::Summary,
         {"group by CodClie, Descrip, Observa,Telef, Clase", "order by Clase"}},
    };
    for (const Case& c : cases) {
        AgingParameters p = serviceParameters();
        p.sortOrder = c.order;
        p.detail = c.detail;
        const QStringList lines = AgingQueryLines(p, "", station);
        // The flags line does not change while all columns are printed, so it locates the final
        // select in every case.
        const qsizetype select = lines.indexOf(summaryFlags);
        ASSERT_GT(select, 0);
        const bool detailed = c.detail == AgingDetail::Detailed;
        // Only the detailed form adds the document columns to the select, the group by and the
        // order by.
        EXPECT_EQ(lines[select + 1] == "TipoCxc, NumeroD, Detalle, FechaV, Dias, ", detailed);
        const qsizetype group = lines.indexOf("group by CodClie, Descrip, Observa,Telef, Clase");
        // The slice stops one short of the end, leaving out the drop.
        EXPECT_EQ(lines.mid(group, lines.size() - 1 - group), c.tail);
    }
}

TEST(AgingQuery, ColumnsNotPrintedLeaveTheData) {
    struct Case {
        std::vector<int> unticked;
        AgingBoundaryTexts boundaries;
        QString flags;
        QStringList removal;  // empty: no delete
    };
    const AgingBoundaryTexts defaults = AgingParameters().boundaries;
    // Unticking a column sets its flag to 0 (NotDue is ImpR0, the six ranges ImpR1 to ImpR6,
    // Beyond ImpR7, Due ImpR8) and deletes the rows whose days fall in that column, with the
    // conditions joined by or.
    const Case cases[] = {
        {{NotDueColumn}, defaults,
         "SELECT 0 as ImpR0, 1 as ImpR1, 1 as ImpR2, 1 as ImpR3, 1 as ImpR4, 1 as ImpR5, "
         "1 as ImpR6, 1 as ImpR7, 1 as ImpR8, ",
         {"delete from #TMP_ANALVENCLIE", "where CodTabla = @CodTabla And ( (Dias <= 0) )"}},
        {{Range1Column, Range2Column, BeyondColumn}, defaults,
         "SELECT 1 as ImpR0, 0 as ImpR1, 0 as ImpR2, 1 as ImpR3, 1 as ImpR4, 1 as ImpR5, "
         "1 as ImpR6, 0 as ImpR7, 1 as ImpR8, ",
         {"delete from #TMP_ANALVENCLIE",
          "where CodTabla = @CodTabla And ( (Dias >= 1 AND Dias <= 90) or \r (Dias >= 91 AND "
          "Dias <= 181-1) or \r (Dias >= 1441) )"}},
        // The first boundary goes in as typed, the others as computed days.
        {{Range1Column, Range6Column}, {" 030", "060", "90", "120", "150", "180"},
         "SELECT 1 as ImpR0, 0 as ImpR1, 1 as ImpR2, 1 as ImpR3, 1 as ImpR4, 1 as ImpR5, "
         "0 as ImpR6, 1 as ImpR7, 1 as ImpR8, ",
         {"delete from #TMP_ANALVENCLIE",
          "where CodTabla = @CodTabla And ( (Dias >= 1 AND Dias <=  030) or \r (Dias >= 151 "
          "AND Dias <= 181-1) )"}},
        // The due column is only hidden: nothing leaves the data for it.
        {{DueColumn}, defaults,
         "SELECT 1 as ImpR0, 1 as ImpR1, 1 as ImpR2, 1 as ImpR3, 1 as ImpR4, 1 as ImpR5, "
         "1 as ImpR6, 1 as ImpR7, 0 as ImpR8, ",
         {}},
    };
    for (const Case& c : cases) {
        AgingParameters p = serviceParameters();
        p.boundaries = c.boundaries;
        for (int column : c.unticked)
            p.printed[column] = false;
        const QStringList computation = computationOf(AgingQueryLines(p, "", station));
        // After the two updates come the removal, if any, and the final select.
        qsizetype select = 19;
        while (select < computation.size() && !computation[select].startsWith("SELECT "))
            ++select;
        ASSERT_LT(select, computation.size());
        EXPECT_EQ(computation.mid(19, select - 19), c.removal) << c.flags.toStdString();
        EXPECT_TRUE(computation[select].startsWith(c.flags)) << computation[select].toStdString();
    }
}

TEST(AgingQuery, BoundariesShapeTheColumnUpdate) {
    AgingParameters p = serviceParameters();
    // Narrower boundaries move every bucket edge: 120 and 150 give Monto121150 the days 121 to
    // 151-1, and anything past 180 lands in Monto91 and in the last term of MontoV.
    p.boundaries = {"30", "60", "90", "120", "150", "180"};
    const QStringList computation = computationOf(AgingQueryLines(p, "", station));
    EXPECT_EQ(computation[2], "\t                          Monto130 = (CASE WHEN Dias >= 1 AND "
                              "Dias <= 30 THEN Saldo ELSE 0 END),");
    EXPECT_EQ(computation[6], "\t                     \t    Monto121150 = (CASE WHEN Dias >= 121 "
                              "AND Dias <= 151-1 THEN Saldo ELSE 0 END),");
    EXPECT_EQ(computation[8], "\t                      \t  Monto91 = (CASE WHEN Dias >= 181 THEN "
                              "Saldo ELSE 0 END),");
    EXPECT_EQ(computation[15], "\t                     \t             (CASE WHEN Dias >= 181 "
                               "THEN Saldo ELSE 0 END)");
}

TEST(AgingQuery, BoundaryThatIsNoWholeNumberStopsTheBatch) {
    AgingParameters p = serviceParameters();
    p.boundaries[3] = "1,5";
    // A boundary text that is not a whole number throws Error before any lines are returned.
    EXPECT_THROW(AgingQueryLines(p, "", station), Error);
}
