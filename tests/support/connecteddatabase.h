// A fresh ERP database for each test, with the shared connection opened on it and the program
// folder in a temporary folder of its own.
#pragma once

#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "support/testdatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tresvia::test {

class ConnectedDatabaseTest : public ::testing::Test {
protected:
    ConnectedDatabaseTest() = default;
    // For tests that need the stand-in: on a real server they skip before anything is made.
    explicit ConnectedDatabaseTest(TestDatabase::StandinOnly standinOnly) : db(standinOnly) {}

    void SetUp() override {
        TRESVIA_SKIP_UNLESS_MADE(db);
        ASSERT_TRUE(programFolder_.isValid());
        setProgramFolder(programFolder_.path());
        InitContextDefaults();
        fmDataM().SrvConnection.close();
        fmDataM().SrvConnection.setConnectionString(db.adoConnectionString());
        fmDataM().SrvConnection.open();
    }
    void TearDown() override { fmDataM().SrvConnection.close(); }

    QString programFolder() const { return programFolder_.path(); }

    TestDatabase db;

private:
    QTemporaryDir programFolder_;
};

}  // namespace tresvia::test
