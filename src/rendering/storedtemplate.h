// A stored template: the report layout plus the data view its rows come from. This is what the
// Template column of SFTITM holds, as UTF-8 JSON:
//
//     {"dataView": {"pipeline": "Pedido", "sql": "SELECT ...", "orderBy": "NroLinea"},
//      "report": <report definition, see report/definitionjson.h, without its own dataView>}
//
// The pipeline names the data view for search criteria; the renderer wraps the SQL so that
// criteria narrow it and orderBy sorts the result. "{Tag}" in the SQL stands for the report's
// tag (a whole number), so a template can pick columns by it.
#pragma once

#include "report/reportdefinition.h"

#include <QByteArray>
#include <QString>

namespace tresvia {

struct StoredTemplate {
    QString pipeline;
    QString sql;
    QString orderBy;
    ReportDefinition report;  // its dataView mirrors pipeline and sql
};

// Throws Error naming the place of the fault ("report.detail.items[3].field: se esperaba un
// texto", "dataView.pipeline: ...") or the line and column of a syntax error.
StoredTemplate storedTemplateFromJson(const QByteArray& json);

// A name the renderer puts into SQL as it stands: letters, digits and "_", not starting with a
// digit. Pipelines and criterion fields must be one.
bool isPlainSqlName(const QString& name);

}  // namespace tresvia
