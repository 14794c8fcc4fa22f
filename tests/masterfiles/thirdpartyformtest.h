// What the tests of the master files share: a fresh ERP
// database, the messages recorded (questions answered Yes), a fixed working date, and typing or
// choosing in a field as a person does, entering it and leaving it.
#pragma once

#include "context/authorization.h"
#include "context/contextglobals.h"
#include "context/parametermemory.h"
#include "masterfiles/masterfileform.h"
#include "ui/lookuplist.h"
#include "support/answeringpresenter.h"
#include "support/connecteddatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

namespace tresvia::test {

class ThirdPartyFormTest : public ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        ConnectedDatabaseTest::SetUp();
        previous_ = setMessagePresenter(messages);
        contextGlobals().workingDate = ErpDateTime::fromDate(QDate(2024, 5, 15));
    }
    void TearDown() override
    {
        setMessagePresenter(previous_);
        setParameterMemory(std::nullopt);
        setAuthorizationAsker(nullptr);
        contextGlobals().currentUserCode.clear();
        ConnectedDatabaseTest::TearDown();
    }

    // A user who may delete the file's records: its delete parameter of module 901 is active in
    // the parameter memory (so "Borrar" is offered), and a supervisor answers where a key is asked.
    void allowDeleting(int deleteParameter)
    {
        setParameterMemory(QStringList{QStringLiteral("M") + kParameterMemorySeparator + QStringLiteral("901"),
                                       QStringLiteral("P%1%2%1%3%1%3%1%3")
                                           .arg(kParameterMemorySeparator)
                                           .arg(deleteParameter)
                                           .arg(1)});
        struct Supervisor : AuthorizationAsker {
            AuthorizationAnswer ask(int) override { return {1, QStringLiteral("ADMIN")}; }
        };
        setAuthorizationAsker(std::make_shared<Supervisor>());
        contextGlobals().currentUserCode = QStringLiteral("ADMIN");
    }

    template <typename Form>
    std::unique_ptr<Form> openForm(const QString& code = {}, bool viewOnly = false)
    {
        auto form = std::make_unique<Form>(code, viewOnly);
        form->show();
        messages->shown.clear();
        return form;
    }
    // The form in maintenance mode with the record on screen and being modified.
    template <typename Form>
    std::unique_ptr<Form> modify(const QString& code)
    {
        auto form = openForm<Form>();
        form->edBuscar->setText(code);
        form->BtnFindClick();
        EXPECT_EQ(form->Edit1->text(), code);
        form->ModBtnClick();
        return form;
    }

    // The form becomes the active window, so that keys typed reach its focused field.
    static void activate(QWidget& form)
    {
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    static void type(TfmArchiv& form, QLineEdit* edit, const QString& text)
    {
        form.edEnter(edit);
        edit->setText(text);
        form.edExit(edit);
    }
    static void choose(TfmArchiv& form, LookupList* list, int key)
    {
        form.edEnter(list);
        list->setKey(key);
        form.edExit(list);
    }

    std::string scalar(const std::string& query) { return db.scalar(query); }

    std::shared_ptr<AnsweringPresenter> messages = std::make_shared<AnsweringPresenter>();

private:
    std::shared_ptr<MessagePresenter> previous_;
};

}  // namespace tresvia::test
