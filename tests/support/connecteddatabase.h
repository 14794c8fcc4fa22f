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
    void SetUp() override {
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
