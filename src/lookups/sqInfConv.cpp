#include "lookups/sqInfConv.h"

#include "lookups/masterfileopener.h"

namespace tresvia {

TfmInfoConvenios::TfmInfoConvenios(int order, const QString& code, QWidget* parent) : TfmMasterInfo(order, code, parent) {}

void TfmInfoConvenios::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE CONVENIOS"));
    KeyField = QStringLiteral("CodConv");
    ClassField.clear();
    TableName = QStringLiteral("SACONV");
    TfmMasterInfo::ConfigureLookup();
    ActiveFilter = QStringLiteral("(ACTIVO=1)");
}

void TfmInfoConvenios::ShowDetails()
{
    OpenMasterFile(MasterFile::Agreements, currentCode());
}

void PickAgreement(int order, QString& code)
{
    RunLookup(QStringLiteral("SACONV"), QStringLiteral("CodConv"), true,
              [&] { return std::make_unique<TfmInfoConvenios>(order, code); }, code);
}

}  // namespace tresvia
