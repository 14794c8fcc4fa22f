// The picture table of a master file (SAICLI, SAIVEN, SAIPRV): at most one picture per record,
// kept as a bitmap in the column "Imagen" of the row whose key is the record's code.
#pragma once

#include <QString>

namespace tresvia {

class PictureField;

class RecordPicture {
public:
    RecordPicture(QString tableName, QString keyField);

    // Shows the record's picture in the field (an empty field when it has none) and tells
    // whether a picture row with a picture exists.
    bool load(const QString& code, PictureField* field);
    // Whether the record's row holds a picture, as last loaded or saved.
    bool exists() const { return exists_; }
    // Writes the picture on screen to the record's row, creating the row when it is missing.
    void save(const QString& code, const PictureField* field);
    // Deletes the record's row.
    void remove(const QString& code);

    // The statement save runs.
    QString saveStatement(const QString& code, const QByteArray& bitmap) const;

    const QString& tableName() const { return tableName_; }
    // The record's row of the table.
    QString condition(const QString& code) const;

private:
    QString tableName_;
    QString keyField_;
    bool exists_ = false;
};

}  // namespace tresvia
