/*
 * Tests the checks that keep an entered date inside the company's working month. A fake date box
 * implements DateEntry: it holds a date, answers validate() with a fixed result and counts how
 * often it is called. Before each test the fixture sets the context defaults, a working date of 15
 * March 2024 and the working month "202403". It runs under a Spanish locale, so the month name in
 * the message reads in Spanish, and a recording presenter captures the messages.
 */
#include "context/contextglobals.h"
#include "context/workingmonth.h"

#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"
#include "support/scopedlocale.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class FakeDateBox : public DateEntry {
public:
    FakeDateBox(QDate date, bool valid) : date_(ErpDateTime::fromDate(date)), valid_(valid) {}
    ErpDateTime date() const override { return date_; }
    void setDate(ErpDateTime date) override { date_ = date; }
    bool validate() override {
        ++validations;
        return valid_;
    }
    // The CheckEntryDate test expects one validate() call for each date from 1900 on and none for
    // earlier dates.
    int validations = 0;

private:
    ErpDateTime date_;
    bool valid_;
};

// This is the working date that every reset in these tests falls back to.
const QDate kWorkingDay(2024, 3, 15);

class WorkingMonthTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitContextDefaults();
        contextGlobals().workingDate = ErpDateTime::fromDate(kWorkingDay);
        contextGlobals().company.workingMonth = QStringLiteral("202403");
    }
    test::ScopedRecordingPresenter messages;
    test::ScopedLocale locale{QLocale(QLocale::Spanish, QLocale::Spain)};
};

}  // namespace

TEST_F(WorkingMonthTest, InWorkingMonthComparesYearAndMonth) {
    EXPECT_TRUE(InWorkingMonth(ErpDateTime::fromDate({2024, 3, 31})));
    EXPECT_FALSE(InWorkingMonth(ErpDateTime::fromDate({2023, 3, 15})));
    EXPECT_FALSE(InWorkingMonth(ErpDateTime::fromDate({2024, 4, 1})));
}

TEST_F(WorkingMonthTest, ValidateDateEditResetsARefusedDate) {
    // A refused date is replaced by the working date. An accepted date stays even though it lies
    // in January, outside the working month, because ValidateDateEdit does not check the month.
    FakeDateBox refused({2024, 2, 29}, false);
    ValidateDateEdit(refused);
    EXPECT_EQ(refused.date().date(), kWorkingDay);
    FakeDateBox accepted({2024, 1, 2}, true);
    ValidateDateEdit(accepted);
    EXPECT_EQ(accepted.date().date(), QDate(2024, 1, 2));
}

TEST_F(WorkingMonthTest, CheckEntryDate) {
    struct Case {
        QDate date;
        bool valid;
        bool checkMonth;
        bool result;
        QDate after;
        bool message;
    };
    // The rows cover a date inside the month, a date outside it with the month check off, the same
    // date with the check on (reset plus a message), a refused date (reset with no message), and
    // day zero of ErpDateTime, which fails whether or not the month is checked.
    for (const Case& c : std::vector<Case>{
             {{2024, 3, 2}, true, true, true, {2024, 3, 2}, false},
             {{2024, 5, 2}, true, false, true, {2024, 5, 2}, false},
             {{2024, 5, 2}, true, true, false, kWorkingDay, true},
             {{2024, 3, 2}, false, true, false, kWorkingDay, false},
             {{1899, 12, 30}, true, false, false, {1899, 12, 30}, false},
             {{1899, 12, 30}, true, true, false, kWorkingDay, true}}) {
        FakeDateBox box(c.date, c.valid);
        const std::size_t shownBefore = messages.shown().size();
        EXPECT_EQ(CheckEntryDate(box, c.checkMonth), c.result) << qPrintable(c.date.toString());
        EXPECT_EQ(box.date().date(), c.after) << qPrintable(c.date.toString());
        EXPECT_EQ(messages.shown().size() - shownBefore, c.message ? 1u : 0u) << qPrintable(c.date.toString());
        // Dates before 1900 fail before validate() is ever called.
        EXPECT_EQ(box.validations, c.date.year() >= 1900 ? 1 : 0);
    }
}

TEST_F(WorkingMonthTest, TheMessageNamesTheWorkingMonth) {
    FakeDateBox box({2024, 5, 2}, true);
    CheckEntryDate(box, true);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("La fecha que está ingresando\rdebe estar dentro del mes de trabajo.\r\r"
                             "El mes actual de trabajo es: marzo de 2024"));
    EXPECT_EQ(messages.shown()[0].flags, 48);
}

TEST_F(WorkingMonthTest, WithoutAWorkingMonthNoDateIsOutsideIt) {
    // An empty working month turns the month check off, so even a date in 2020 passes without any
    // message.
    contextGlobals().company.workingMonth.clear();
    FakeDateBox box({2020, 1, 1}, true);
    EXPECT_TRUE(CheckEntryDate(box, true));
    EXPECT_TRUE(messages.shown().empty());
}
