// What the desktop program is told when it starts.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

struct DeskCommandLine {
    // The service's settings file; the default is the one in the service's base folder.
    QString iniPath;
    // Or an ADO connection string without its password (which comes as the credential PASS or
    // from a prompt, never on a command line that every user of the machine can read).
    QString connection;
    QString odbcDriver;
    // Sign in as this user without the dialog: the password comes as the credential
    // CLAVE_USUARIO or from a prompt.
    QString userCode;
    // Save a picture of every form into this folder and end.
    QString screenshotFolder;
    // Give this user a new password and end (passwordcommand.h); with addColumn, SSUSRS first
    // gets the ClaveHash column when it lacks it.
    QString passwordUserCode;
    bool addColumn = false;
};

// Throws Error naming what is wrong.
DeskCommandLine parseDeskCommandLine(const QStringList& arguments);
// Whether the arguments ask for the usage (--help or -h), whatever else they hold: it is
// printed before any window system is asked for.
bool asksForHelp(const QStringList& arguments);
// Whether the arguments ask for --set-password (or its --add-column), which runs without a
// display: the program tells it apart before any window system is asked for.
bool asksToSetPassword(const QStringList& arguments);
QString deskUsage();

}  // namespace tresvia
