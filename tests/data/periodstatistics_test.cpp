/*
 * Tests for PeriodStatistics, which builds one SQL text for a table, key column, key value,
 * starting period and list of statistic columns. The text unions the period rows, tagged 1, with a
 * 'TOTAL' row of SUMs, tagged 2, and a 'PROMEDIO' row of AVGs, tagged 3, and orders them by that
 * tag and then by period. The key value and the period are quoted with their single quotes
 * doubled. Lines are separated by CR.
 */
#include "data/periodstatistics.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

TEST(PeriodStatistics, BuildsPeriodRowsThenTotalThenAverage) {
    // Worked case: the key value O'1 becomes 'O''1'. In the aggregate rows the expression column
    // "(Credito+Contado) AS TOTALVENTA" loses its alias and becomes SUM(Credito+Contado) and
    // AVG(Credito+Contado).
    const QString statement = PeriodStatistics(
        QStringLiteral("SAECLI"), QStringLiteral("CodClie"), QStringLiteral("O'1"),
        QStringLiteral("202401"),
        {QStringLiteral("NroFacts"), QStringLiteral("Credito"),
         QStringLiteral("(Credito+Contado) AS TOTALVENTA")});
    EXPECT_EQ(statement.toStdString(),
              "SELECT 1 AS TIPO,CodClie,PERIODO,NroFacts,Credito,(Credito+Contado) AS TOTALVENTA\r"
              "  FROM SAECLI WITH (NOLOCK) \r"
              " WHERE (CodClie='O''1') AND \r"
              "       PERIODO>='202401' \r"
              "UNION \r"
              " (SELECT 2, CodClie,'TOTAL',SUM(NroFacts),SUM(Credito),SUM(Credito+Contado)\r"
              "    FROM SAECLI WITH (NOLOCK) \r"
              "   WHERE (CodClie='O''1') AND          PERIODO>='202401'   GROUP BY CodClie)\r"
              "UNION \r"
              " (SELECT 3, CodClie,'PROMEDIO',AVG(NroFacts),AVG(Credito),AVG(Credito+Contado)\r"
              "    FROM SAECLI WITH (NOLOCK) \r"
              "   WHERE (CodClie='O''1') AND         PERIODO>='202401'   GROUP BY CodClie) \r"
              "ORDER BY TIPO, PERIODO");
}

TEST(PeriodStatistics, WithoutStatisticsSelectsTypeKeyAndPeriodOnly) {
    // With an empty statistics list, each branch selects only the tag, key and period label, and a
    // quote inside the period text is still doubled.
    const QString statement = PeriodStatistics(QStringLiteral("SAEVEN"), QStringLiteral("CodVend"),
                                               QStringLiteral("01"), QStringLiteral("2024'01"), {});
    EXPECT_TRUE(statement.startsWith(QStringLiteral("SELECT 1 AS TIPO,CodVend,PERIODO\r")));
    EXPECT_TRUE(statement.contains(QStringLiteral(" (SELECT 2, CodVend,'TOTAL'\r")));
    EXPECT_TRUE(statement.contains(QStringLiteral(" (SELECT 3, CodVend,'PROMEDIO'\r")));
    EXPECT_TRUE(statement.contains(QStringLiteral("PERIODO>='2024''01' \r")));
}

}  // namespace
}  // namespace tresvia
