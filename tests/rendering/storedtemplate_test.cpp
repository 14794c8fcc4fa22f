#include "rendering/storedtemplate.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tresvia {
namespace {

TEST(StoredTemplateTest, ReadsTheSampleTemplates)
{
    const QDir samples(QStringLiteral(TRESVIA_SAMPLE_TEMPLATES));
    const QStringList files = samples.entryList({QStringLiteral("*.json")});
    ASSERT_EQ(files.size(), 2);
    for (const QString& name : files) {
        QFile file(samples.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const StoredTemplate t = storedTemplateFromJson(file.readAll());
        EXPECT_FALSE(t.report.detail.items.empty()) << name.toStdString();
        EXPECT_EQ(t.report.dataView.name, t.pipeline);
        EXPECT_EQ(t.report.dataView.sql, t.sql);
    }
}

TEST(StoredTemplateTest, NamesThePlaceOfAFault)
{
    const QByteArray view = R"("dataView": {"pipeline": "P", "sql": "SELECT 1 AS A"})";
    const struct {
        QByteArray json;
        const char* message;
    } cases[] = {
        {"{\n  \"dataView\": {,\n}", "JSON no válido (línea 2, columna "},
        {"[]", "la plantilla debe ser un objeto JSON"},
        {R"({"report": {}})", "dataView: se esperaba un objeto"},
        {R"({"dataView": {"pipeline": "P"}, "report": {}})", "dataView.sql: se esperaba un texto"},
        {R"({"dataView": {"pipeline": "P;x", "sql": "SELECT 1"}, "report": {}})", "dataView.pipeline: se esperaba un nombre"},
        {R"({"dataView": {"pipeline": "P", "sql": "SELECT 1", "where": ""}, "report": {}})", "dataView.where: clave desconocida"},
        {"{" + view + "}", "report: se esperaba un objeto"},
        {"{" + view + R"(, "report": {"dataView": {}}})", "report.dataView: la vista de datos va en dataView"},
        {"{" + view + R"(, "report": {"detail": {"items": [{"type": "field", "field": 3}]}}})",
         "report.detail.items[0].field: se esperaba un texto"},
    };
    for (const auto& c : cases) {
        try {
            storedTemplateFromJson(c.json);
            ADD_FAILURE() << "accepted " << c.json.toStdString();
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
    }
}

}  // namespace
}  // namespace tresvia
