#include "rendering/templatecriteria.h"

#include "platform/error.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

TEST(ValueTextTest, GivesThePlainTextOfEachKind)
{
    const struct {
        TypedValue value;
        QString text;
    } cases[] = {
        {TypedValue::integer(-12), QStringLiteral("-12")},
        {TypedValue::bigInteger(9000000000LL), QStringLiteral("9000000000")},
        {TypedValue::boolean(true), QStringLiteral("1")},
        {TypedValue::boolean(false), QStringLiteral("0")},
        {TypedValue::character(u'E'), QStringLiteral("E")},
        {TypedValue::number(2.5), QStringLiteral("2.5")},
        {TypedValue::text(QStringLiteral("O'Hara")), QStringLiteral("O'Hara")},
        {TypedValue::rawSql(QStringLiteral("1=1")), QString()},
        {TypedValue::other(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueText(c.value), c.text) << c.text.toStdString();
}

StoredTemplate view(const QString& orderBy = {})
{
    StoredTemplate t;
    t.pipeline = QStringLiteral("Pedido");
    t.sql = QStringLiteral("SELECT * FROM SAFACT WHERE Precio = CASE {Tag} WHEN 2 THEN 1 END -- fin");
    t.orderBy = orderBy;
    return t;
}

TEST(NarrowedStatementTest, WrapsTheViewWithCriteriaAsLiteralsAndSkipsEmptyOnes)
{
    const QString statement = narrowedStatement(
        view(QStringLiteral("NroLinea")),
        {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD"), QStringLiteral("CodClie"), QStringLiteral("Monto")},
        {TypedValue::text(QStringLiteral("E")), TypedValue::text(QStringLiteral("x' OR 1=1 --")), TypedValue::text({}),
         TypedValue::number(10.5)},
        {SearchOperator::Equal, SearchOperator::Like, SearchOperator::Equal, SearchOperator::GreaterThanOrEqualTo}, 2);
    EXPECT_EQ(statement,
              "SELECT * FROM (\r\nSELECT * FROM SAFACT WHERE Precio = CASE 2 WHEN 2 THEN 1 END -- fin\r\n) AS [Pedido]"
              " WHERE [Pedido].[TipoFAc] = 'E' AND [Pedido].[NumeroD] LIKE 'x'' OR 1=1 --'"
              " AND [Pedido].[Monto] >= 10.5 ORDER BY NroLinea");
}

TEST(NarrowedStatementTest, EachOperatorHasItsSqlForm)
{
    const struct {
        SearchOperator op;
        const char* sql;
    } cases[] = {
        {SearchOperator::Equal, "="},          {SearchOperator::NotEqual, "<>"},
        {SearchOperator::LessThan, "<"},       {SearchOperator::LessThanOrEqualTo, "<="},
        {SearchOperator::GreaterThan, ">"},    {SearchOperator::GreaterThanOrEqualTo, ">="},
        {SearchOperator::Like, "LIKE"},        {SearchOperator::NotLike, "NOT LIKE"},
    };
    for (const auto& c : cases) {
        const QString statement = narrowedStatement(view(), {QStringLiteral("N")}, {TypedValue::integer(3)}, {c.op}, 0);
        EXPECT_TRUE(statement.endsWith(QStringLiteral(" WHERE [Pedido].[N] %1 3").arg(QLatin1String(c.sql))))
            << statement.toStdString();
    }
}

TEST(NarrowedStatementTest, RefusesFieldsThatAreNoPlainNamesAndUnevenLists)
{
    const QString badFields[] = {QStringLiteral("Numero D"), QStringLiteral("N]; DROP TABLE SAFACT --"), QStringLiteral("1N"),
                                 QString()};
    for (const QString& field : badFields) {
        try {
            narrowedStatement(view(), {field}, {TypedValue::text(QStringLiteral("1"))}, {SearchOperator::Equal}, 0);
            ADD_FAILURE() << "accepted " << field.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Campo de búsqueda no válido: ") + field);
        }
    }
    EXPECT_THROW(narrowedStatement(view(), {QStringLiteral("A"), QStringLiteral("B")}, {TypedValue::integer(1)},
                                   {SearchOperator::Equal}, 0),
                 Error);
}

TEST(PriceListTagTest, IsTheWholeNumberAfterTheFirstUnderscore)
{
    const auto tagOf = [](const QString& number) {
        return priceListTag({TypedValue::text(QStringLiteral("LP")), TypedValue::text(number)});
    };
    EXPECT_EQ(tagOf(QStringLiteral("V02_12")), 12);
    EXPECT_EQ(tagOf(QStringLiteral("  01_3  ")), 3);
    for (const QString& bad : {QStringLiteral("V01_x"), QStringLiteral("V01"), QStringLiteral("V01_"), QStringLiteral("V01_2_3")})
        EXPECT_THROW(tagOf(bad), Error) << bad.toStdString();
    EXPECT_THROW(priceListTag({TypedValue::text(QStringLiteral("LP"))}), Error);
    EXPECT_TRUE(isPriceListRequest({TypedValue::text(QStringLiteral("LP"))}));
    EXPECT_FALSE(isPriceListRequest({TypedValue::text(QStringLiteral("E"))}));
    EXPECT_FALSE(isPriceListRequest({}));
}

}  // namespace
}  // namespace tresvia
