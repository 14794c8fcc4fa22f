// The settings file the service would read, pointing at a test's database: the desk's programs
// find their database through it, as in a shop.
#pragma once

#include "support/testdatabase.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace tresvia::test {

// Writes CONTROL.INI at `path`, readable by its owner alone as the service's is.
inline void writeServiceSettings(const QString& path, const TestDatabase& db)
{
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Configuración]\r\nSERVER=%1\r\nUSER=%2\r\nPASS=%3\r\nDB=%4\r\n")
                  .arg(db.server(), db.user(), db.password(), db.databaseName())
                  .toLatin1());
    ini.close();
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace tresvia::test
