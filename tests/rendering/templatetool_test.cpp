/*
 * Tests the template command-line tool. Most tests call runTemplateTool in the same process, and
 * one launches the built executable. SetUp writes a CONTROL.INI holding the test database's
 * settings, and run passes that file with --ini ahead of each command, capturing standard output
 * and error into the out and err strings. The put, get, list and render commands all work on that
 * one database, so later commands in a test see what earlier ones stored. The read and write
 * helpers move raw bytes in a temporary directory, which lets the tests compare stored templates
 * byte for byte.
 */
#include "templatetool.h"

#include "data/datamoduletest.h"
#include "pdfreader.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tresvia {
namespace {

class TemplateToolTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The INI below is built from the database member, so the base fixture's setup runs before
        // it.
        DataModuleTest::SetUp();
        ini = dir.filePath(QStringLiteral("CONTROL.INI"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The lines go through toAnsiLines instead of being written as UTF-8. The section name
        // holds a non-ASCII letter, so its bytes depend on that conversion.
        file.write(toAnsiLines({QStringLiteral("[Configuración]"),
                                QStringLiteral("SERVER=") + database.server(),
                                QStringLiteral("USER=") + database.user(),
                                QStringLiteral("PASS=") + database.password(),
                                QStringLiteral("DB=") + database.databaseName()}));
    }
    // Returns the tool's exit status. Because the INI path is read from the ini member on every
    // call, changing ini before a call points the tool at a different file, as the failure test
    // does at its end.
    int run(const QStringList& command)
    {
        // Both strings are emptied first, so each call's output stands alone and checks never see
        // text from an earlier command.
        out.clear();
        err.clear();
        // The streams write into the QString members and are destroyed when run returns, which
        // flushes any buffered text before the caller reads out or err.
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        return runTemplateTool(QStringList{QStringLiteral("--ini"), ini} + command, outStream, errStream);
    }
    // Gives a path inside this test's temporary directory.
    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE inside this helper only returns from the helper; the failure is still recorded
    // against the test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as an empty byte array, so a missing file compares equal
    // to an empty one.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // googletest builds a new fixture for each test, so every test gets a fresh directory, which
    // is removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString ini;
    QString out;
    QString err;
};

TEST_F(TemplateToolTest, PutGetAndListRoundTrip)
{
    const QString sample = QStringLiteral(TRESVIA_SAMPLE_TEMPLATES "/PedidoAppMovil.json");
    ASSERT_EQ(run({QStringLiteral("put"), QStringLiteral("Pedido copia"), sample}), 0) << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("get"), QStringLiteral("Pedido copia"), path(QStringLiteral("copia.json"))}), 0) << err.toStdString();
    // The comparison is byte for byte: get must write back exactly what put stored, not a
    // reformatted copy.
    EXPECT_EQ(read(path(QStringLiteral("copia.json"))), read(sample));

    // A second put replaces the document instead of adding a row.
    write(path(QStringLiteral("cambiada.json")), read(QStringLiteral(TRESVIA_SAMPLE_TEMPLATES "/ListaDePrecios_vendedores.json")));
    // The same name is used again, this time with different content.
    ASSERT_EQ(run({QStringLiteral("put"), QStringLiteral("Pedido copia"), path(QStringLiteral("cambiada.json"))}), 0);
    ASSERT_EQ(run({QStringLiteral("get"), QStringLiteral("Pedido copia"), path(QStringLiteral("otra.json"))}), 0);
    EXPECT_EQ(read(path(QStringLiteral("otra.json"))), read(path(QStringLiteral("cambiada.json"))));

    ASSERT_EQ(run({QStringLiteral("list")}), 0);
    // Only one "Pedido copia" line appears, which confirms the second put replaced the first. The
    // other two names were not put by this test, so they are already in the database. The names
    // come out in code order: the space in "Pedido copia" sorts before the "A" of
    // "PedidoAppMovil".
    EXPECT_EQ(out, QStringLiteral("ListaDePrecios_vendedores\nPedido copia\nPedidoAppMovil\n"));
}

TEST_F(TemplateToolTest, RenderWritesThePdfNamedOnTheCommandLine)
{
    const QString output = path(QStringLiteral("pedido.pdf"));
    // Arguments after the output path are name=value search criteria for the template's data.
    ASSERT_EQ(run({QStringLiteral("render"), QStringLiteral("PedidoAppMovil"), output, QStringLiteral("TipoFAc=E"),
                   QStringLiteral("NumeroD=00000102")}),
              0)
        << err.toStdString();
    // Pages are joined with form feeds, so one contains() call searches the whole document.
    const QString text = test::pdfPages(output).join(u'\f');
    EXPECT_TRUE(text.contains(QStringLiteral("Distribuidora Mañana, S.R.L.")));
    // When run in-process the amount prints with a decimal point; the separately launched program
    // in the next test prints a comma.
    EXPECT_TRUE(text.contains(QStringLiteral("295.80")));
}

// The program itself, as the IT staff run it from a shell whose locale is C: the amounts
// print as the ERP writes them in Spanish (Venezuela).
TEST_F(TemplateToolTest, TheProgramPrintsInTheErpsLocaleWhateverTheShellSays)
{
    const QString output = path(QStringLiteral("pedido.pdf"));
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and the LC_* variables take precedence over LANG, so they are removed to leave LANG=C
    // deciding the shell's locale.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // HOME points at the temporary directory, so nothing from the real home directory reaches the
    // run.
    environment.insert(QStringLiteral("HOME"), dir.path());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(TRESVIA_TEMPLATE_EXECUTABLE),
               {QStringLiteral("--ini"), ini, QStringLiteral("render"), QStringLiteral("PedidoAppMovil"), output,
                QStringLiteral("TipoFAc=E"), QStringLiteral("NumeroD=00000102")});
    // A run that exceeds 60 seconds fails here instead of hanging the suite.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString text = test::pdfPages(output).join(u'\f');
    // The comma in "295,80" is what distinguishes the ERP's locale from the C locale the shell
    // asked for.
    EXPECT_TRUE(text.contains(QStringLiteral("295,80"))) << text.toStdString();
}

TEST_F(TemplateToolTest, FailuresExitNonZeroWithAClearMessage)
{
    // The detail height is the string "x", so reading the template fails. The expected message
    // starts with the file path and then the dotted key path.
    write(path(QStringLiteral("roto.json")), R"({"dataView": {"pipeline": "P", "sql": "SELECT 1"}, "report": {"detail": {"height": "x"}}})");
    // The failing get below names this file as its output, and the content is checked afterwards
    // to show it was not overwritten.
    write(path(QStringLiteral("existente.json")), "no me borres");
    // Status 1 marks a command that failed while running and 2 a usage error. The message only has
    // to appear somewhere in err.
    const struct {
        QStringList command;
        int status;
        QString message;
    } cases[] = {
        {{QStringLiteral("put"), QStringLiteral("Roto"), path(QStringLiteral("roto.json"))}, 1,
         path(QStringLiteral("roto.json")) + QStringLiteral(": report.detail.height: se esperaba un número")},
        {{QStringLiteral("put"), QStringLiteral("Nada"), path(QStringLiteral("nada.json"))}, 1, QStringLiteral("No se puede leer")},
        {{QStringLiteral("get"), QStringLiteral("NoExiste"), path(QStringLiteral("existente.json"))}, 1,
         QStringLiteral("No existe la plantilla NoExiste")},
        {{QStringLiteral("render"), QStringLiteral("NoExiste"), path(QStringLiteral("x.pdf"))}, 1, QStringLiteral("No existe la plantilla NoExiste")},
        {{QStringLiteral("render"), QStringLiteral("PedidoAppMovil"), path(QStringLiteral("x.pdf")), QStringLiteral("NumeroD")}, 1,
         QStringLiteral("Criterio no válido")},
        {{QStringLiteral("render"), QStringLiteral("PedidoAppMovil"), path(QStringLiteral("x.pdf")), QStringLiteral("No Campo=1")}, 1,
         QStringLiteral("Campo de búsqueda no válido: No Campo")},
        {{QStringLiteral("borrar"), QStringLiteral("PedidoAppMovil")}, 2, QStringLiteral("uso: tresvia-template")},
        {{QStringLiteral("put"), QStringLiteral("SoloNombre")}, 2, QStringLiteral("uso: tresvia-template")},
    };
    // SCOPED_TRACE labels any failure with the command that caused it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        EXPECT_EQ(run(c.command), c.status);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    }
    EXPECT_EQ(read(path(QStringLiteral("existente.json"))), QByteArray("no me borres"));
    // None of the failed renders left an x.pdf behind, including the ones rejected only for bad
    // criteria.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.pdf"))));
    ASSERT_EQ(run({QStringLiteral("list")}), 0);
    // The template that failed validation was not stored under its name.
    EXPECT_FALSE(out.contains(QStringLiteral("Roto")));

    // This file does not exist; run reads ini on each call, so the next list fails with status 1
    // before touching the database.
    ini = path(QStringLiteral("NOESTA.INI"));
    EXPECT_EQ(run({QStringLiteral("list")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("No existe el archivo de configuración")));
}

}  // namespace
}  // namespace tresvia
