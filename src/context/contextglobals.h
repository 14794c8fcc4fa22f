// The process-wide context of the client library: who works, where the installation's folders
// are, the display masks, the working date and the company whose books are open. Established
// once at start-up (InitContext); afterwards only the last-entered edit box changes.
#pragma once

#include "data/erpdatetime.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

namespace tresvia {

// The company whose books are open. Nothing loads it from the database, so it keeps the
// cleared values of start-up.
struct RegIdEmpresa {
    QString companyName;
    QString fiscalIdentifier;
    QString addressLine1;
    QString addressLine2;
    QString defaultTaxCode;
    QString workingMonth;  // "yyyymm"
    // Captions of the country, state, city and municipality fields.
    std::array<QString, 4> locationCaptions;
    bool quantityTwoDecimals = false;
    bool consignment = false;
    bool referenceCurrency = false;
    double defaultTaxAmount = 0.0;
};

// Facts about the screen that only the UI layer knows; a headless run has none.
struct ScreenFacts {
    int width = 0;
    int height = 0;
    int verticalScrollBarWidth = 0;
};

struct ContextGlobals {
    QString currentUserCode;
    // Each ends in a separator, so a file name can be appended directly.
    QString systemFolder;
    QString reportsFolder;
    QString temporaryFolder;
    QString amountDisplayMask = QStringLiteral("9,999,999,999,999.99");
    int amountDisplayMaskLength = 20;
    QString amountEditMask = QStringLiteral("9999999999999.99");
    int amountEditMaskLength = 16;
    QString longCodeMask = QStringLiteral("9999999999");
    QString sixDigitMask = QStringLiteral("000000");
    QString fiveDigitMask = QStringLiteral("00000");
    ErpDateTime workingDate;
    int verticalScrollBarWidth = 0;
    bool largeScreen = false;
    // Set by the forms' enter handlers; not owned, and cleared when the box is destroyed.
    QPointer<QObject> lastEnteredEditBox;
    QString windowTitle;
    bool sendByEmail = false;
    std::array<QString, 6> taxKindNames;
    RegIdEmpresa company;
};

ContextGlobals& contextGlobals();

// The writable folder that holds SISTEMA, REPORTES, TEMPO and keys the registry locations.
// The service sets its base folder; otherwise it is the user's data folder
// (~/.local/share/Tresvia). Returned with a trailing separator; empty when set empty.
QString programFolder();
void setProgramFolder(const QString& folder);

// The folder ending in a separator: the kind it already uses (a Windows-style folder keeps its
// backslashes), else the platform's. An empty folder stays empty.
QString withTrailingSeparator(const QString& folder);

// More than 480000 pixels: 800 x 600 is not large, 1024 x 768 is.
bool isLargeScreen(int width, int height);

// The start-up steps, in the order they must run: context defaults, registry locations
// (registrylocations.h), utility defaults. InitContext runs all three, after pinning the ERP's
// locale (erplocale.h); every program calls it once at start, after setProgramFolder when its
// folders are not the user's.
void InitContextDefaults(const ScreenFacts& screen = {});
void InitUtilityDefaults();
void InitContext(const ScreenFacts& screen = {});

}  // namespace tresvia
