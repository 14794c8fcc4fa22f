#include "rendering/templaterenderer.h"

#include "data/datamoduletest.h"
#include "pdfreader.h"
#include "rendering/templatestore.h"
#include "support/servererror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace tresvia {
namespace {

class RenderTemplateTest : public DataModuleTest {
protected:
    // Renders to "PDF" as the queue does, with the number naming the file.
    void render(const QString& name, const QString& number, const QStringList& fields, const TypedValues& values,
                const QString& destination = QStringLiteral("PDF"), const QString& folder = {})
    {
        const RenderSettings settings{folder.isEmpty() ? pdfFolder.path() : folder, number,
                                      [this](const QString& line) { log << line; }};
        RenderTemplate(name, destination, 1, fields, values, SearchOperators(fields.size(), SearchOperator::Equal),
                       settings);
    }
    void renderOrder(const QString& number)
    {
        render(FormatName(251), number, {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD")},
               {TypedValue::text(QStringLiteral("E")), TypedValue::text(number)});
    }
    QString pdf(const QString& file) const { return pdfFolder.filePath(file); }

    QTemporaryDir pdfFolder;
    QStringList log;
};

// The text of a PDF as read, with the "fi" ligature some fonts set spelt out again.
QString pdfText(const QString& file)
{
    return test::pdfPages(file).join(u'\f').replace(QChar(0xFB01), QStringLiteral("fi"));
}

// A run of words as pdftotext lays them out: any blanks between them.
QRegularExpression words(const QStringList& parts)
{
    QStringList escaped;
    for (const QString& part : parts)
        escaped << QRegularExpression::escape(part);
    return QRegularExpression(escaped.join(QStringLiteral("\\s+")));
}

TEST_F(RenderTemplateTest, FormatNameReadsTheTemplateNameOfAFormat)
{
    EXPECT_EQ(FormatName(251), QStringLiteral("PedidoAppMovil"));
    EXPECT_EQ(FormatName(999), QString());  // the service adds that row at start
}

TEST_F(RenderTemplateTest, OrderShowsClientLinesAndTotals)
{
    renderOrder(QStringLiteral("00000101"));
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    const QString file = pdf(QStringLiteral("Pedido_00000101.pdf"));
    const auto info = test::pdfInfo(file);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")));
    const QString text = pdfText(file);
    for (const QString& expected : {QStringLiteral("Comercializadora Los Llanos, C.A."), QStringLiteral("Panadería Núñez, C.A."),
                                    QStringLiteral("J-31234567-8"), QStringLiteral("28/03/2024"), QStringLiteral("María Rodríguez"),
                                    QStringLiteral("Pedido tomado en la visita"), QStringLiteral("Página 1 de 1")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    const QStringList rows[] = {
        {QStringLiteral("00000101")},
        {QStringLiteral("P001"), QStringLiteral("Harina de trigo"), QStringLiteral("10"), QStringLiteral("2.50"), QStringLiteral("25.00")},
        {QStringLiteral("P002"), QStringLiteral("Azúcar refinada"), QStringLiteral("5"), QStringLiteral("3.20"), QStringLiteral("16.00")},
        {QStringLiteral("P003"), QStringLiteral("Levadura instantánea"), QStringLiteral("2"), QStringLiteral("4.75"), QStringLiteral("9.50")},
        {QStringLiteral("Renglones:"), QStringLiteral("3")},
        {QStringLiteral("Subtotal"), QStringLiteral("50.50")},
        {QStringLiteral("Impuesto"), QStringLiteral("6.56")},
        {QStringLiteral("Total"), QStringLiteral("57.06")},
    };
    for (const QStringList& row : rows)
        EXPECT_TRUE(text.contains(words(row))) << row.join(u' ').toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("00000102")));
}

TEST_F(RenderTemplateTest, CriteriaWithEmptyTextAreLeftOut)
{
    render(QStringLiteral("PedidoAppMovil"), QStringLiteral("todos"), {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD")},
           {TypedValue::text(QStringLiteral("E")), TypedValue::text({})});
    const QString text = pdfText(pdf(QStringLiteral("Pedido_todos.pdf")));
    for (const QString& number : {QStringLiteral("00000101"), QStringLiteral("00000102"), QStringLiteral("00000103")})
        EXPECT_TRUE(text.contains(number)) << number.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("00000201")));  // an invoice, not an order
}

TEST_F(RenderTemplateTest, LongOrderRepeatsItsHeaderAndPrintsTotalsOnTheLastPage)
{
    std::string lines = "SET NOCOUNT ON\n";
    for (int line = 2; line <= 90; ++line)
        lines += "INSERT INTO SAITEMFAC (TipoFac, NumeroD, NroLinea, CodItem, Descrip1, Cantidad, Precio, TotalItem) "
                 "VALUES ('E', '00000103', " + std::to_string(line) + ", 'P004', 'Ron añejo', 1, 12, 12)\n";
    database.execute(lines);
    renderOrder(QStringLiteral("00000103"));
    const QStringList pages = test::pdfPages(pdf(QStringLiteral("Pedido_00000103.pdf")));
    ASSERT_GE(pages.size(), 2);
    for (int page = 0; page < pages.size(); ++page) {
        const bool last = page == pages.size() - 1;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages.size()))) << page;
        EXPECT_TRUE(pages[page].contains(words({QStringLiteral("Código"), QStringLiteral("Descripción")}))) << page;
        EXPECT_EQ(pages[page].contains(words({QStringLiteral("Total"), QStringLiteral("15.12")})), last) << page;
        EXPECT_EQ(pages[page].contains(words({QStringLiteral("Renglones:"), QStringLiteral("90")})), last) << page;
    }
}

TEST_F(RenderTemplateTest, PriceListTagPicksThePriceColumn)
{
    const struct {
        int tag;
        const char* harina;  // P001's price in that column
        const char* ron;
    } cases[] = {{1, "2.50", "12.00"}, {2, "2.40", "11.50"}, {3, "2.30", "11.00"}, {12, "2.50", "12.00"}};
    for (const auto& c : cases) {
        log.clear();
        const QString number = QStringLiteral("01_%1").arg(c.tag);
        render(QStringLiteral("ListaDePrecios_vendedores"), number, {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD")},
               {TypedValue::text(QStringLiteral("LP")), TypedValue::text(number)});
        EXPECT_EQ(log, QStringList{QStringLiteral("Datos LP, Precios: LP     ") + number});
        const QString text = pdfText(pdf(QStringLiteral("Lista_Precios_") + number + QStringLiteral(".pdf")));
        EXPECT_TRUE(text.contains(words({QStringLiteral("Vendedor:"), QStringLiteral("01"), QStringLiteral("María Rodríguez")})));
        EXPECT_TRUE(text.contains(words({QStringLiteral("Harinas y cereales"), QStringLiteral("P001"), QStringLiteral("Harina de trigo"),
                                         QStringLiteral("Paquete 1 kg"), QStringLiteral("UND"), QString::fromLatin1(c.harina)})))
            << c.tag << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(words({QStringLiteral("P004"), QStringLiteral("Ron añejo"), QStringLiteral("Caja 12 botellas 0,75 l"),
                                         QStringLiteral("CAJ"), QString::fromLatin1(c.ron)})))
            << c.tag;
        EXPECT_TRUE(text.contains(words({QStringLiteral("Productos en la lista:"), QStringLiteral("4")})));
        EXPECT_FALSE(text.contains(QStringLiteral("Harina de maíz")));  // inactive
        EXPECT_FALSE(text.contains(QStringLiteral("Luis Gómez")));
    }
}

TEST_F(RenderTemplateTest, FailuresAreLoggedAndLeaveNoFile)
{
    const QStringList order = {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD")};
    const TypedValues first = {TypedValue::text(QStringLiteral("E")), TypedValue::text(QStringLiteral("00000101"))};
    const struct {
        const char* what;
        std::function<void()> arrange;
        QString name;
        QString number;
        QStringList fields;
        TypedValues values;
        QString message;  // after "Error en crear archivo PDF "
        QString destination = QStringLiteral("PDF");
        const char* serverSubject = nullptr;  // for the database's text: what any engine's names
    } cases[] = {
        {"missing template", {}, QStringLiteral("NoExiste"), QStringLiteral("00000101"), order, first,
         QStringLiteral("No existe la plantilla NoExiste")},
        {"broken JSON", [] { saveTemplate(QStringLiteral("Roto"), R"({"dataView": 3, "report": {}})"); }, QStringLiteral("Roto"),
         QStringLiteral("00000101"), order, first, QStringLiteral("Plantilla Roto: dataView: se esperaba un objeto")},
        {"criterion field that is no name", {}, QStringLiteral("PedidoAppMovil"), QStringLiteral("00000101"),
         {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD=NumeroD OR 1")}, first,
         QStringLiteral("Campo de búsqueda no válido: NumeroD=NumeroD OR 1")},
        {"criterion field the view lacks", {}, QStringLiteral("PedidoAppMovil"), QStringLiteral("00000101"),
         {QStringLiteral("TipoFAc"), QStringLiteral("NoSuchColumn")}, first, QStringLiteral("Invalid column name 'NoSuchColumn'."),
         QStringLiteral("PDF"), "NoSuchColumn"},
        {"price list without a number", {}, QStringLiteral("ListaDePrecios_vendedores"), QStringLiteral("01_x"), order,
         {TypedValue::text(QStringLiteral("LP")), TypedValue::text(QStringLiteral("01_x"))},
         QStringLiteral("'x' no es un número entero válido")},
        {"number that names a folder", {}, QStringLiteral("PedidoAppMovil"), QStringLiteral("../00000101"), order, first,
         QStringLiteral("Número de documento no válido para un nombre de archivo: ../00000101")},
        // The service registers no printers: it only writes PDF files.
        {"printer in a program without printers", {}, QStringLiteral("PedidoAppMovil"), QStringLiteral("00000101"), order,
         first, QStringLiteral("Este programa no imprime en impresoras"), QStringLiteral("ImpresoraQueNoExiste")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        if (c.arrange)
            c.arrange();
        // An older file of the same name must not pass for this document.
        const QString stale = pdf((c.values[0].textValue() == u"LP" ? QStringLiteral("Lista_Precios_") : QStringLiteral("Pedido_"))
                                  + c.number + QStringLiteral(".pdf"));
        const bool plainName = !c.number.contains(u'/');
        if (plainName) {
            QFile file(stale);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF- older document");
        }
        render(c.name, c.number, c.fields, c.values, c.destination);
        ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
        const QString prefix = QStringLiteral("Error en crear archivo PDF ");
        if (c.serverSubject) {
            EXPECT_TRUE(log[0].startsWith(prefix)) << log[0].toStdString();
            EXPECT_TRUE(test::isServerErrorText(log[0].mid(prefix.size()), c.message, QString::fromUtf8(c.serverSubject)));
        } else {
            EXPECT_EQ(log[0].toStdString(), (prefix + c.message).toStdString());
        }
        EXPECT_EQ(QFile::exists(stale), plainName && c.destination != u"PDF");
        EXPECT_EQ(QDir(pdfFolder.path()).entryList(QDir::Files).size(), qsizetype(plainName && c.destination != u"PDF"));
        QFile::remove(stale);
    }
}

TEST_F(RenderTemplateTest, UnwritableFolderIsLoggedNotThrown)
{
    render(QStringLiteral("PedidoAppMovil"), QStringLiteral("00000101"), {QStringLiteral("NumeroD")},
           {TypedValue::text(QStringLiteral("00000101"))}, QStringLiteral("PDF"), pdfFolder.filePath(QStringLiteral("falta")));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Error en crear archivo PDF "))) << log[0].toStdString();
    EXPECT_FALSE(QFile::exists(pdfFolder.filePath(QStringLiteral("falta/Pedido_00000101.pdf"))));
}

}  // namespace
}  // namespace tresvia
