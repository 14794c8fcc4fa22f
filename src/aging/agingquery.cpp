/*
 * Builds the SQL Server batch text of an aging request from the parameters, an optional filter
 * clause and the station. The statements run in a fixed order. First come the variables, then the
 * #PAGOS table of balances at the cut-off when the run is historical. Next the SELECT INTO fills
 * #TMP_ANALVENCLIE, rows with no positive balance are removed and one UPDATE spreads each balance
 * into its age column. Then come the total, the removal of unprinted columns, the grouped result
 * and the drops. After the extraction, every statement touches only the rows tagged with
 * @CodTabla.
 */
#include "aging/agingquery.h"

#include "aging/agingsql.h"
#include "context/contextglobals.h"

#include <QSysInfo>

namespace tresvia {

namespace {

// AgingStationName keeps only this many leading characters of the host name.
constexpr int stationNameLength = 15;

// The amount columns start at 0; the print flags and the removal of unprinted columns name
// them in the same order.
const QString currentBalanceColumns = QStringLiteral(
    " CONVERT(DECIMAL(28,3),TR.Saldo) as Saldo, CONVERT(DECIMAL(28,3),0) as MontoPV, ");
// A document with a positive balance in #PAGOS takes that balance; one without a later payment
// keeps its current SAACXC balance.
const QString historicalBalanceColumns = QStringLiteral(
    " CONVERT(DECIMAL(28,3),CASE WHEN ((P.SALDO IS NULL) OR (P.SALDO<=0)) THEN TR.SALDO ELSE "
    "P.SALDO END) AS SALDO,  CONVERT(DECIMAL(28,3),0) as MontoPV, ");
// All amounts start at zero and are filled by the UPDATE from appendColumnUpdate once the rows are
// in the temporary table; SELECT INTO takes the column types from these CONVERTs.
const QString amountColumns = QStringLiteral(
    "CONVERT(DECIMAL(28,3),0) as Monto130, CONVERT(DECIMAL(28,3),0) as Monto3160,  "
    "CONVERT(DECIMAL(28,3),0) as Monto6190, CONVERT(DECIMAL(28,3),0) as Monto91120, "
    "CONVERT(DECIMAL(28,3),0) as Monto121150,  CONVERT(DECIMAL(28,3),0) as Monto151180,  "
    "CONVERT(DECIMAL(28,3),0) as Monto91, CONVERT(DECIMAL(28,3),0)  as MontoV, "
    "CONVERT(DECIMAL(28,3),0) as Total ");
// Ends with a comma because the Dias expression follows it directly in the extraction.
const QString clientAndDocumentColumns = QStringLiteral(
    " @CodTabla as CodTabla, PR.CodClie\r , PR.Descrip\r , PR.Observa \r , PR.Telef,\r "
    "PR.Clase, \r TR.TipoCxc,\r TR.NumeroD,\r TR.NroUnico,\r TR.Document as Detalle, \r "
    "TR.FechaV,\r");
// Only documents whose TipoCxc starts with 1, 2, 6 or 7; through the shared where text the #PAGOS
// subquery applies the same test.
const QString documentKinds = QStringLiteral(
    " And \r(TR.TipoCxc Like '1%' OR TR.TipoCxc Like '2%' OR TR.TipoCxc Like '6%' OR "
    "TR.TipoCxc Like '7%') ");

// The days that put a balance into a column, as a condition on Dias.
QString dayCondition(const AgingBoundaries& b, int column) {
    // With boundaries 90 and 180, column 2 becomes "Dias >= 91 AND Dias <= 181-1", that is 91 to
    // 180, with the subtraction left to SQL. With the default 1440 as boundary 6, column 7 starts
    // at 1441. Only column 1 uses a typed text.
    switch (column) {
    case NotDueColumn: return QStringLiteral("Dias <= 0");
    case Range1Column: return QStringLiteral("Dias >= 1 AND Dias <= ") + b.texts[0];
    case BeyondColumn: return QStringLiteral("Dias >= ") + b.after(5);
    default:
        return QStringLiteral("Dias >= ") + b.after(column - 2) + QStringLiteral(" AND Dias <= ") +
               b.after(column - 1) + QStringLiteral("-1");
    }
}

// With increasing boundaries the conditions of columns 0 to 7 neither overlap nor leave a whole
// day out, so each balance lands in exactly one CASE.
QString balanceIn(const AgingBoundaries& b, int column) {
    return QStringLiteral("(CASE WHEN ") + dayCondition(b, column) +
           QStringLiteral(" THEN Saldo ELSE 0 END)");
}

// One UPDATE sets the eight age columns and MontoV. MontoV repeats the CASE expressions of columns
// 1 to 7 rather than reading those columns, since within one UPDATE the expressions see the row as
// it was before the update.
void appendColumnUpdate(QStringList& lines, const AgingBoundaries& b) {
    struct Piece {
        const char* prefix;
        int column;
        const char* suffix;
    };
    static constexpr Piece pieces[] = {
        {"UPDATE #TMP_ANALVENCLIE SET MontoPv = ", NotDueColumn, ","},
        {"\t                          Monto130 = ", Range1Column, ","},
        {"\t                          Monto3160 = ", Range2Column, ","},
        {"\t                     \t    Monto6190 = ", Range3Column, ","},
        {"\t                     \t    Monto91120 = ", Range4Column, ","},
        {"\t                     \t    Monto121150 = ", Range5Column, ","},
        {"\t                     \t    Monto151180 = ", Range6Column, ","},
        {"\t                      \t  Monto91 = ", BeyondColumn, ","},
        {"\t                          MontoV = ", Range1Column, " +"},
        {"\t                     \t             ", Range2Column, " +"},
        {"\t                     \t             ", Range3Column, " +"},
        {"\t                      \t           ", Range4Column, " +"},
        {"\t                      \t           ", Range5Column, " +"},
        {"\t                      \t           ", Range6Column, " +"},
        {"\t                     \t             ", BeyondColumn, ""},
    };
    for (const Piece& piece : pieces)
        lines << QLatin1String(piece.prefix) + balanceIn(b, piece.column) +
                     QLatin1String(piece.suffix);
    lines << QStringLiteral("WHERE CodTabla = @CodTabla");
}

// Rows in a column that is not printed leave the data, so they count in no total.
void appendUnprintedRemoval(QStringList& lines, const AgingBoundaries& b,
                            const AgingColumnFlags& printed) {
    // With columns 0 and 7 unprinted and the default boundaries, removed holds "(Dias <= 0) or"
    // and "(Dias >= 1441) or". chopped(4) then cuts the last "or", its blank and carriage return.
    QString removed;
    for (int column = NotDueColumn; column <= BeyondColumn; ++column)
        if (!printed[column])
            removed += QStringLiteral(" (") + dayCondition(b, column) + QStringLiteral(") or \r");
    // With every column printed, no DELETE is emitted. Only flags 0 to 7 are tested here.
    if (removed.isEmpty())
        return;
    lines << QStringLiteral("delete from #TMP_ANALVENCLIE")
          << QStringLiteral("where CodTabla = @CodTabla And (") + removed.chopped(4) +
                 QStringLiteral(")");
}

// Each flag becomes a constant result column, ImpR0 to ImpR8, set to 1 when printed, so the report
// reads the choices back from every row.
QString printFlags(const AgingColumnFlags& printed) {
    QString flags;
    for (int column = 0; column < AgingColumnCount; ++column)
        flags += QStringLiteral("%1 as ImpR%2, ").arg(printed[column] ? 1 : 0).arg(column);
    return flags;
}

// The summary leaves the document columns out of both the select and the group by, so each client
// collapses into one row of summed amounts.
void appendResult(QStringList& lines, const AgingParameters& p) {
    const bool detailed = p.detail == AgingDetail::Detailed;
    lines << QStringLiteral("SELECT ") + printFlags(p.printed) +
                 QStringLiteral("CodClie, Descrip,Observa, Telef,Clase, ");
    if (detailed)
        lines << QStringLiteral("TipoCxc, NumeroD, Detalle, FechaV, Dias, ");
    lines << QStringLiteral("     SUM(MontoPV) as MontoPV,")
          << QStringLiteral("     SUM(Monto130) Monto130,")
          << QStringLiteral("     SUM(Monto3160) Monto3160,")
          << QStringLiteral("     SUM(Monto6190) Monto6190,")
          << QStringLiteral("     SUM(Monto91120) Monto91120,SUM(Monto121150) Monto121150, "
                            "SUM(Monto151180) Monto151180,")
          << QStringLiteral("     SUM(Monto91) Monto91,")
          << QStringLiteral("     SUM(MontoV) MontoV,")
          << QStringLiteral("     SUM(Total) as Total")
          << QStringLiteral("FROM #TMP_ANALVENCLIE")
          << QStringLiteral("WHERE CodTabla = @CodTabla")
          << QStringLiteral("group by CodClie, Descrip, Observa,Telef, Clase");
    if (detailed)
        lines << QStringLiteral(", TipoCxc, NumeroD, FechaV, Detalle, Dias");
    switch (p.sortOrder) {
    case AgingSortOrder::Code: lines << QStringLiteral("order by CodClie"); break;
    case AgingSortOrder::Description: lines << QStringLiteral("order by Descrip"); break;
    case AgingSortOrder::Class: lines << QStringLiteral("order by Clase"); break;
    }
    // Appended as its own line after the order by line; the CR LF joining them is only whitespace
    // to SQL.
    if (detailed)
        lines << QStringLiteral(", FechaV, NumeroD");
}

}  // namespace

QString AgingStationName() {
    return QSysInfo::machineHostName().left(stationNameLength);
}

AgingStation CurrentAgingStation() {
    return {AgingStationName(), contextGlobals().workingDate};
}

// End-of-day mode lets documents issued at any time on the cut-off day count.
QString AgingCutOffLiteral(const QDate& cutOffDate) {
    return SqlDateTime(SqlDateTimeMode::EndOfDay, ErpDateTime::fromDate(cutOffDate));
}

// Compares days only, so a working date on the cut-off day itself is not historical.
bool IsHistoricalAging(const QDate& cutOffDate, const ErpDateTime& workingDate) {
    return workingDate.date() > cutOffDate;
}

QStringList AgingQueryLines(const AgingParameters& p, const QString& filterClause,
                            const AgingStation& station) {
    // Converting first makes a bad boundary throw before any line is built.
    const AgingBoundaries boundaries = AgingBoundaries::from(p.boundaries);
    const bool historical = IsHistoricalAging(p.cutOffDate, station.workingDate);
    const QString cutOff = AgingCutOffLiteral(p.cutOffDate);
    // @varFechaE gets the day without a time, as dueDay does for FechaV, so Dias counts whole
    // days.
    const QString cutOffDay = SqlDate(ErpDateTime::fromDate(p.cutOffDate));

    const QString dueDay = QStringLiteral(" CONVERT(DATETIME,") +
                           SqlDateOnlyExpr(QStringLiteral("TR.FechaV")) + QStringLiteral(")");
    // An empty filter clause adds no dangling AND. The same text is reused inside the #PAGOS
    // subquery, whose tables carry the same PR and TR aliases.
    const QString where = QStringLiteral(" Where ") +
                          (filterClause.isEmpty() ? filterClause
                                                  : filterClause + QStringLiteral(" AND ")) +
                          QStringLiteral(" TR.FechaE<= ") + cutOff + documentKinds;
    QString joins = QStringLiteral(" inner join SAACXC AS TR on (PR.CodClie = TR.CodClie)\r");
    QString balanceAtCutOff;
    // #PAGOS must exist before the extraction's LEFT JOIN reads it, hence its place ahead of
    // extraction in the lines. When the run is not historical it stays empty and yields a blank
    // line.
    if (historical) {
        joins += QStringLiteral(" LEFT JOIN #PAGOS P ON (TR.NROUNICO=P.NROREGI) \r");
        // The balance before the first payment applied after the cut-off day.
        balanceAtCutOff =
            QStringLiteral(
                "SELECT NROREGI,CASE WHEN SUBSTRING(TIPOCXC,1,1) IN ('1','2','6','7') THEN "
                "\rMONTODOCA ELSE MONTO END AS SALDO \rINTO #PAGOS FROM SAPAGCXC P \rWHERE "
                "NROUNICO IN (SELECT MIN(P.NROUNICO) FROM SACLIE PR  INNER JOIN \rSAACXC TR ON "
                "PR.CODCLIE = TR.CODCLIE  INNER JOIN SAPAGCXC P ON \r(TR.NROUNICO = P.NROREGI "
                "AND P.ESRETEN=0 AND P.FECHAE>") +
            cutOff + QStringLiteral(")  \r") + where + QStringLiteral("\rGROUP BY P.NROREGI) \r");
    }
    // Take a document due nine days before the cut-off. As overdue it gets Dias 9 (column 1); as
    // not yet due it gets -9 (column 0).
    const QString days = p.accounts == AgingAccounts::Overdue
                             ? QStringLiteral(" (CONVERT(INT, @varFechaE-") + dueDay +
                                   QStringLiteral(")) as Dias,")
                             : QStringLiteral(" (CONVERT(INT, ") + dueDay +
                                   QStringLiteral("-@varFechaE)) as Dias,");
    const QString extraction =
        QStringLiteral(" Select ") + clientAndDocumentColumns + days + QStringLiteral("\r") +
        (historical ? historicalBalanceColumns : currentBalanceColumns) + amountColumns +
        QStringLiteral("\r\r Into #TMP_ANALVENCLIE \r FROM   SACLIE AS PR") + joins + where;

    // SET DATEFORMAT YMD makes year-month-day literals parse under any session language. The later
    // delete of balances of zero or less runs before any column is filled, so paid and credit
    // documents reach no column.
    QStringList lines{
        QStringLiteral("DECLARE @varFechaE DATETIME, @CodTabla VARCHAR(255), @CodClie "
                       "VARCHAR(50), @Dias INT, @Monto DECIMAL(28,2)"),
        QStringLiteral("DECLARE @TipoCxC VARCHAR(10), @NumeroD VARCHAR(20), @Document "
                       "VARCHAR(150), @FechaV DATETIME, @TipoC INT, @NroUnico INT"),
        QStringLiteral("SET DATEFORMAT YMD"),
        QStringLiteral("SET @varFechaE = ") + cutOffDay,
        QStringLiteral("SET @CodTabla = ") + quotedText(station.name),
        QStringLiteral("SET @NumeroD = ''"),
        QStringLiteral("SET @TipoCxC = ''"),
        QStringLiteral("SET @Document = ''"),
        QStringLiteral("SET @FechaV = ") + cutOffDay,
        QStringLiteral("SET @TipoC = ") + QString::number(static_cast<int>(p.accounts)),
        balanceAtCutOff,
        extraction,
        QStringLiteral("Delete FROM #TMP_ANALVENCLIE WHERE CodTabla = @CodTabla And Saldo <= 0"),
    };
    appendColumnUpdate(lines, boundaries);
    // Adds the not-due column to MontoV, so the total equals the row's whole balance.
    lines << QStringLiteral("UPDATE #TMP_ANALVENCLIE SET Total = MontoPv + MontoV")
          << QStringLiteral("WHERE CodTabla = @CodTabla");
    // Runs after the totals and before the result, so a removed row leaves every column and total
    // of the report.
    appendUnprintedRemoval(lines, boundaries, p.printed);
    appendResult(lines, p);
    lines << QStringLiteral("drop table #TMP_ANALVENCLIE");
    // #PAGOS exists only in a historical run.
    if (historical)
        lines << QStringLiteral("drop table #PAGOS");
    return lines;
}

QString BuildAgingQuery(const AgingParameters& parameters, const QString& filterClause,
                        const AgingStation& station) {
    QString batch;
    // Every line gets its own CR LF, the last and a blank one included.
    for (const QString& line : AgingQueryLines(parameters, filterClause, station))
        batch += line + QStringLiteral("\r\n");
    return batch;
}

}  // namespace tresvia
