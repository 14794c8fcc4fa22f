#include "lookups/stockstatements.h"

#include "data/sqlliterals.h"

namespace tresvia {
namespace {

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

QString inWarehouse(const QString& warehouse)
{
    return QLatin1String(" AND ") + QLatin1String("CodUbic") + QLatin1Char('=') + quoted(warehouse);
}

}  // namespace

QString SerialsStatement(const QString& product, const QString& warehouse)
{
    const QString from = QLatin1String("SELECT * FROM SASERI WHERE CodProd=") + quoted(product);
    if (warehouse.isEmpty())
        return from + QLatin1String(" ORDER BY ") + QLatin1String("CodUbic");
    return from + inWarehouse(warehouse) + QLatin1String(" ORDER BY ") + QLatin1String("CodUbic") + QLatin1Char(',')
           + QLatin1String("NroSerial");
}

QString LotsStatement(const QString& product, const QString& warehouse)
{
    const QString from = QLatin1String("SELECT * FROM SALOTE WHERE CodProd=") + quoted(product);
    if (warehouse.isEmpty())
        return from + QLatin1String(" ORDER BY ") + QLatin1String("Precio");
    return from + inWarehouse(warehouse) + QLatin1String(" ORDER BY ") + QLatin1String("NroLote") + QLatin1Char(',')
           + QLatin1String("Precio");
}

QString PartsStatement(const QString& product)
{
    const QString code = quoted(product);
    return QLatin1String("SELECT SE.CODALTE, SD.DESCRIP, SE.CANTIDAD, SE.ESUNID, SE.ESSERV FROM   SAPART SE, SAPROD SD "
                         "WHERE  SE.CODALTE=SD.CODPROD AND SE.ESSERV= 0 AND SE.CODPROD=")
           + code + QLatin1String(" ") + QLatin1String("UNION ALL ")
           + QLatin1String(" (SELECT SE.CODALTE, SS.DESCRIP, SE.CANTIDAD, 0 AS ESUNID, SE.ESSERV ")
           + QLatin1String(" FROM   SAPART SE, SASERV SS ")
           + QLatin1String(" WHERE  SE.CODALTE=SS.CODSERV AND SE.ESSERV=1 AND SE.CODPROD=") + code + QLatin1String(")");
}

QString ConsignmentStatement(ConsignmentSide side, const QString& product, const QString& narrowing)
{
    const bool clients = side == ConsignmentSide::ToClients;
    const QString party = clients ? QStringLiteral("SC") : QStringLiteral("SP");
    return QLatin1String("SELECT EX.NROUNICO, EX.CODALTE, ") + party
           + QLatin1String(".DESCRIP, EX.CANTIDAD, EX.ESUNID, EX.TIPOTRA, EX.CODUBIC, EX.FECHAE, EX.FECHAV, EX.MONTO "
                           "FROM SAEXISCON EX, ")
           + (clients ? QLatin1String("SACLIE SC WHERE EX.CODALTE=SC.CODCLIE AND EX.TIPOTRA IN ('C')")
                      : QLatin1String("SAPROV SP WHERE EX.CODALTE=SP.CODPROV AND EX.TIPOTRA IN ('J')"))
           + QLatin1String(" AND EX.CANTIDAD<>0 AND EX.CODPROD=") + quoted(product) + narrowing;
}

QString ConsignmentRowNarrowing(const QString& warehouse, int uniqueNumber)
{
    return QLatin1String(" AND ") + QLatin1String("EX.") + QLatin1String("CodUbic") + QLatin1Char('=') + quoted(warehouse)
           + QLatin1String(" AND ") + QLatin1String("EX.NROUNICO=") + QString::number(uniqueNumber);
}

QString ConsignmentSerialsStatement(int consignmentRow)
{
    return QLatin1String("SELECT * FROM SASERICON WHERE NroRegi=") + QString::number(consignmentRow)
           + QLatin1String(" ORDER BY ") + QLatin1String("CodUbic") + QLatin1Char(',') + QLatin1String("NroSerial");
}

QString PricesWithTaxesStatement(const QString& product)
{
    QString columns;
    const auto price = [&](const char* column, int perUnit, const char* alias) {
        columns += QStringLiteral("dbo.FN_ADM_PRICETAXPRD(P.CodProd,P.%1,1,%2) AS %3, ")
                       .arg(QLatin1String(column)).arg(perUnit).arg(QLatin1String(alias));
    };
    price("Precio1", 0, "PTX1");
    price("Precio2", 0, "PTX2");
    price("Precio3", 0, "PTX3");
    price("PrecioU", 1, "PTXU1");
    price("PrecioU2", 1, "PTXU2");
    price("PrecioU3", 1, "PTXU3");
    return QLatin1String("SELECT ") + columns + QLatin1String("0 AS EXISTCON FROM SAPROD P WITH (NOLOCK) WHERE P.CodProd=")
           + quoted(product);
}

}  // namespace tresvia
