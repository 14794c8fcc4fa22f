#include "deskprogram.h"

#include "aging/ui/sqRptAnaVenCli.h"
#include "context/contextglobals.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "deskwindow.h"
#include "lookups/sqInfMul.h"
#include "masterfiles/masterfileform.h"
#include "servicesettingsfile.h"
#include "signindialog.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "ui/desktoppresenters.h"
#include "ui/messageboxpresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// What a person does in the modal window that `open` shows, as soon as it shows; the window's
// title, or nothing when none showed.
template <typename Window>
QString inModal(const std::function<void()>& open, const std::function<void(Window&)>& act)
{
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        poll.stop();
        title = window->windowTitle();
        act(*window);
    });
    poll.start(20);
    open();
    poll.stop();
    return title;
}

void type(QWidget* control, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &press);
    }
}

// The settings file the service would read, pointing at the test's database, and a fresh
// program folder for the context.
class DeskTest : public ::testing::Test {
protected:
    DeskTest() = default;
    explicit DeskTest(test::TestDatabase::StandinOnly standinOnly) : db(standinOnly) {}

    void SetUp() override
    {
        TRESVIA_SKIP_UNLESS_MADE(db);
        ASSERT_TRUE(folder_.isValid());
        setProgramFolder(folder_.filePath(QStringLiteral("datos")));
        iniPath_ = folder_.filePath(QStringLiteral("CONTROL.INI"));
        test::writeServiceSettings(iniPath_, db);
        installDesktopPresenters();
        messages_ = std::make_unique<test::ScopedRecordingPresenter>();
        start_.commandLine.iniPath = iniPath_;
        start_.askSecret = [this](const QString&) { return typedSecret_; };
        start_.warn = [this](const QString& line) { warnings_.append(line); };
    }
    void TearDown() override
    {
        window_.reset();
        messages_.reset();
        removeDesktopPresenters();
        fmDataM().SrvConnection.close();
        contextGlobals().currentUserCode.clear();
        setDefaultUserCode({});
    }

    std::vector<test::ShownMessage> shown() const { return messages_->shown(); }

    test::TestDatabase db;
    QTemporaryDir folder_;
    QString iniPath_;
    DeskStart start_;
    std::optional<QString> typedSecret_;
    QStringList warnings_;
    std::unique_ptr<test::ScopedRecordingPresenter> messages_;
    std::unique_ptr<DeskWindow> window_;
};

class DeskOnStandinTest : public DeskTest {
protected:
    DeskOnStandinTest() : DeskTest(test::TestDatabase::StandinOnly{"it stops the server"}) {}
};

}  // namespace

TEST_F(DeskTest, SignsInOpensTheAgingFormPreviewsAndPicksAClientWithF1)
{
    // The first attempt fails and says why; the second signs in.
    QStringList notices;
    bool failed = true;
    inModal<SignInDialog>([&] { window_ = startDesk(start_, failed); },
                          [&](SignInDialog& dialog) {
                              QApplication::setActiveWindow(&dialog);
                              dialog.userCodeEdit()->setText(QStringLiteral("admin"));
                              dialog.passwordEdit()->setText(QStringLiteral("VENTA1"));
                              QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
                              notices << dialog.noticeLabel()->text();
                              EXPECT_TRUE(dialog.isVisible());
                              EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
                              EXPECT_EQ(QApplication::focusWidget(), dialog.passwordEdit());
                              type(dialog.passwordEdit(), QStringLiteral("admin1"));
                              QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
                          });
    EXPECT_EQ(notices, QStringList{QStringLiteral("Usuario o clave incorrectos")});
    ASSERT_TRUE(window_);
    EXPECT_FALSE(failed);
    EXPECT_EQ(contextGlobals().currentUserCode, QStringLiteral("ADMIN"));
    EXPECT_EQ(userProfile().level, 1);
    EXPECT_TRUE(contextGlobals().systemFolder.startsWith(folder_.filePath(QStringLiteral("datos"))));
    EXPECT_EQ(contextGlobals().workingDate.date(), QDate::currentDate());

    // Enter on the first entry of the list opens the aging form beside the window.
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_->entryList(), Qt::Key_Return);
    TfmRptAnaVenClie* form = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<TfmRptAnaVenClie*>(widget); candidate && candidate->isVisible())
            form = candidate;
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    // The preview of salesperson 01's clients, through the desktop's preview window.
    form->edVendedor->setText(QStringLiteral("01"));
    int pages = 0;
    EXPECT_EQ(inModal<QPrintPreviewDialog>([&] { form->BtnPreview->click(); },
                                           [&](QPrintPreviewDialog& preview) {
                                               QCoreApplication::processEvents();
                                               pages = preview.findChild<QPrintPreviewWidget*>()->pageCount();
                                               preview.reject();
                                           }),
              QStringLiteral("ppRptAnaVenCli"));
    EXPECT_GE(pages, 1);

    // Back in "Desde", F1 opens the client lookup; the second client lands in the field, checked.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ASSERT_EQ(QApplication::focusWidget(), form->edDesde);
    EXPECT_EQ(inModal<TfmMasterInfo>([&] { QTest::keyClick(form->edDesde, Qt::Key_F1); },
                                     [](TfmMasterInfo& lookup) {
                                         lookup.DBGrid->setFocus();
                                         QTest::keyClick(lookup.DBGrid, Qt::Key_Down);
                                         QTest::keyClick(lookup.DBGrid, Qt::Key_Return);
                                     }),
              QStringLiteral("INFORMACION DE CLIENTES"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->edDesde->text(), QStringLiteral("C002"));
    EXPECT_EQ(form->lbDesde->text(), QStringLiteral(" Ferretería El Águila"));
    // Signed in, the lookups find their user: no message of a missing one.
    for (const test::ShownMessage& message : shown())
        ADD_FAILURE() << message.text.toStdString();
    form->close();
}

TEST_F(DeskTest, StartFailuresSayWhyAndEnd)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;  // the start of the message shown
    };
    const QString missing = folder_.filePath(QStringLiteral("falta/CONTROL.INI"));
    std::vector<Case> cases = {
        {"missing settings", [&] { start_.commandLine.iniPath = missing; },
         QStringLiteral("No existe el archivo de configuración ") + missing},
        {"wrong password given with --user",
         [&] {
             start_.commandLine.userCode = QStringLiteral("ADMIN");
             typedSecret_ = QStringLiteral("ADMIN2");
         },
         QStringLiteral("No se pudo iniciar la sesión de ADMIN: Usuario o clave incorrectos")},
        {"password on the command line",
         [&] {
             start_.commandLine = DeskCommandLine();
             start_.commandLine.connection = db.adoConnectionString();
         },
         QStringLiteral("La clave de la base de datos no va en la línea de órdenes")},
    };
    // Last: the server stays stopped. A real server cannot be stopped by a test.
    if (!test::onRealSqlServer())
        cases.push_back({"no database", [&] { db.stopServer(); }, QStringLiteral("No se pudo conectar")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = shown().size();
        c.arrange();
        bool failed = false;
        EXPECT_EQ(startDesk(start_, failed), nullptr);
        EXPECT_TRUE(failed);
        ASSERT_EQ(shown().size(), before + 1);
        EXPECT_TRUE(shown().back().text.startsWith(c.message)) << shown().back().text.toStdString();
        EXPECT_TRUE(contextGlobals().currentUserCode.isEmpty());
        start_.commandLine = DeskCommandLine();
        start_.commandLine.iniPath = iniPath_;
        typedSecret_.reset();
    }
}

TEST_F(DeskOnStandinTest, ALostDatabaseIsReportedBeforeAFormOpens)
{
    start_.commandLine.userCode = QStringLiteral("CAJERO");
    typedSecret_ = QStringLiteral("caja3");
    bool failed = true;
    window_ = startDesk(start_, failed);
    ASSERT_TRUE(window_);
    EXPECT_EQ(contextGlobals().currentUserCode, QStringLiteral("CAJERO"));
    window_->show();

    db.stopServer();
    EXPECT_EQ(inModal<QDialog>([&] { window_->openEntry(window_->entry(QStringLiteral("consulta-clientes"))); },
                               [](QDialog& lookup) { lookup.reject(); }),
              QString());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown().back().flags & 0xF0, 0x10);
    EXPECT_TRUE(shown().back().text.startsWith(QStringLiteral("No se pudo conectar con el servidor 127.0.0.1,")))
        << shown().back().text.toStdString();
    EXPECT_TRUE(window_->isVisible());
}

// Signing in prepares the parameter memory, so the master files open without saying that the
// parameters were not loaded, and may delete as the stored parameters allow.
TEST_F(DeskTest, SignedInTheMasterFilesFindTheirParametersPrepared)
{
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) "
               "VALUES ('_N_03', 901, 25, 0, 1, 0)");
    start_.commandLine.userCode = QStringLiteral("CAJERO");
    typedSecret_ = QStringLiteral("caja3");
    bool failed = true;
    window_ = startDesk(start_, failed);
    ASSERT_TRUE(window_);
    window_->show();

    const std::pair<const char*, bool> files[] = {{"clientes", true},  {"vendedores", true}, {"proveedores", false},
                                                  {"servicios", true}, {"convenios", true}, {"productos", true}};
    for (const auto& [name, deletes] : files) {
        SCOPED_TRACE(name);
        bool deleteAllowed = !deletes;
        EXPECT_FALSE(inModal<TfmArchiv>([&] { window_->openEntry(window_->entry(QString::fromLatin1(name))); },
                                        [&](TfmArchiv& form) {
                                            deleteAllowed = form.DeleteAllowed;
                                            form.reject();
                                        })
                         .isEmpty());
        EXPECT_EQ(deleteAllowed, deletes);
    }
    for (const test::ShownMessage& message : shown())
        ADD_FAILURE() << message.text.toStdString();
}

// The program itself, as a script runs it: offscreen, the password as a systemd credential.
TEST_F(DeskTest, TheProgramRunsScriptedAndSaysWhyItCannotStart)
{
    QTemporaryDir credentials;
    ASSERT_TRUE(credentials.isValid());
    QFile password(QDir(credentials.path()).filePath(QStringLiteral("CLAVE_USUARIO")));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("VENTA1\n");
    password.close();
    const QString pictures = folder_.filePath(QStringLiteral("imagenes"));
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
        const char* error;  // in standard error
    };
    const Case cases[] = {
        {"pictures of every form", {"--ini", iniPath_, "--user", "vend01", "--screenshot", pictures}, 0, ""},
        {"missing settings", {"--ini", folder_.filePath("no.ini")}, 1, "No existe el archivo de configuración"},
        {"wrong password", {"--ini", iniPath_, "--user", "VEND02"}, 1, "Usuario o clave incorrectos"},
        {"unknown option", {"--base", "x"}, 2, "Opción desconocida: --base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("CREDENTIALS_DIRECTORY"), credentials.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder_.filePath(QStringLiteral("xdg")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("xdg")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TRESVIA_DESK_EXECUTABLE), c.arguments);
        program.closeWriteChannel();
        ASSERT_TRUE(program.waitForFinished(120000));
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
    // The sign-in, the main window, the aging form with its preview and each lookup.
    const QStringList written = QDir(pictures).entryList({QStringLiteral("*.png")});
    for (const char* name : {"desk-inicio-sesion.png", "desk-principal.png", "desk-analisis-vencimientos.png",
                             "desk-analisis-vencimientos-preliminar.png", "desk-consulta-clientes.png"})
        EXPECT_TRUE(written.contains(QLatin1String(name))) << name << ": " << written.join(u' ').toStdString();
}

// Each menu opens with a letter no other menu has, so Alt and that letter reach it at once.
TEST_F(DeskTest, EveryMenuHasAnAltLetterOfItsOwn)
{
    start_.commandLine.userCode = QStringLiteral("CAJERO");
    typedSecret_ = QStringLiteral("caja3");
    bool failed = true;
    window_ = startDesk(start_, failed);
    ASSERT_TRUE(window_);
    QStringList captions;
    for (const QAction* menu : window_->menuBar()->actions())
        captions << menu->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Reportes"), QStringLiteral("&Archivos"), QStringLiteral("&Consultas"),
                                     QStringLiteral("S&ervicio"), QStringLiteral("&Sesión")}));
}

// Qt's own words too: a question's buttons and a text box's menu, as the office worker sees them.
TEST_F(DeskTest, QtsOwnButtonsAndMenusSpeakSpanish)
{
    start_.commandLine.userCode = QStringLiteral("CAJERO");
    typedSecret_ = QStringLiteral("caja3");
    bool failed = true;
    window_ = startDesk(start_, failed);
    ASSERT_TRUE(window_);
    EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join(u'\n').toStdString();

    QStringList buttons;
    MessageBoxPresenter boxes;
    inModal<QMessageBox>([&] { boxes.present(QStringLiteral("¿Enviarla de nuevo?"), QStringLiteral("ATENCION"),
                                             MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion); },
                         [&](QMessageBox& box) {
                             for (const QAbstractButton* button : box.buttons())
                                 buttons << button->text();
                             box.button(QMessageBox::No)->click();
                         });
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí")}));

    QLineEdit box;
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().section(u'\t', 0, 0);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("&Deshacer"), QStringLiteral("&Rehacer"), QStringLiteral("Cor&tar"),
                                    QStringLiteral("&Copiar"), QStringLiteral("&Pegar"), QStringLiteral("Borrar"),
                                    QStringLiteral("Seleccionar todo")}));
}

// Where no window system answers (a server, a terminal over ssh), the usage is printed all the
// same instead of the program ending for want of a display.
TEST(DeskProgramHelp, NeedsNoDisplay)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TRESVIA_DESK_EXECUTABLE), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().startsWith("uso: tresvia-desk"));
    }
}
