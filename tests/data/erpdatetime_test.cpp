/*
 * Tests ErpDateTime, which holds a date and time as a double count of days from 30 December 1899,
 * with the fraction giving the time of day. The tests check conversion in both directions on each
 * side of that epoch, millisecond round trips across a range of dates, and rounding of fractions
 * just below a whole day.
 */
#include "data/erpdatetime.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

struct DayCase {
    QDate date;
    QTime time;
    double days;
};

TEST(ErpDateTime, MapsWallClockOntoDaysBothSidesOfTheEpoch) {
    // Before the epoch the fraction adds to the magnitude: 29 December at 18:00 is day -1 plus
    // 0.75 of a day forward, stored as -1.75.
    const DayCase cases[] = {
        {{1899, 12, 30}, {0, 0}, 0.0},
        {{1899, 12, 31}, {6, 0}, 1.25},
        {{1900, 1, 1}, {18, 0}, 2.75},
        {{2024, 2, 29}, {12, 0}, 45351.5},
        // Before the epoch the day counts backwards but the time still runs forwards.
        {{1899, 12, 29}, {6, 0}, -1.25},
        {{1899, 12, 29}, {18, 0}, -1.75},
        {{1753, 1, 1}, {0, 0}, -53688.0},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const ErpDateTime value = ErpDateTime::fromDateAndTime(c.date, c.time);
        EXPECT_DOUBLE_EQ(value.days(), c.days);
        EXPECT_EQ(ErpDateTime(c.days).date(), c.date);
        EXPECT_EQ(ErpDateTime(c.days).time(), c.time);
        // datePart drops the time the same way on both sides, so -1.25 and -1.75 both give the day
        // -1 that fromDate returns for 29 December.
        EXPECT_EQ(ErpDateTime::fromDate(c.date).days(), ErpDateTime(c.days).datePart().days());
    }
}

TEST(ErpDateTime, RoundTripsEveryMillisecondPattern) {
    const QDate dates[] = {{1753, 1, 1}, {1899, 12, 29}, {1899, 12, 30}, {2031, 7, 15}, {9999, 12, 31}};
    for (const QDate& date : dates) {
        // A prime step visits many different millisecond and second values across the day.
        for (int msecs = 0; msecs < 86'400'000; msecs += 7'919'993) {
            // Offsets of 1 and 999 milliseconds test rounding just after and just before each
            // whole second.
            for (int extra : {0, 1, 999}) {
                const QTime time = QTime::fromMSecsSinceStartOfDay(msecs + extra);
                const ErpDateTime value = ErpDateTime::fromDateAndTime(date, time);
                ASSERT_EQ(value.date(), date) << time.toString(Qt::ISODateWithMs).toStdString();
                ASSERT_EQ(value.time(), time) << date.toString(Qt::ISODate).toStdString();
            }
        }
        const QTime last(23, 59, 59, 999);
        // The last millisecond of the day must stay on the same date and must not round over into
        // the next one.
        EXPECT_EQ(ErpDateTime::fromDateAndTime(date, last).toDateTime(), QDateTime(date, last));
    }
}

TEST(ErpDateTime, AFractionThatRoundsToMidnightIsTheNextDay) {
    // 2.9999999999 is less than half a millisecond below 3, so it rounds up to midnight of day 3,
    // which is 2 January 1900.
    EXPECT_EQ(ErpDateTime(2.9999999999).date(), QDate(1900, 1, 2));
    EXPECT_EQ(ErpDateTime(2.9999999999).time(), QTime(0, 0));
    // Here the fraction counts forward from 29 December and rounds up to midnight of day 0, which
    // is 30 December.
    EXPECT_EQ(ErpDateTime(-1.9999999999).date(), QDate(1899, 12, 30));
    EXPECT_EQ(ErpDateTime(-1.9999999999).time(), QTime(0, 0));
}

}  // namespace
}  // namespace tresvia
