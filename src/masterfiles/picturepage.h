// The picture page of a master file (a client's, supplier's, vendor's or product's photograph):
// the picture, "Cargar imagen", "Borrar" and "Estirar imagen", over the record's row of its
// picture table. The page follows its form: the record on screen and whether it is edited.
#pragma once

#include "masterfiles/recordpicture.h"

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace tresvia {

class PictureField;
class TfmArchiv;

class PicturePage : public QWidget {
public:
    // The page fills a tab of the form's page control of that size.
    PicturePage(TfmArchiv* form, const QString& pictureTable, const QString& pictureKey, const QSize& size);

    PictureField* DBImage;
    QPushButton* BtnLoadImg;
    QPushButton* BtnClear;
    QCheckBox* chkImg;

    // Whether the record's row holds a picture, as last loaded or saved.
    bool exists() const { return picture_.exists(); }
    // Shows the picture of the record on screen.
    void load();
    // An empty picture for a record that has none yet.
    void clear();
    // "Cargar imagen" while editing; "Borrar" while editing a record whose picture is stored.
    void showEditing(bool editing, bool mayChange = true);
    // Writes the picture on screen to the record's row: a new record's always, a stored
    // record's only when its picture changed since it was shown, and then only when nobody
    // changed the stored one meanwhile (ChangedByAnotherUser).
    void save();

    void LoadImgClick();
    void chkImgClick();
    void BtnClearClick();

private:
    // The stored picture as it is now is the one a save compares with.
    void rememberStored();
    // The picture on screen, as a text that changes with it.
    QString shownPicture() const;

    TfmArchiv* form_;
    RecordPicture picture_;
};

}  // namespace tresvia
