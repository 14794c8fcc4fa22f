// Fidelity cases for the SQL Server stand-in: T-SQL batches and what SQL Server answers to them.
// The engine tests run them through a Session; the wire tests run them through a TDS / ODBC
// connection. Each case starts on a fresh, empty database.
//
// Outcomes list, in order, what the batch reports: one entry per result set, per row count and
// per error. Statements that report nothing (DDL, SET, DECLARE, and DML under SET NOCOUNT ON)
// have no entry. Values are compared as text:
//   integers and bit in decimal; decimal with exactly its scale's digits (12.500); money with
//   four decimals; datetime as "YYYY-MM-DD hh:mm:ss.fff"; character data as stored (char(n)
//   padded with blanks); NULL as fidelity::null.
// Columns are compared by name, type, length (char/varchar/varbinary), precision and scale;
// `nullable` is not compared.
#pragma once

#include "result.h"

#include <string>
#include <vector>

namespace standin::fidelity {

inline const std::string null = "<NULL>";

struct Expected {
    std::vector<ColumnInfo> columns;             // empty: no result set
    std::vector<std::vector<std::string>> rows;
    long long rowCount = -1;                     // -1: no row count
    int error = 0;                               // SQL Server's error number; 0: none
};

struct Case {
    std::string name;
    std::vector<std::string> setup;  // batches run first; each must succeed
    std::string batch;
    std::vector<Expected> outcomes;
};

inline ColumnInfo column(std::string name, ColumnType type, int length = 0, int precision = 0, int scale = 0)
{
    ColumnInfo c;
    c.name = std::move(name);
    c.type = type;
    c.length = length;
    c.precision = precision;
    c.scale = scale;
    return c;
}
inline ColumnInfo intColumn(std::string name) { return column(std::move(name), ColumnType::Int); }
inline ColumnInfo varcharColumn(std::string name, int length) { return column(std::move(name), ColumnType::VarChar, length); }
inline ColumnInfo charColumn(std::string name, int length) { return column(std::move(name), ColumnType::Char, length); }
inline ColumnInfo decimalColumn(std::string name, int precision, int scale) { return column(std::move(name), ColumnType::Decimal, 0, precision, scale); }
inline ColumnInfo dateTimeColumn(std::string name) { return column(std::move(name), ColumnType::DateTime); }

inline Expected rows(std::vector<ColumnInfo> columns, std::vector<std::vector<std::string>> values)
{
    Expected e;
    e.columns = std::move(columns);
    e.rowCount = static_cast<long long>(values.size());
    e.rows = std::move(values);
    return e;
}
inline Expected count(long long n)
{
    Expected e;
    e.rowCount = n;
    return e;
}
inline Expected error(int number)
{
    Expected e;
    e.error = number;
    return e;
}

// A small sales schema several cases share.
inline const std::string salesSchema =
    "CREATE TABLE CLIENTS (CodClie VARCHAR(15) NOT NULL, Descrip VARCHAR(60) NULL DEFAULT (''), Saldo DECIMAL(28,3) NULL DEFAULT (0),\n"
    "  Activo SMALLINT NOT NULL DEFAULT (1), FechaE DATETIME NULL, CONSTRAINT PK_CLIENTS PRIMARY KEY CLUSTERED (CodClie))\n"
    "INSERT INTO CLIENTS (CodClie, Descrip, Saldo, FechaE) VALUES ('C001', 'Panadería Núñez', 10.125, '2024-02-28')\n"
    "INSERT INTO CLIENTS (CodClie, Descrip, Saldo, FechaE) VALUES ('c002', 'ferretería', 0.1, '2024-03-01 08:30')\n"
    "INSERT INTO CLIENTS (CodClie, Descrip, Saldo, FechaE) VALUES ('C003', 'Andes', 0.2, '2023-12-31')\n";

inline const std::vector<Case>& cases()
{
    static const std::vector<Case> all = [] {
        std::vector<Case> c;
        // ------------------------------------------------------------------ result types
        c.push_back({"literal types", {},
         "SELECT 1 AS A, 'abc' AS B, 1.50 AS C, CONVERT(DECIMAL(28,3), 2) AS D, CONVERT(DATETIME, '2024-03-01') AS E, NULL AS F",
         {rows({intColumn("A"), varcharColumn("B", 3), decimalColumn("C", 3, 2), decimalColumn("D", 28, 3), dateTimeColumn("E"), intColumn("F")},
               {{"1", "abc", "1.50", "2.000", "2024-03-01 00:00:00.000", null}})}});
        c.push_back({"column types of a table", {},
         "CREATE TABLE T (I INT, S SMALLINT, B BIGINT, T BIT, D DECIMAL(18,2), M MONEY, F FLOAT, DT DATETIME, C CHAR(4), V VARCHAR(10), X TEXT)\n"
         "INSERT INTO T VALUES (1, 2, 3000000000, 1, 1.555, 2.5, 0.5, '2024-02-29 13:14:15.998', 'ab', 'cd', 'long text')\n"
         "SELECT I, S, B, T, D, M, F, DT, C, V, X FROM T",
         {count(1),
          rows({intColumn("I"), column("S", ColumnType::SmallInt), column("B", ColumnType::BigInt), column("T", ColumnType::Bit),
                decimalColumn("D", 18, 2), column("M", ColumnType::Money), column("F", ColumnType::Float), dateTimeColumn("DT"),
                charColumn("C", 4), varcharColumn("V", 10), column("X", ColumnType::Text)},
               {{"1", "2", "3000000000", "1", "1.56", "2.5000", "0.5", "2024-02-29 13:14:15.997", "ab  ", "cd", "long text"}})}});
        c.push_back({"aggregate types", {salesSchema},
         "SELECT SUM(Saldo) AS S, COUNT(*) AS N, SUM(Activo) AS A, AVG(Activo) AS V, MAX(FechaE) AS F FROM CLIENTS",
         {rows({decimalColumn("S", 38, 3), intColumn("N"), intColumn("A"), intColumn("V"), dateTimeColumn("F")},
               {{"10.425", "3", "3", "1", "2024-03-01 08:30:00.000"}})}});
        c.push_back({"decimal sums are exact", {},
         "CREATE TABLE A (V DECIMAL(28,3))\n"
         "INSERT INTO A VALUES (0.1) INSERT INTO A VALUES (0.2) INSERT INTO A VALUES (0.3) INSERT INTO A VALUES (1234567890.005)\n"
         "SELECT SUM(V) AS S, SUM(V) - 1234567890 AS R FROM A",
         {count(1), count(1), count(1), count(1), rows({decimalColumn("S", 38, 3), decimalColumn("R", 38, 3)}, {{"1234567890.605", "0.605"}})}});
        c.push_back({"average of integers is integer arithmetic", {},
         "SELECT AVG(N) AS A FROM (SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 2) AS T",
         {rows({intColumn("A")}, {{"1"}})}});

        // ------------------------------------------------------------------ statements the system sends
        c.push_back({"queue table creation", {},
         "SELECT  ISNULL(OBJECT_ID('DOCUMENTOSEMAIL'),0) AS CANTIDAD\n"
         "CREATE TABLE DOCUMENTOSEMAIL( \t  [CORRELATIVO] [int] IDENTITY(1,1) NOT NULL,   \t[FECHA] [datetime] NULL,   \t[TIPODOC] [varchar](2) NULL, "
         "\t  [NUMEROD] [varchar](20) NULL, \t  [ESTATUS] [char](1) NULL,     CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))\n"
         "SELECT CASE WHEN ISNULL(OBJECT_ID('DOCUMENTOSEMAIL'),0) > 0 THEN 1 ELSE 0 END AS EXISTE",
         {rows({intColumn("CANTIDAD")}, {{"0"}}), rows({intColumn("EXISTE")}, {{"1"}})}});
        c.push_back({"identity and pending row", {},
         "CREATE TABLE Q ([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, "
         "[ESTATUS] [char](1) NULL, CONSTRAINT [PK_Q] PRIMARY KEY CLUSTERED(CORRELATIVO))\n"
         "INSERT INTO Q (TIPODOC, NUMEROD, ESTATUS) VALUES ('E', '00000101', 'B')\n"
         "INSERT INTO Q (TIPODOC, NUMEROD, ESTATUS) VALUES ('LP', 'V01_2', 'A')\n"
         "INSERT INTO Q (TIPODOC, NUMEROD, ESTATUS) VALUES ('AV', 'V02', 'A')\n"
         "SELECT TOP 1 CORRELATIVO,TIPODOC,NUMEROD FROM Q WHERE ESTATUS='A' ORDER BY CORRELATIVO\n"
         "UPDATE Q WITH (ROWLOCK) SET ESTATUS='C' WHERE CORRELATIVO=2\n"
         "SELECT CORRELATIVO, ESTATUS FROM Q WITH (NOLOCK) ORDER BY CORRELATIVO DESC",
         {count(1), count(1), count(1), rows({intColumn("CORRELATIVO"), varcharColumn("TIPODOC", 2), varcharColumn("NUMEROD", 20)}, {{"2", "LP", "V01_2"}}),
          count(1), rows({intColumn("CORRELATIVO"), charColumn("ESTATUS", 1)}, {{"3", "A"}, {"2", "C"}, {"1", "B"}})}});
        c.push_back({"defaults and identity seed", {},
         "CREATE TABLE D (ID INT IDENTITY(10,5) NOT NULL, N INT NULL DEFAULT ((7)), S CHAR(3) NULL DEFAULT 'ab', T VARCHAR(5) NULL)\n"
         "INSERT INTO D DEFAULT VALUES\nINSERT INTO D (N, S) VALUES (DEFAULT, 'x')\nINSERT INTO D (T) VALUES ('t')\n"
         "SELECT ID, N, S, T FROM D\nTRUNCATE TABLE D\nINSERT INTO D (T) VALUES ('u')\nSELECT ID FROM D",
         {count(1), count(1), count(1),
          rows({intColumn("ID"), intColumn("N"), charColumn("S", 3), varcharColumn("T", 5)},
               {{"10", "7", "ab ", null}, {"15", "7", "x  ", null}, {"20", "7", "ab ", "t"}}),
          count(1), rows({intColumn("ID")}, {{"10"}})}});
        c.push_back({"insert if missing", {"CREATE TABLE SSFMTS (FMTNRO INT NOT NULL PRIMARY KEY, FMTTIT VARCHAR(60) NULL, FMTNME VARCHAR(60) NULL)"},
         "IF NOT EXISTS(SELECT FMTNRO FROM SSFMTS WHERE FMTNRO=999) INSERT SSFMTS (FMTNRO,FMTTIT,FMTNME) VALUES (999,'ListaDePrecios_vendedores','ListaDePrecios_vendedores')\n"
         "IF NOT EXISTS(SELECT FMTNRO FROM SSFMTS WHERE FMTNRO=999) INSERT SSFMTS (FMTNRO,FMTTIT,FMTNME) VALUES (999,'x','x')\n"
         "Select FmtNme from SSFMTS\rwhere FmtNro=999",
         {count(1), rows({varcharColumn("FmtNme", 60)}, {{"ListaDePrecios_vendedores"}})}});
        c.push_back({"bracketed names and comments", {},
         "CREATE TABLE [Order Lines] ([Line No] INT, [Text] VARCHAR(10)) -- a comment\n"
         "/* a block /* nested */ comment */ INSERT INTO [dbo].[Order Lines] ([Line No], [Text]) VALUES (1, 'it''s')\n"
         "SELECT [Line No], [Text] AS [The text] FROM [Order Lines]",
         {count(1), rows({intColumn("Line No"), varcharColumn("The text", 10)}, {{"1", "it's"}})}});
        c.push_back({"statement builder texts", {salesSchema},
         "SET DATEFORMAT YMD \r\nSELECT TOP 1 Descrip FROM CLIENTS WITH (NOLOCK) WHERE (CodClie='C001')\n"
         "SELECT TOP 12  *  FROM CLIENTS WITH (NOLOCK)   WHERE (ACTIVO=1) ORDER BY CodClie\n"
         "UPDATE CLIENTS WITH (ROWLOCK) SET [Descrip]='O''Hara', [Saldo]=-0.25, [FechaE]='2008-07-01 23:59:59.998' WHERE (CodClie='C003')\n"
         "SELECT Descrip, Saldo, FechaE FROM CLIENTS WHERE CodClie = 'C003'",
         {rows({varcharColumn("Descrip", 60)}, {{"Panadería Núñez"}}),
          rows({varcharColumn("CodClie", 15), varcharColumn("Descrip", 60), decimalColumn("Saldo", 28, 3), column("Activo", ColumnType::SmallInt),
                dateTimeColumn("FechaE")},
               {{"C001", "Panadería Núñez", "10.125", "1", "2024-02-28 00:00:00.000"},
                {"c002", "ferretería", "0.100", "1", "2024-03-01 08:30:00.000"},
                {"C003", "Andes", "0.200", "1", "2023-12-31 00:00:00.000"}}),
          count(1),
          rows({varcharColumn("Descrip", 60), decimalColumn("Saldo", 28, 3), dateTimeColumn("FechaE")}, {{"O'Hara", "-0.250", "2008-07-01 23:59:59.997"}})}});
        c.push_back({"period statistics with unions",
         {"CREATE TABLE SAECLI (CodClie VARCHAR(15) NOT NULL, Periodo VARCHAR(6) NOT NULL, NroFacts INT NOT NULL DEFAULT 0,\n"
         "  Credito DECIMAL(28,4) NOT NULL DEFAULT 0, Contado DECIMAL(28,4) NOT NULL DEFAULT 0, PRIMARY KEY (CodClie, Periodo))\n"
         "INSERT INTO SAECLI VALUES ('C1', '202401', 3, 10.5, 1) INSERT INTO SAECLI VALUES ('C1', '202402', 4, 20, 2)\n"
         "INSERT INTO SAECLI VALUES ('C1', '202312', 9, 99, 9) INSERT INTO SAECLI VALUES ('C2', '202401', 1, 1, 1)"},
         "SELECT 1 AS TIPO,CodClie,PERIODO,NroFacts,Credito,(Credito+Contado) AS TOTALVENTA\r"
         "  FROM SAECLI WITH (NOLOCK) \r WHERE (CodClie='C1') AND \r       PERIODO>='202401' \r"
         "UNION \r (SELECT 2, CodClie,'TOTAL',SUM(NroFacts),SUM(Credito),SUM(Credito+Contado)\r    FROM SAECLI WITH (NOLOCK) \r"
         "   WHERE (CodClie='C1') AND          PERIODO>='202401'   GROUP BY CodClie)\r"
         "UNION \r (SELECT 3, CodClie,'PROMEDIO',AVG(NroFacts),AVG(Credito),AVG(Credito+Contado)\r    FROM SAECLI WITH (NOLOCK) \r"
         "   WHERE (CodClie='C1') AND         PERIODO>='202401'   GROUP BY CodClie) \rORDER BY TIPO, PERIODO",
         {rows({intColumn("TIPO"), varcharColumn("CodClie", 15), varcharColumn("PERIODO", 8), intColumn("NroFacts"), decimalColumn("Credito", 38, 4),
                decimalColumn("TOTALVENTA", 38, 4)},
               {{"1", "C1", "202401", "3", "10.5000", "11.5000"},
                {"1", "C1", "202402", "4", "20.0000", "22.0000"},
                {"2", "C1", "TOTAL", "7", "30.5000", "33.5000"},
                {"3", "C1", "PROMEDIO", "3", "15.2500", "16.7500"}})}});

        // ------------------------------------------------------------------ splitting
        c.push_back({"statements without separators", {},
         "SELECT 1 AS A SELECT 2 AS B\nSELECT 'x' AS C; SELECT 'y' AS D",
         {rows({intColumn("A")}, {{"1"}}), rows({intColumn("B")}, {{"2"}}), rows({varcharColumn("C", 1)}, {{"x"}}), rows({varcharColumn("D", 1)}, {{"y"}})}});
        c.push_back({"update spread over lines", {},
         "CREATE TABLE #T (Dias INT, Saldo DECIMAL(28,3), A DECIMAL(28,3), B DECIMAL(28,3), Total DECIMAL(28,3))\r\n"
         "INSERT INTO #T (Dias, Saldo) VALUES (5, 10)\r\nINSERT INTO #T (Dias, Saldo) VALUES (-1, 2.5)\r\n"
         "UPDATE #T SET A = (CASE WHEN Dias <= 0 THEN Saldo ELSE 0 END),\r\n"
         "\t                          B = (CASE WHEN Dias >= 1 AND Dias <= 90 THEN Saldo ELSE 0 END)\r\n"
         "WHERE Saldo > 0\r\n"
         "UPDATE #T SET Total = A + B\r\nWHERE 1 = 1\r\n"
         "SELECT Dias, A, B, Total FROM #T ORDER BY Dias",
         {count(1), count(1), count(2), count(2),
          rows({intColumn("Dias"), decimalColumn("A", 28, 3), decimalColumn("B", 28, 3), decimalColumn("Total", 28, 3)},
               {{"-1", "2.500", "0.000", "2.500"}, {"5", "0.000", "10.000", "10.000"}})}});
        c.push_back({"insert from a select", {salesSchema},
         "CREATE TABLE COPY (Cod VARCHAR(15), Monto DECIMAL(10,1))\n"
         "INSERT INTO COPY (Cod, Monto)\nSELECT CodClie, Saldo FROM CLIENTS WHERE Saldo > 0.15\n"
         "INSERT COPY SELECT 'X', 1 UNION ALL SELECT 'Y', 2\n"
         "SELECT Cod, Monto FROM COPY ORDER BY Cod",
         {count(2), count(2), rows({varcharColumn("Cod", 15), decimalColumn("Monto", 10, 1)}, {{"C001", "10.1"}, {"C003", "0.2"}, {"X", "1.0"}, {"Y", "2.0"}})}});

        c.push_back({"update and delete across tables",
         {"CREATE TABLE SAPROD (CodProd VARCHAR(15) NOT NULL PRIMARY KEY, CostAct DECIMAL(28,4) DEFAULT 0)\n"
          "CREATE TABLE SAPART (CodProd VARCHAR(15) NOT NULL, CodAlte VARCHAR(15) NOT NULL)\n"
          "CREATE TABLE SATAXES (CodTaxs VARCHAR(5) NOT NULL PRIMARY KEY, EsReten SMALLINT DEFAULT 0)\n"
          "CREATE TABLE SATAXPRD (CodProd VARCHAR(15) NOT NULL, CodTaxs VARCHAR(5) NOT NULL)\n"
          "INSERT INTO SAPROD VALUES ('KIT', 10) INSERT INTO SAPROD VALUES ('BOX', 20) INSERT INTO SAPROD VALUES ('P1', 1.5)\n"
          "INSERT INTO SAPART VALUES ('KIT', 'P1') INSERT INTO SAPART VALUES ('BOX', 'P1') INSERT INTO SAPART VALUES ('BOX', 'P2')\n"
          "INSERT INTO SATAXES VALUES ('IVA', 0) INSERT INTO SATAXES VALUES ('RET', 1)\n"
          "INSERT INTO SATAXPRD VALUES ('P1', 'IVA') INSERT INTO SATAXPRD VALUES ('P1', 'RET') INSERT INTO SATAXPRD VALUES ('P2', 'IVA')"},
         "UPDATE SAPROD SET SAPROD.COSTACT=SAPROD.COSTACT-(1.5) FROM SAPART WHERE SAPART.CODPROD=SAPROD.CODPROD AND SAPART.CODALTE='P1'\n"
         "UPDATE P SET CostAct = P.CostAct * 2 FROM SAPROD P INNER JOIN SAPART A ON A.CodProd = P.CodProd WHERE A.CodAlte = 'P2'\n"
         "DELETE SATAXPRD WHERE (CodProd='P1') AND not exists(select codtaxs from sataxes where codtaxs=SATAXPRD.codtaxs and esreten=1)\n"
         "DELETE A FROM SAPART A INNER JOIN SAPROD P ON P.CodProd = A.CodProd WHERE P.CostAct > 30\n"
         "SELECT CodProd, CostAct FROM SAPROD ORDER BY CodProd\n"
         "SELECT CodProd, CodTaxs FROM SATAXPRD ORDER BY CodProd\n"
         "SELECT COUNT(*) AS N FROM SAPART",
         {count(2), count(1), count(1), count(2),
          rows({varcharColumn("CodProd", 15), decimalColumn("CostAct", 28, 4)}, {{"BOX", "37.0000"}, {"KIT", "8.5000"}, {"P1", "1.5000"}}),
          rows({varcharColumn("CodProd", 15), varcharColumn("CodTaxs", 5)}, {{"P1", "RET"}, {"P2", "IVA"}}),
          rows({intColumn("N")}, {{"1"}})}});

        // ------------------------------------------------------------------ variables and settings
        c.push_back({"variables", {salesSchema},
         "DECLARE @Fecha DATETIME, @Codigo VARCHAR(3), @N INT\n"
         "SET @Fecha = '2024-02-28'\nSET @Codigo = 'C001X'\n"
         "SELECT @N = COUNT(*) FROM CLIENTS WHERE FechaE >= @Fecha\n"
         "SELECT @Codigo AS C, @N AS N, CONVERT(INT, @Fecha - CONVERT(DATETIME, '2024-02-01')) AS D",
         {count(1), rows({varcharColumn("C", 3), intColumn("N"), intColumn("D")}, {{"C00", "2", "27"}})}});
        c.push_back({"date formats", {},
         "SET DATEFORMAT DMY\nSELECT CONVERT(DATETIME, '01/02/2024') AS A, CONVERT(DATETIME, '2024-03-01') AS YDM\n"
         "SET DATEFORMAT MDY\nSELECT CONVERT(DATETIME, '01/02/2024') AS B\n"
         "SET DATEFORMAT YMD\nSELECT CONVERT(DATETIME, '2024-02-01') AS C, CONVERT(DATETIME, '20240201 10:11') AS D",
         {rows({dateTimeColumn("A"), dateTimeColumn("YDM")}, {{"2024-02-01 00:00:00.000", "2024-01-03 00:00:00.000"}}),
          rows({dateTimeColumn("B")}, {{"2024-01-02 00:00:00.000"}}),
          rows({dateTimeColumn("C"), dateTimeColumn("D")}, {{"2024-02-01 00:00:00.000", "2024-02-01 10:11:00.000"}})}});
        c.push_back({"nocount", {},
         "CREATE TABLE T (A INT)\nSET NOCOUNT ON\nINSERT INTO T VALUES (1)\nSELECT A FROM T\nSET NOCOUNT OFF\nINSERT INTO T VALUES (2)",
         {[] {
              Expected e = rows({intColumn("A")}, {{"1"}});
              e.rowCount = -1;
              return e;
          }(),
          count(1)}});

        // ------------------------------------------------------------------ temporary tables
        c.push_back({"select into temporary tables", {salesSchema},
         "SELECT CodClie, CONVERT(DECIMAL(28,3), Saldo * 2) AS Doble, 'K' AS Marca INTO #TMP FROM CLIENTS WHERE Activo = 1\n"
         "SELECT ISNULL(OBJECT_ID('tempdb..#TMP'), 0) - ISNULL(OBJECT_ID('tempdb..#TMP'), 0) AS Z, COUNT(*) AS N FROM #TMP\n"
         "SELECT CodClie, Doble, Marca FROM #TMP WHERE Doble > 1\n"
         "DROP TABLE #TMP\n"
         "SELECT ISNULL(OBJECT_ID('tempdb..#TMP'), -1) AS GONE",
         {count(3), rows({intColumn("Z"), intColumn("N")}, {{"0", "3"}}),
          rows({varcharColumn("CodClie", 15), decimalColumn("Doble", 28, 3), varcharColumn("Marca", 1)}, {{"C001", "20.250", "K"}}),
          rows({intColumn("GONE")}, {{"-1"}})}});
        c.push_back({"select into a table", {salesSchema},
         "SELECT CodClie AS Codigo, FechaE INTO COPIA FROM CLIENTS WHERE FechaE < '2024-01-01'\nSELECT Codigo, FechaE FROM COPIA",
         {count(1), rows({varcharColumn("Codigo", 15), dateTimeColumn("FechaE")}, {{"C003", "2023-12-31 00:00:00.000"}})}});

        // ------------------------------------------------------------------ functions
        c.push_back({"isnull and convert", {},
         "SELECT ISNULL(NULL, 'x') AS A, CONVERT(VARCHAR, CONVERT(DATETIME, '2024-03-01 13:45:10.998'), 120) AS B,\n"
         "  CONVERT(VARCHAR(10), CONVERT(DATETIME, '2024-03-01'), 103) AS C, CONVERT(VARCHAR(8), CONVERT(DATETIME, '2024-03-01'), 112) AS D,\n"
         "  CONVERT(VARCHAR, CONVERT(DATETIME, '2024-03-01 14:05')) AS E, CAST('12' AS INT) + 1 AS F, CONVERT(DATETIME, '01/03/2024', 103) AS G",
         {rows({varcharColumn("A", 1), varcharColumn("B", 30), varcharColumn("C", 10), varcharColumn("D", 8), varcharColumn("E", 30), intColumn("F"),
                dateTimeColumn("G")},
               {{"x", "2024-03-01 13:45:10", "01/03/2024", "20240301", "Mar  1 2024  2:05PM", "13", "2024-03-01 00:00:00.000"}})}});
        c.push_back({"date only expression of the aging batch", {},
         "SELECT CONVERT(DATETIME,SUBSTRING(CONVERT(VARCHAR,CONVERT(DATETIME, '2024-01-01 17:45'),120),1,10)) AS X",
         {rows({dateTimeColumn("X")}, {{"2024-01-01 00:00:00.000"}})}});
        c.push_back({"datetime day counts", {},
         "DECLARE @d DATETIME\nSET @d = '2024-03-01'\n"
         "SELECT CONVERT(INT, @d - CONVERT(DATETIME, '2024-02-28')) AS LEAP, CONVERT(INT, CONVERT(DATETIME, '2023-03-01') - CONVERT(DATETIME, '2023-02-28')) AS PLAIN,\n"
         "  CONVERT(INT, CONVERT(DATETIME, '2025-01-01') - CONVERT(DATETIME, '2024-12-31')) AS YEAREND, CONVERT(INT, CONVERT(DATETIME, '2024-12-31') - CONVERT(DATETIME, '2024-01-01')) AS YEAR,\n"
         "  CONVERT(INT, CONVERT(DATETIME, '2024-02-28') - @d) AS BACK, @d + 1 AS NEXT, @d - 1 AS PREV,\n"
         "  DATEDIFF(day, '2024-02-28', @d) AS DIFF, DATEADD(day, 30, @d) AS ADDED",
         {rows({intColumn("LEAP"), intColumn("PLAIN"), intColumn("YEAREND"), intColumn("YEAR"), intColumn("BACK"), dateTimeColumn("NEXT"),
                dateTimeColumn("PREV"), intColumn("DIFF"), dateTimeColumn("ADDED")},
               {{"2", "1", "1", "365", "-2", "2024-03-02 00:00:00.000", "2024-02-29 00:00:00.000", "2", "2024-03-31 00:00:00.000"}})}});
        c.push_back({"string functions", {},
         "SELECT SUBSTRING('abcdef', 2, 3) AS A, LEN('ab  ') AS B, LTRIM('  x') AS C, RTRIM('x  ') + '|' AS D, UPPER('ñandú') AS E,\n"
         "  REPLACE('a-b-c', '-', '+') AS F",
         {rows({varcharColumn("A", 6), intColumn("B"), varcharColumn("C", 3), varcharColumn("D", 4), varcharColumn("E", 5), varcharColumn("F", 8000)},
               {{"bcd", "2", "x", "x|", "ÑANDÚ", "a+b+c"}})}});
        c.push_back({"plus adds or concatenates", {},
         "DECLARE @s VARCHAR(10)\nSET @s = '5'\nSELECT '1' + 2 AS A, 'a' + 'b' AS B, 1 + '2' AS C, @s + 'x' AS D, @s + 1 AS E, 1.5 + 1 AS F",
         {rows({intColumn("A"), varcharColumn("B", 2), intColumn("C"), varcharColumn("D", 11), intColumn("E"), decimalColumn("F", 3, 1)},
               {{"3", "ab", "3", "5x", "6", "2.5"}})}});
        c.push_back({"like patterns", {salesSchema},
         "SELECT CodClie FROM CLIENTS WHERE CodClie LIKE 'c00%' AND Descrip LIKE '_a%' ORDER BY CodClie\n"
         "SELECT CodClie FROM CLIENTS WHERE CodClie LIKE 'C00[2-3]'\n"
         "SELECT COUNT(*) AS N FROM CLIENTS WHERE Descrip NOT LIKE '[^a]%'",
         {rows({varcharColumn("CodClie", 15)}, {{"C001"}}), rows({varcharColumn("CodClie", 15)}, {{"c002"}, {"C003"}}),
          rows({intColumn("N")}, {{"1"}})}});
        c.push_back({"case expressions", {salesSchema},
         "SELECT CodClie, CASE Activo WHEN 1 THEN 'si' ELSE 'no' END AS A, CASE WHEN Saldo > 1 THEN Saldo ELSE 0 END AS S FROM CLIENTS ORDER BY CodClie",
         {rows({varcharColumn("CodClie", 15), varcharColumn("A", 2), decimalColumn("S", 28, 3)},
               {{"C001", "si", "10.125"}, {"c002", "si", "0.000"}, {"C003", "si", "0.000"}})}});
        c.push_back({"subqueries", {salesSchema},
         "SELECT (SELECT COUNT(CodClie) FROM CLIENTS WHERE CodClie='C001') AS COUNTS, (SELECT COUNT(*) FROM CLIENTS WHERE Saldo > 100) AS COUNTB\n"
         "SELECT CodClie FROM CLIENTS C WHERE EXISTS (SELECT 1 FROM CLIENTS D WHERE D.Saldo < C.Saldo) AND CodClie IN (SELECT CodClie FROM CLIENTS WHERE Activo = 1)"
         " ORDER BY CodClie",
         {rows({intColumn("COUNTS"), intColumn("COUNTB")}, {{"1", "0"}}), rows({varcharColumn("CodClie", 15)}, {{"C001"}, {"C003"}})}});
        c.push_back({"group by and order by", {salesSchema},
         "INSERT INTO CLIENTS (CodClie, Descrip, Saldo) VALUES ('C004', 'ANDES ', 5)\n"
         "SELECT COUNT(*) AS N, SUM(Saldo) AS S FROM CLIENTS GROUP BY Descrip HAVING COUNT(*) > 1",
         {count(1), rows({intColumn("N"), decimalColumn("S", 38, 3)}, {{"2", "5.200"}})}});
        c.push_back({"views", {salesSchema, "CREATE VIEW VW_SALDOS AS SELECT CodClie, Saldo * 2 AS Doble FROM CLIENTS WHERE Saldo > 0.15"},
         "SELECT * FROM VW_SALDOS ORDER BY Doble",
         {rows({varcharColumn("CodClie", 15), decimalColumn("Doble", 30, 3)}, {{"C003", "0.400"}, {"C001", "20.250"}})}});
        c.push_back({"scalar functions", {
             "CREATE TABLE SAPROD (CodProd VARCHAR(15) NOT NULL PRIMARY KEY, Precio1 DECIMAL(28,4), CantEmpaq DECIMAL(28,3) DEFAULT 0)\n"
             "CREATE TABLE SATAXES (CodTaxs VARCHAR(5) NOT NULL PRIMARY KEY, EsReten SMALLINT DEFAULT 0)\n"
             "CREATE TABLE SATAXPRD (CodProd VARCHAR(15) NOT NULL, CodTaxs VARCHAR(5) NOT NULL, Monto DECIMAL(28,4), EsPorct SMALLINT)\n"
             "INSERT INTO SAPROD (CodProd, Precio1) VALUES ('P1', 10)\nINSERT INTO SATAXES VALUES ('IVA', 0)\nINSERT INTO SATAXES VALUES ('RET', 1)\n"
             "INSERT INTO SATAXPRD VALUES ('P1', 'IVA', 16, 1)\nINSERT INTO SATAXPRD VALUES ('P1', 'RET', 75, 1)",
             "CREATE FUNCTION dbo.FN_ADM_PRICETAXPRD (@CodProd VARCHAR(15), @Precio DECIMAL(28,4), @Tipo INT, @EsUnid INT)\n"
             "RETURNS DECIMAL(28,4)\nAS\nBEGIN\n    DECLARE @Impuesto DECIMAL(28,4)\n"
             "    SELECT @Impuesto = SUM(CASE WHEN T.EsPorct > 0 THEN @Precio * T.Monto / 100\n"
             "                                WHEN @EsUnid = 1 AND P.CantEmpaq > 0 THEN T.Monto / P.CantEmpaq\n"
             "                                ELSE T.Monto END)\n"
             "      FROM dbo.SATAXPRD T\n           INNER JOIN dbo.SATAXES X ON X.CodTaxs = T.CodTaxs\n"
             "           INNER JOIN dbo.SAPROD P ON P.CodProd = T.CodProd\n     WHERE T.CodProd = @CodProd AND X.EsReten = 0\n"
             "    RETURN @Precio + ROUND(ISNULL(@Impuesto, 0), 2)\nEND",
             "CREATE FUNCTION dbo.FN_ADM_PRICEBASE (@CodProd VARCHAR(15), @PrecioImp DECIMAL(28,4), @Tipo INT, @EsUnid INT)\n"
             "RETURNS DECIMAL(28,4)\nAS\nBEGIN\n    DECLARE @Tasa DECIMAL(28,4), @Fijo DECIMAL(28,4)\n"
             "    SELECT @Tasa = SUM(CASE WHEN T.EsPorct > 0 THEN T.Monto ELSE 0 END),\n"
             "           @Fijo = SUM(CASE WHEN T.EsPorct > 0 THEN 0 ELSE T.Monto END)\n"
             "      FROM dbo.SATAXPRD T INNER JOIN dbo.SATAXES X ON X.CodTaxs = T.CodTaxs\n"
             "     WHERE T.CodProd = @CodProd AND X.EsReten = 0\n"
             "    RETURN ROUND((@PrecioImp - ISNULL(@Fijo, 0)) * 100 / (100 + ISNULL(@Tasa, 0)), 4)\nEND"},
         "SELECT dbo.FN_ADM_PRICETAXPRD(P.CodProd, P.Precio1, 1, 0) AS PTX1, 0 AS EXISTCON FROM SAPROD P WHERE P.CodProd = 'P1'\n"
         "SELECT DBO.FN_ADM_PRICEBASE('P1',11.6,0,0) AS PRECIOB",
         {rows({decimalColumn("PTX1", 28, 4), intColumn("EXISTCON")}, {{"11.6000", "0"}}), rows({decimalColumn("PRECIOB", 28, 4)}, {{"10.0000"}})}});

        // ------------------------------------------------------------------ catalogue and collation
        // SysObjects.name and SysColumns.name are sysname, nvarchar(128) on SQL Server; the stand-in
        // has no nvarchar and reports varchar(128) (a known limit): only those two types differ.
        c.push_back({"catalogue", {"CREATE TABLE GRP (CodClie VARCHAR(15) NOT NULL, Campo1 SMALLINT, Campo2 INT, Campo3 DECIMAL(28,4), Campo4 DATETIME, "
                       "Campo5 TEXT, Campo6 CHAR(2), Campo7 IMAGE, Campo8 VARBINARY(16), Campo9 BIGINT, Campo10 BIT, Campo11 FLOAT, Campo12 MONEY)"},
         "SELECT A.Name As TblName, B.Name As FldName, B.xtype, B.length, B.colid FROM SysObjects A, SysColumns B WHERE A.Id=B.Id And A.Name= 'grp' ORDER BY B.ColOrder\n"
         "SELECT xtype FROM SysObjects WHERE name = 'GRP'",
         {rows({varcharColumn("TblName", 128), varcharColumn("FldName", 128), column("xtype", ColumnType::TinyInt), column("length", ColumnType::SmallInt),
                column("colid", ColumnType::SmallInt)},
               {{"GRP", "CodClie", "167", "15", "1"}, {"GRP", "Campo1", "52", "2", "2"}, {"GRP", "Campo2", "56", "4", "3"},
                {"GRP", "Campo3", "106", "13", "4"}, {"GRP", "Campo4", "61", "8", "5"}, {"GRP", "Campo5", "35", "16", "6"},
                {"GRP", "Campo6", "175", "2", "7"}, {"GRP", "Campo7", "34", "16", "8"}, {"GRP", "Campo8", "165", "16", "9"},
                {"GRP", "Campo9", "127", "8", "10"}, {"GRP", "Campo10", "104", "1", "11"}, {"GRP", "Campo11", "62", "8", "12"},
                {"GRP", "Campo12", "60", "8", "13"}}),
          rows({charColumn("xtype", 2)}, {{"U "}})}});
        // The master-file forms' additional fields: the declared fields joined with the columns
        // their group table really has, in the table's column order (Falta has no column; Nota
        // belongs to another group).
        c.push_back({"additional fields joined with the catalogue",
         {"CREATE TABLE SAACAMPOS (CodTbl VARCHAR(20) NOT NULL, NumGrp INT NOT NULL, NOMBCPO VARCHAR(30) NOT NULL, AliasCPO VARCHAR(40) NULL, "
          "TipoCpo INT NULL, Longitud INT NULL, Requerido SMALLINT NULL)\n"
          "CREATE TABLE SACLIE_01 (CodClie VARCHAR(15) NOT NULL, Visitas INT NULL, Contacto VARCHAR(40) NULL)\n"
          "INSERT INTO SAACAMPOS VALUES ('SACLIE', 1, 'Contacto', 'Contacto', 167, 40, 1)\n"
          "INSERT INTO SAACAMPOS VALUES ('SACLIE', 1, 'Falta', 'Falta', 56, 4, 0)\n"
          "INSERT INTO SAACAMPOS VALUES ('SACLIE', 1, 'VISITAS', 'Visitas', 56, 4, 0)\n"
          "INSERT INTO SAACAMPOS VALUES ('SACLIE', 2, 'Contacto', 'Nota', 167, 40, 0)"},
         "SELECT A.Name As TblName, B.Name As FldName,        C.CodTbl, C.TipoCpo, C.NumGrp, C.NOMBCPO, C.AliasCPO, C.Longitud, "
         "C.Requerido FROM SysObjects A, SysColumns B, SAACAMPOS C WHERE A.Id=B.Id And       C.NombCpo=B.Name AND       "
         "A.Name= 'SACLIE_01' And       C.CodTbl='SACLIE' And       C.NumGrp=1 ORDER BY B.ColOrder",
         {rows({varcharColumn("TblName", 128), varcharColumn("FldName", 128), varcharColumn("CodTbl", 20), intColumn("TipoCpo"),
                intColumn("NumGrp"), varcharColumn("NOMBCPO", 30), varcharColumn("AliasCPO", 40), intColumn("Longitud"),
                column("Requerido", ColumnType::SmallInt)},
               {{"SACLIE_01", "Visitas", "SACLIE", "56", "1", "VISITAS", "Visitas", "4", "0"},
                {"SACLIE_01", "Contacto", "SACLIE", "167", "1", "Contacto", "Contacto", "40", "1"}})}});
        c.push_back({"collation ignores case and trailing blanks", {salesSchema},
         "SELECT 1 AS A WHERE 'abc ' = 'ABC'\n"
         "SELECT CodClie FROM CLIENTS WHERE CodClie = 'C002  '\n"
         "SELECT CodClie FROM CLIENTS ORDER BY CodClie DESC\n"
         "SELECT COUNT(DISTINCT UPPER(CodClie)) AS N FROM CLIENTS",
         {rows({intColumn("A")}, {{"1"}}), rows({varcharColumn("CodClie", 15)}, {{"c002"}}),
          rows({varcharColumn("CodClie", 15)}, {{"C003"}, {"c002"}, {"C001"}}), rows({intColumn("N")}, {{"3"}})}});

        // Key-set paging relies on it: a value and the same value with trailing blanks are one
        // position, the next ORDER BY column breaks the tie, NULL sorts first.
        c.push_back({"trailing blanks tie in order and comparisons", {"CREATE TABLE T (K VARCHAR(5) NOT NULL, D VARCHAR(10) NULL)",
          "INSERT INTO T VALUES ('K2', 'BETA '), ('K1', 'BETA'), ('K3', 'BETA  '), ('K0', NULL), ('K4', 'ALFA')"},
         "SELECT K FROM T ORDER BY D, K\n"
         "SELECT K FROM T WHERE D > 'BETA' OR (D = 'BETA ' AND K > 'K1') ORDER BY D, K\n"
         "SELECT K, D FROM T WHERE D < 'BETA  ' ORDER BY K",
         {rows({varcharColumn("K", 5)}, {{"K0"}, {"K4"}, {"K1"}, {"K2"}, {"K3"}}), rows({varcharColumn("K", 5)}, {{"K2"}, {"K3"}}),
          rows({varcharColumn("K", 5), varcharColumn("D", 10)}, {{"K4", "ALFA"}})}});

        // ------------------------------------------------------------------ application locks
        // A session-owned lock: taken without waiting, taken again by its owner, released as
        // often as taken; releasing one not held is error 1223 and status -999.
        c.push_back({"session application lock taken, tested and released", {},
         "DECLARE @r INT, @s INT\n"
         "EXEC @r = sp_getapplock @Resource = 'Q 1', @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0\n"
         "EXEC @s = sp_getapplock @Resource = 'Q 1', @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0\n"
         "SELECT @r AS R, @s AS S, APPLOCK_TEST('public', 'Q 1', 'Exclusive', 'Session') AS T\n"
         "EXEC @r = sp_releaseapplock @Resource = 'Q 1', @LockOwner = 'Session'\n"
         "EXEC @s = sp_releaseapplock @Resource = 'Q 1', @LockOwner = 'Session'\n"
         "SELECT @r AS R, @s AS S\n"
         "EXEC @r = sp_releaseapplock @Resource = 'Q 1', @LockOwner = 'Session'\n"
         "SELECT @r AS R",
         {rows({intColumn("R"), intColumn("S"), intColumn("T")}, {{"0", "0", "1"}}), rows({intColumn("R"), intColumn("S")}, {{"0", "0"}}),
          error(1223), rows({intColumn("R")}, {{"-999"}})}});
        c.push_back({"application lock test over rows", {"CREATE TABLE Q (ID INT)", "INSERT INTO Q VALUES (1) INSERT INTO Q VALUES (2)"},
         "SELECT ID FROM Q WHERE APPLOCK_TEST('public', 'Q ' + CONVERT(VARCHAR(12), ID), 'Exclusive', 'Session') = 1 ORDER BY ID",
         {rows({intColumn("ID")}, {{"1"}, {"2"}})}});
        c.push_back({"sp_getapplock without its mode", {}, "EXEC sp_getapplock @Resource = 'Q 1', @LockOwner = 'Session'", {error(201)}});

        // ------------------------------------------------------------------ errors
        c.push_back({"invalid object aborts the batch", {}, "SELECT 1 AS A\nSELECT * FROM NOPE\nSELECT 2 AS B",
         {rows({intColumn("A")}, {{"1"}}), error(208)}});
        c.push_back({"invalid column of an existing table runs nothing", {salesSchema},
                     "INSERT INTO CLIENTS (CodClie) VALUES ('X')\nSELECT Nope FROM CLIENTS\nSELECT 2 AS B", {error(207)}});
        c.push_back({"invalid column of a table made by the batch", {},
                     "CREATE TABLE #N (A INT)\nINSERT INTO #N VALUES (1)\nSELECT Nope FROM #N\nSELECT 2 AS B", {count(1), error(207)}});
        c.push_back({"syntax error runs nothing", {"CREATE TABLE T (A INT)"}, "INSERT INTO T VALUES (1)\nSELECT * FROM T WHERE\nSELECT 2 AS B\n",
         {error(156)}});
        c.push_back({"syntax error near a token", {}, "SELECT 1 2", {error(102)}});
        c.push_back({"duplicate key ends only the statement", {salesSchema},
         "INSERT INTO CLIENTS (CodClie) VALUES ('C004')\nINSERT INTO CLIENTS (CodClie) VALUES ('c001')\nSELECT COUNT(*) AS N FROM CLIENTS",
         {count(1), error(2627), rows({intColumn("N")}, {{"4"}})}});
        c.push_back({"conversion failure aborts the batch", {}, "SELECT CONVERT(INT, 'abc') AS A\nSELECT 2 AS B", {error(245)}});
        c.push_back({"bad datetime aborts the batch", {}, "SELECT CONVERT(DATETIME, '2024-02-30') AS A\nSELECT CONVERT(DATETIME, 'abc') AS B", {error(242)}});
        c.push_back({"bad datetime string", {}, "SELECT CONVERT(DATETIME, 'abc') AS B", {error(241)}});
        c.push_back({"object exists", {"CREATE TABLE T (A INT)"}, "CREATE TABLE T (A INT)", {error(2714)}});
        c.push_back({"arithmetic overflow ends the statement", {}, "SELECT CONVERT(DECIMAL(5,2), 12345.6) AS A\nSELECT 1 AS B",
         {error(8115), rows({intColumn("B")}, {{"1"}})}});
        c.push_back({"divide by zero ends the statement", {}, "DECLARE @z INT\nSET @z = 0\nSELECT 1 / @z AS A\nSELECT 1 AS B",
         {error(8134), rows({intColumn("B")}, {{"1"}})}});
        c.push_back({"null into a not null column", {"CREATE TABLE T (A INT NOT NULL)"}, "INSERT INTO T VALUES (NULL)\nSELECT 1 AS B",
         {error(515), rows({intColumn("B")}, {{"1"}})}});
        c.push_back({"string truncation", {"CREATE TABLE T (A VARCHAR(3))"}, "INSERT INTO T VALUES ('abcd')\nSELECT COUNT(*) AS N FROM T",
         {error(8152), rows({intColumn("N")}, {{"0"}})}});
        c.push_back({"column neither grouped nor aggregated", {salesSchema},
         "SELECT 1 AS A\nSELECT Descrip, COUNT(*) AS N FROM CLIENTS GROUP BY Activo\nSELECT 2 AS B",
         {error(8120)}});
        c.push_back({"undeclared variable", {}, "SELECT @nope AS A", {error(137)}});
        return c;
    }();
    return all;
}

}  // namespace standin::fidelity
