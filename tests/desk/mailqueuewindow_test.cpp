// The mail window against the SQL Server stand-in, offscreen: paging through the queue both ways,
// its filters and search, "Reintentar" with and without authorization, and the documents it hands
// to the desktop's opener.
#include "mailqueuewindow.h"

#include "context/authorization.h"
#include "context/userprofile.h"
#include "platform/error.h"
#include "queue/failurereasons.h"
#include "queue/uncertaindelivery.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"
#include "ui/dateedit.h"
#include "ui/messageboxpresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

constexpr int kRows = 100;

struct QueuedRow {
    int identifier;
    QDateTime queuedAt;
    QString type;
    QString number;
    QString status;
};

// Row i (1 to 100) of the queue: types and statuses in turn, an hour apart from 2026-12-01.
QueuedRow queuedRow(int i)
{
    static const char* const types[] = {"E", "LP", "AV", "XX"};
    const QString type = QString::fromLatin1(types[i % 4]);
    const QString number = type == u"E"    ? QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))
                           : type == u"LP" ? QStringLiteral("01_%1").arg(i)
                           : type == u"AV" ? QStringLiteral("0%1").arg(i % 3 + 1)
                                           : QStringLiteral("X%1").arg(i);
    return {i, QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * i), type, number,
            QString(QChar(u"ABC"[i % 3]))};
}

std::string queueScript()
{
    std::string script =
        "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
        "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
        "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))\n";
    for (int i = 1; i <= kRows; ++i) {
        const QueuedRow row = queuedRow(i);
        script += QStringLiteral("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('%1','%2','%3','%4')\n")
                      .arg(row.queuedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), row.type, row.number, row.status)
                      .toStdString();
    }
    return script;
}

QList<int> identifiers(const QList<QueueRow>& rows)
{
    QList<int> numbers;
    for (const QueueRow& row : rows)
        numbers << row.identifier;
    return numbers;
}

// The rows of every page from the one shown on, paging with the key a person presses.
QList<int> pagedForward(MailQueueWindow& window)
{
    QList<int> all = identifiers(window.pageRows());
    while (window.nextButton->isEnabled()) {
        QTest::keyClick(window.grid, Qt::Key_PageDown);
        all << identifiers(window.pageRows());
    }
    return all;
}

// Newest first, those that pass.
QList<int> expected(const std::function<bool(const QueuedRow&)>& passes)
{
    QList<int> numbers;
    for (int i = kRows; i >= 1; --i)
        if (passes(queuedRow(i)))
            numbers << i;
    return numbers;
}

class ScriptedAsker : public AuthorizationAsker {
public:
    AuthorizationAnswer answer;
    int asked = 0;
    AuthorizationAnswer ask(int) override
    {
        ++asked;
        return answer;
    }
};

class MailQueueWindowTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        test::ConnectedDatabaseTest::SetUp();
        db.execute(queueScript());
        ASSERT_TRUE(base_.isValid());
        service_.pdfFolder = QDir(base_.path()).filePath(QStringLiteral("PDF"));
        ASSERT_TRUE(QDir().mkpath(service_.pdfFolder));
        userProfile() = UserProfile();
        contextGlobals().currentUserCode = QStringLiteral("CAJERO");  // level 3
        previousAsker_ = setAuthorizationAsker(asker_);
    }
    void TearDown() override
    {
        setAuthorizationAsker(previousAsker_);
        contextGlobals().currentUserCode.clear();
        test::ConnectedDatabaseTest::TearDown();
    }

    std::unique_ptr<MailQueueWindow> openWindow()
    {
        auto window = std::make_unique<MailQueueWindow>(service_, [this](const QString& path) {
            opened_ << path;
            return true;
        });
        window->show();
        // Its keys (Alt letters, F5) reach the active window only.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // Every column of every row.
    std::string table()
    {
        return db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL") + ":" +
               db.scalar("SELECT SUM(CORRELATIVO*ASCII(ISNULL(ESTATUS,'-'))) FROM DOCUMENTOSEMAIL") + ":" +
               db.scalar("SELECT SUM(CORRELATIVO*(LEN(TIPODOC)+LEN(NUMEROD)+DATEPART(hour,FECHA))) FROM DOCUMENTOSEMAIL");
    }

    void select(MailQueueWindow& window, int identifier)
    {
        window.searchBox->clear();
        const QList<int> rows = identifiers(window.pageRows());
        const qsizetype at = rows.indexOf(identifier);
        ASSERT_GE(at, 0) << identifier << " is not on the page";
        // Chosen afresh, as a person moving to it does.
        window.grid->setCurrentIndex(window.grid->model()->index(at == 0 ? 1 : 0, 0));
        window.grid->setCurrentIndex(window.grid->model()->index(int(at), 0));
    }

    QTemporaryDir base_;
    ServiceView service_;
    QStringList opened_;
    test::ScopedRecordingPresenter messages_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();

private:
    std::shared_ptr<AuthorizationAsker> previousAsker_;
};

}  // namespace

TEST_F(MailQueueWindowTest, PagesThroughEveryRowBothWaysNewestFirst)
{
    const auto window = openWindow();
    QList<QList<int>> pages{identifiers(window->pageRows())};
    EXPECT_FALSE(window->previousButton->isEnabled());
    while (window->nextButton->isEnabled()) {
        QTest::keyClick(window->grid, Qt::Key_PageDown);
        pages << identifiers(window->pageRows());
    }
    QList<int> all;
    for (const QList<int>& page : pages)
        all << page;
    EXPECT_EQ(all, expected([](const QueuedRow&) { return true; }));
    EXPECT_EQ(pages.size(), (kRows + MailQueueWindow::PageSize - 1) / MailQueueWindow::PageSize);

    // Past the last page nothing moves.
    QTest::keyClick(window->grid, Qt::Key_PageDown);
    EXPECT_EQ(identifiers(window->pageRows()), pages.last());

    // Back to the first, each page as it was on the way there.
    for (qsizetype page = pages.size() - 2; page >= 0; --page) {
        ASSERT_TRUE(window->previousButton->isEnabled());
        QTest::keyClick(window->grid, Qt::Key_PageUp);
        EXPECT_EQ(identifiers(window->pageRows()), pages[page]) << "page " << page;
    }
    EXPECT_FALSE(window->previousButton->isEnabled());
    EXPECT_EQ(window->currentRow()->identifier, kRows);
}

TEST_F(MailQueueWindowTest, FiltersAndTheSearchNarrowTheList)
{
    const auto window = openWindow();
    struct Case {
        const char* name;
        const char* status;
        const char* type;
        const char* from;
        const char* to;
        const char* search;
        std::function<bool(const QueuedRow&)> passes;
    };
    const Case cases[] = {
        {"failed", "C", "", "", "", "", [](const QueuedRow& r) { return r.status == u"C"; }},
        {"failed orders", "C", "E", "", "", "", [](const QueuedRow& r) { return r.status == u"C" && r.type == u"E"; }},
        {"price lists", "", "LP", "", "", "", [](const QueuedRow& r) { return r.type == u"LP"; }},
        {"another type", "", "XX", "", "", "", [](const QueuedRow& r) { return r.type == u"XX"; }},
        // Both days whole: 2 December from its first hour, 3 December to its last.
        {"two days", "", "", "02/12/2026", "03/12/2026", "",
         [](const QueuedRow& r) { return r.queuedAt.date() >= QDate(2026, 12, 2) && r.queuedAt.date() <= QDate(2026, 12, 3); }},
        {"from a day on", "B", "", "04/12/2026", "", "",
         [](const QueuedRow& r) { return r.status == u"B" && r.queuedAt.date() >= QDate(2026, 12, 4); }},
        {"numbers beginning", "", "", "", "", "0000005", [](const QueuedRow& r) { return r.number.startsWith(u"0000005"); }},
        {"numbers holding", "", "LP", "", "", "*7", [](const QueuedRow& r) { return r.type == u"LP" && r.number.contains(u"7"); }},
        // "?" and "_" stand for one character, as in the lookups.
        {"one character", "", "", "", "", "01?9*", [](const QueuedRow& r) { return r.number.startsWith(u"01_9"); }},
        {"a quote", "", "", "", "", "X'1", [](const QueuedRow&) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->statusFilter->setCurrentIndex(window->statusFilter->findData(QString::fromLatin1(c.status)));
        window->typeFilter->setCurrentIndex(window->typeFilter->findData(QString::fromLatin1(c.type)));
        ASSERT_GE(window->typeFilter->currentIndex(), 0) << "the type offered";
        window->fromDate->setText(QString::fromLatin1(c.from));
        window->toDate->setText(QString::fromLatin1(c.to));
        // Typed, and Enter in the box searches.
        window->searchBox->clear();
        QTest::keyClicks(window->searchBox, QString::fromLatin1(c.search));
        QTest::keyClick(window->searchBox, Qt::Key_Return);
        EXPECT_EQ(pagedForward(*window), expected(c.passes));
    }
    EXPECT_TRUE(messages_.shown().empty());

    // A day that does not exist is said so and filters nothing.
    window->statusFilter->setCurrentIndex(0);
    window->typeFilter->setCurrentIndex(0);
    window->searchBox->clear();
    window->toDate->clear();
    window->fromDate->setText(QStringLiteral("31/02/2026"));
    window->search();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.shown().back().text.startsWith(QStringLiteral("31/02/2026 no es una fecha"))) << messages_.shown().back().text.toStdString();
    EXPECT_EQ(pagedForward(*window), expected([](const QueuedRow&) { return true; }));
}

TEST_F(MailQueueWindowTest, RetryIsRefusedWithoutAuthorizationAndDoneWithIt)
{
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('_N_03', 901, 40, 1, 1, 1)");
    const auto window = openWindow();
    const int failed = 89;  // a price list that failed
    ASSERT_EQ(queuedRow(failed).status, QStringLiteral("C"));
    select(*window, failed);
    EXPECT_TRUE(window->details().contains(QStringLiteral("Lista de Precio"))) << window->details().toStdString();
    ASSERT_TRUE(window->retryButton->isEnabled());
    const std::string before = table();
    const QString pendingBefore = window->statusText();

    asker_->answer = {0, {}};  // nobody identified
    // A button's Alt letter clicks it a moment later, as a person sees it pressed.
    QTest::keyClick(window->grid, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asker_->asked == 1; }));
    EXPECT_EQ(table(), before);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown().back().text, QStringLiteral("No tiene autorización para reintentar el envío de la fila 89."));
    EXPECT_EQ(window->currentRow()->status, QStringLiteral("C"));

    asker_->answer = {1, QStringLiteral("ADMIN")};
    window->retryButton->click();
    EXPECT_EQ(asker_->asked, 2);
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=89"), "A");
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='C' WHERE CORRELATIVO=89");
    EXPECT_EQ(table(), before) << "only the row's status changed";
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='A' WHERE CORRELATIVO=89");
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.shown().back().text,
              QStringLiteral("Fila 89 (LP - Lista de precios 01_89, del 04/12/2026 17:00:00): de Fallido a Pendiente.\r"
                             "El servicio la envía de nuevo cuando le llegue su turno."));
    // The row read again, the status line with it.
    EXPECT_EQ(window->currentRow()->status, QStringLiteral("A"));
    EXPECT_EQ(window->grid->model()->index(window->grid->currentIndex().row(), 4).data().toString(), QStringLiteral("Pendiente"));
    EXPECT_FALSE(window->retryButton->isEnabled());
    EXPECT_NE(window->statusText(), pendingBefore);
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Pendientes: 34. Pendiente más antigua: fila 3 (XX X3), en cola desde 2026-12-01 03:00:00")))
        << window->statusText().toStdString();
}

// Two failed rows chosen, the message of one perhaps in its recipients' hands already: the
// real question box names it and says why, Enter answers No, and only the other goes back.
TEST_F(MailQueueWindowTest, RetryAsksBeforeSendingARowWhoseMessageMayHaveGoneAndRetriesTheOthers)
{
    db.execute(FailureReasons::createTableStatement().toStdString());
    const QString lostReply = QStringLiteral("Error al enviar pedido N: 01_89: ") + UnconfirmedDeliveryText(QStringLiteral("Connection died"));
    {
        Query query(fmDataM().SrvConnection);
        FailureReasons reasons(query);
        reasons.record(89, lostReply);
        reasons.record(86, QStringLiteral("Error al enviar pedido N: 00000086: Login denied"));
    }
    const auto window = openWindow();
    select(*window, 89);
    const int other = int(identifiers(window->pageRows()).indexOf(86));
    ASSERT_GE(other, 0);
    QTest::mouseClick(window->grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      window->grid->visualRect(window->grid->model()->index(other, 0)).center());
    EXPECT_EQ(identifiers(window->chosenRows()), QList<int>({89, 86}));
    ASSERT_TRUE(window->retryButton->isEnabled());

    // The boxes as a person meets them: Enter on the question, the answer given on the others.
    struct Box {
        QString text;
        bool defaultIsNo;
    };
    std::vector<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::No;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes.push_back({box->text(), box->defaultButton() == box->button(QMessageBox::No)});
        if (box->button(QMessageBox::No) && answer == QMessageBox::No)
            QTest::keyClick(box, Qt::Key_Return);
        else if (box->button(answer))
            box->button(answer)->click();
        else
            box->defaultButton()->click();
    });
    poll.start(20);
    const auto previous = setMessagePresenter(std::make_shared<MessageBoxPresenter>());
    window->retryButton->click();

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Puede que el mensaje de la fila 89 (LP - Lista de precios 01_89, del 04/12/2026 17:00:00) "
                                            "ya haya llegado a sus destinatarios:\n") +
                                 lostReply + QStringLiteral("\n\nCompruebe antes si llegó, o lo recibirán dos veces.\n¿Enviarla de nuevo?"));
    EXPECT_TRUE(boxes[0].defaultIsNo);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Fila 86 (AV - Análisis de vencimiento 03, del 04/12/2026 14:00:00): de Fallido a Pendiente.\n"
                                            "El servicio la envía de nuevo cuando le llegue su turno."));
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=89"), "C");
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=86"), "A");
    const QList<QueueRow> shown = window->pageRows();
    EXPECT_EQ(shown[other].status, QStringLiteral("A")) << "the grid shows it pending";

    // Yes, for that row alone.
    select(*window, 89);
    boxes.clear();
    answer = QMessageBox::Yes;
    window->retryButton->click();
    setMessagePresenter(previous);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Fila 89 (LP - Lista de precios 01_89, del 04/12/2026 17:00:00): de Fallido a Pendiente.")))
        << boxes[1].text.toStdString();
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=89"), "A");
    EXPECT_EQ(window->currentRow()->status, QStringLiteral("A"));
}

TEST_F(MailQueueWindowTest, TheServicesDocumentGoesToTheOpener)
{
    const auto window = openWindow();
    struct Case {
        int row;
        QString file;  // the service's; empty: the type has none
    };
    const Case cases[] = {{100, QStringLiteral("Pedido_00000100.pdf")},
                          {97, QStringLiteral("Lista_Precios_01_97.pdf")},
                          // The aging analysis too, which the service writes into the same folder.
                          {98, QStringLiteral("Analisis_De_Vencimiento_03.pdf")},
                          {99, QString()},
                          {95, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        opened_.clear();
        const QString path = QDir(service_.pdfFolder).filePath(c.file);
        if (!c.file.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        select(*window, c.row);
        EXPECT_EQ(window->viewButton->isEnabled(), !c.file.isEmpty());
        EXPECT_FALSE(window->generateButton->isEnabled());
        window->grid->setFocus();
        QTest::keyClick(window->grid, Qt::Key_Return);
        EXPECT_EQ(opened_, c.file.isEmpty() ? QStringList() : QStringList{path});
    }
}

TEST_F(MailQueueWindowTest, GenerateRendersTheDocumentHereWhenTheServicesFileIsNotReachable)
{
    db.execute("UPDATE DOCUMENTOSEMAIL SET NUMEROD='00000101' WHERE CORRELATIVO=100");
    const auto window = openWindow();
    select(*window, 100);
    ASSERT_FALSE(window->viewButton->isEnabled());
    ASSERT_TRUE(window->generateButton->isEnabled());
    EXPECT_TRUE(window->details().contains(QStringLiteral("No está en este equipo"))) << window->details().toStdString();
    QTest::keyClick(window->grid, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened_.isEmpty() || !messages_.shown().empty(); }, 30000));
    ASSERT_EQ(opened_.size(), 1) << (messages_.shown().empty() ? std::string() : messages_.shown().back().text.toStdString());
    EXPECT_TRUE(opened_[0].endsWith(QStringLiteral("/Pedido_00000101.pdf")));
    EXPECT_FALSE(opened_[0].startsWith(service_.pdfFolder));
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {opened_[0]});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    EXPECT_EQ(pdfinfo.exitCode(), 0) << pdfinfo.readAllStandardError().toStdString();
    EXPECT_TRUE(pdfinfo.readAllStandardOutput().contains("Pages:"));
    EXPECT_TRUE(messages_.shown().empty());

    // A price list without its format row (the service makes it at its start): the renderer's
    // reason, nothing opened.
    opened_.clear();
    select(*window, 97);
    window->generateButton->click();
    EXPECT_TRUE(opened_.isEmpty());
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.shown().back().text.contains(QStringLiteral("Error en crear archivo PDF")))
        << messages_.shown().back().text.toStdString();
}

// Generar only where this desk can print the document: from a stored template, for a number the
// service could send. Elsewhere the row says the file is not here, and nothing more.
TEST_F(MailQueueWindowTest, GenerateIsOfferedOnlyWhereADocumentCanBeMade)
{
    db.execute("UPDATE DOCUMENTOSEMAIL SET NUMEROD='01_x' WHERE CORRELATIVO=93");
    const auto window = openWindow();
    struct Case {
        int row;
        bool offered;
        const char* document;  // how the document line ends
    };
    const Case cases[] = {
        {100, true, "No está en este equipo: Generar lo imprime aquí"},
        {94, false, "/Analisis_De_Vencimiento_02.pdf\nNo está en este equipo"},  // an aging analysis
        {93, false, "/Lista_Precios_01_x.pdf\nNo está en este equipo"},  // no whole number after "_"
        {99, false, "(este tipo no tiene documento)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        select(*window, c.row);
        EXPECT_EQ(window->generateButton->isEnabled(), c.offered);
        EXPECT_FALSE(window->viewButton->isEnabled());
        EXPECT_TRUE(window->documentText->text().endsWith(QString::fromUtf8(c.document))) << window->documentText->text().toStdString();
        opened_.clear();
        QTest::keyClick(window->grid, Qt::Key_G, Qt::AltModifier);
        QTest::qWait(50);
        if (!c.offered) {
            EXPECT_TRUE(opened_.isEmpty() && messages_.shown().empty());
        }
    }
}

// PageDown and PageUp turn the page from any control of the window, not only from the grid.
TEST_F(MailQueueWindowTest, ThePageKeysWorkFromAnywhereInTheWindow)
{
    const auto window = openWindow();
    const QList<int> first = identifiers(window->pageRows());
    for (QWidget* control : std::initializer_list<QWidget*>{window->searchBox, window->statusFilter, window->fromDate, window->grid}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_PageDown);
        EXPECT_EQ(identifiers(window->pageRows()), expected([](const QueuedRow&) { return true; }).mid(MailQueueWindow::PageSize, MailQueueWindow::PageSize));
        QTest::keyClick(control, Qt::Key_PageUp);
        EXPECT_EQ(identifiers(window->pageRows()), first);
    }
    EXPECT_EQ(window->statusFilter->currentIndex(), 0) << "the key turned the page, not the filter";
}

// The wait of the oldest pending row goes on counting with nobody pressing F5.
TEST_F(MailQueueWindowTest, TheStatusLineKeepsCounting)
{
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE ESTATUS='A'");
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='A', FECHA=DATEADD(second,-5,GETDATE()) WHERE CORRELATIVO=100");
    const auto window = openWindow();
    const QString first = window->statusText();
    EXPECT_TRUE(first.contains(QStringLiteral("(hace "))) << first.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->statusText() != first; }, 3000)) << first.toStdString();
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Pendientes: 1. Pendiente más antigua: fila 100")))
        << window->statusText().toStdString();
}

// The grid takes what the window gives, and the window keeps its size and the grid its place
// from a row with one line of details to one with several.
TEST_F(MailQueueWindowTest, TheGridStretchesAndTheWindowStaysPut)
{
    db.execute("UPDATE DOCUMENTOSEMAIL SET NUMEROD='01_x' WHERE CORRELATIVO=93");
    const auto window = openWindow();
    QCoreApplication::processEvents();
    const QSize size = window->size();
    const QRect grid = window->grid->geometry();
    for (int row : {99, 100, 93, 98, 99}) {
        SCOPED_TRACE(row);
        select(*window, row);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(window->grid->geometry(), grid);
    }
    window->resize(size + QSize(200, 120));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->grid->width(), grid.width() + 200);
    EXPECT_EQ(window->grid->height(), grid.height() + 120);
}

// The reason the service recorded for a row: for a failed row, and for a pending one put off after
// a passing failure, which the window says will be tried again. A failed row without one says
// where the reason went instead; a sent row shows none.
TEST_F(MailQueueWindowTest, AFailedRowSaysWhy)
{
    db.execute(FailureReasons::createTableStatement().toStdString() + "\n"
               "INSERT INTO DOCUMENTOSEMAIL_ERRORES VALUES (89, '2026-12-04 17:00:05', 'Error al enviar pedido N: 01_89: "
               "Login denied')\n"
               "INSERT INTO DOCUMENTOSEMAIL_ERRORES VALUES (87, '2026-12-04 15:00:09', 'Error al enviar pedido N: 00000087: "
               "421 Try again later')");
    const auto window = openWindow();
    struct Case {
        int row;
        const char* reason;  // empty: the line is not shown
    };
    const Case cases[] = {
        {89, "Error al enviar pedido N: 01_89: Login denied (04/12/2026 17:00:05)"},
        {87, "Error al enviar pedido N: 00000087: 421 Try again later (04/12/2026 15:00:09)\nFallo pasajero: el servicio la "
             "intenta de nuevo"},
        {86, "(no registrado: el servicio lo escribió en su HISTORIAL.TXT)"},
        {88, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        select(*window, c.row);
        EXPECT_EQ(window->reasonText->text(), QString::fromUtf8(c.reason));
        EXPECT_EQ(window->reasonText->isVisibleTo(window.get()), *c.reason != 0);
    }
}

TEST_F(MailQueueWindowTest, ALostDatabaseIsNamedInTheMessageBox)
{
    TRESVIA_SKIP_ON_REAL_SQLSERVER("stops the server");
    const auto window = openWindow();
    db.stopServer();
    QTest::keyClick(window->grid, Qt::Key_F5);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown().back().flags, MessageBoxFlags::IconError);
    EXPECT_TRUE(messages_.shown().back().text.startsWith(QStringLiteral("Se perdió la conexión con el servidor")))
        << messages_.shown().back().text.toStdString();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MailQueueWindowTest, ADatabaseWithoutTheQueueSaysSoBeforeTheWindowOpens)
{
    db.execute("DROP TABLE DOCUMENTOSEMAIL");
    try {
        openWindow();
        ADD_FAILURE() << "the window opened";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("La base de datos todavía no tiene la cola de correos DOCUMENTOSEMAIL: el "
                                                  "servicio la crea cuando empieza"));
    }
}
