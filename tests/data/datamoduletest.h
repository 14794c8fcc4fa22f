// Tests of routines that work on the shared data module: its connection points at a fresh
// copy of the fixture database for each test and is closed again afterwards.
#pragma once

#include "data/fmdatam.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace tresvia {

class DataModuleTest : public testing::Test {
protected:
    void SetUp() override {
        fmDataM().SrvConnection.close();
        fmDataM().SrvConnection.setConnectionString(database.adoConnectionString());
    }
    void TearDown() override { fmDataM().SrvConnection.close(); }

    test::TestDatabase database;
};

}  // namespace tresvia
