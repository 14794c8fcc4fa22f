// What a test may expect of an error the database server raised. On the stand-in: SQL Server's
// own number and words. Other T-SQL engines number and word their errors their own way, so a
// test whose point is that the error reaches the caller with the server's text asks there only
// for a number and a text that names what the statement was about.
#pragma once

#include "support/testdatabase.h"

#include <QString>
#include <gtest/gtest.h>

namespace tresvia::test {

inline ::testing::AssertionResult isServerErrorText(const QString& text, const QString& sqlServerText,
                                                    const QString& subject)
{
    if (!onRealSqlServer()) {
        if (text == sqlServerText)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" is not SQL Server's \""
                                             << sqlServerText.toStdString() << '"';
    }
    if (text.contains(subject, Qt::CaseInsensitive))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" does not name " << subject.toStdString();
}

inline ::testing::AssertionResult isServerErrorNumber(int number, int sqlServerNumber)
{
    if (onRealSqlServer() ? number != 0 : number == sqlServerNumber)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error number " << number << " where SQL Server gives " << sqlServerNumber;
}

}  // namespace tresvia::test
