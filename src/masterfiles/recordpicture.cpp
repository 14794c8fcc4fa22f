#include "masterfiles/recordpicture.h"

#include "context/executecommand.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "masterfiles/picturefield.h"

#include <QImage>

namespace tresvia {

RecordPicture::RecordPicture(QString tableName, QString keyField) : tableName_(std::move(tableName)), keyField_(std::move(keyField)) {}

QString RecordPicture::condition(const QString& code) const
{
    return SqlCondition({keyField_}, {TypedValue::text(code)});
}

bool RecordPicture::load(const QString& code, PictureField* field)
{
    field->clearPicture();
    exists_ = false;
    if (code.isEmpty())
        return false;
    Query picture(fmDataM().SrvConnection);
    if (OpenQuery(picture, SqlSelect(tableName_, QStringLiteral("Imagen"), condition(code))) && !picture.field(QStringLiteral("Imagen")).isNull()) {
        const QByteArray bytes = picture.field(QStringLiteral("Imagen")).asBytes();
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes))
            field->setPicture(image);
        exists_ = !bytes.isEmpty();
    }
    return exists_;
}

QString RecordPicture::saveStatement(const QString& code, const QByteArray& bitmap) const
{
    const QString image = bitmap.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("0x") + QString::fromLatin1(bitmap.toHex());
    return SqlInsertIfMissing(tableName_, {keyField_}, {TypedValue::text(code)}) + QLatin1Char('\r')
           + SqlUpdate(tableName_, QStringLiteral("Imagen=") + image, condition(code));
}

void RecordPicture::save(const QString& code, const PictureField* field)
{
    if (code.isEmpty())
        return;
    const QByteArray bitmap = field->bitmapBytes();
    // A cleared picture has already lost its row; no picture makes no row.
    if (bitmap.isEmpty())
        return;
    ExecuteCommand(saveStatement(code, bitmap));
    exists_ = !bitmap.isEmpty();
}

void RecordPicture::remove(const QString& code)
{
    ExecuteCommand(SqlDelete(tableName_, condition(code)));
    exists_ = false;
}

}  // namespace tresvia
