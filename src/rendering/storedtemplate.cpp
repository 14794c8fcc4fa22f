#include "rendering/storedtemplate.h"

#include "platform/error.h"
#include "report/definitionjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tresvia {

namespace {

[[noreturn]] void fail(const QString& path, const QString& message)
{
    throw Error(path + QStringLiteral(": ") + message);
}

void refuseUnknownKeys(const QJsonObject& object, const QString& path, const QStringList& known)
{
    for (auto key = object.begin(); key != object.end(); ++key) {
        if (!known.contains(key.key()))
            fail(path.isEmpty() ? key.key() : path + u'.' + key.key(), QStringLiteral("clave desconocida"));
    }
}

QString text(const QJsonObject& object, const QString& path, const QString& key, bool required)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && !required)
        return {};
    if (!value.isString())
        fail(path + u'.' + key, QStringLiteral("se esperaba un texto"));
    return value.toString();
}

// The offset of a syntax error as line and column, as an editor shows them.
QString position(const QByteArray& json, int offset)
{
    const QByteArray before = json.left(offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(offset - before.lastIndexOf('\n'));
    return QStringLiteral("línea %1, columna %2").arg(line).arg(column);
}

}  // namespace

bool isPlainSqlName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

StoredTemplate storedTemplateFromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("JSON no válido (%1): %2").arg(position(json, parseError.offset), parseError.errorString()));
    if (!document.isObject())
        throw Error(QStringLiteral("la plantilla debe ser un objeto JSON"));
    const QJsonObject root = document.object();
    refuseUnknownKeys(root, {}, {QStringLiteral("dataView"), QStringLiteral("report")});

    const QString viewPath = QStringLiteral("dataView");
    if (!root.value(viewPath).isObject())
        fail(viewPath, QStringLiteral("se esperaba un objeto"));
    const QJsonObject view = root.value(viewPath).toObject();
    refuseUnknownKeys(view, viewPath, {QStringLiteral("pipeline"), QStringLiteral("sql"), QStringLiteral("orderBy")});

    StoredTemplate result;
    result.pipeline = text(view, viewPath, QStringLiteral("pipeline"), true);
    if (!isPlainSqlName(result.pipeline))
        fail(viewPath + QStringLiteral(".pipeline"), QStringLiteral("se esperaba un nombre de letras, dígitos y _"));
    result.sql = text(view, viewPath, QStringLiteral("sql"), true);
    if (result.sql.trimmed().isEmpty())
        fail(viewPath + QStringLiteral(".sql"), QStringLiteral("falta la consulta"));
    result.orderBy = text(view, viewPath, QStringLiteral("orderBy"), false);

    const QJsonValue report = root.value(QStringLiteral("report"));
    if (!report.isObject())
        fail(QStringLiteral("report"), QStringLiteral("se esperaba un objeto"));
    // One place for the data view: a second one inside the layout would silently lose.
    if (report.toObject().contains(QStringLiteral("dataView")))
        fail(QStringLiteral("report.dataView"), QStringLiteral("la vista de datos va en dataView"));
    try {
        result.report = definitionFromJson(QJsonDocument(report.toObject()).toJson(QJsonDocument::Compact));
    } catch (const Error& error) {
        throw Error(QStringLiteral("report.") + error.message());
    }
    result.report.dataView.name = result.pipeline;
    result.report.dataView.sql = result.sql;
    return result;
}

}  // namespace tresvia
