#include "masterfiles/picturepage.h"

#include "masterfiles/masterfileform.h"
#include "masterfiles/picturefield.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QPushButton>
#include <QStyle>

namespace tresvia {

PicturePage::PicturePage(TfmArchiv* form, const QString& pictureTable, const QString& pictureKey, const QSize& size)
    : form_(form), picture_(pictureTable, pictureKey)
{
    DBImage = new PictureField(this);
    DBImage->setGeometry(8, 8, size.width() - 24, size.height() - 80);
    DBImage->setFrameShape(QFrame::StyledPanel);
    const int buttonsTop = DBImage->geometry().bottom() + 8;
    BtnLoadImg = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Cargar imagen"), this);
    BtnLoadImg->setGeometry(8, buttonsTop, 120, 26);
    BtnClear = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Borrar"), this);
    BtnClear->setGeometry(132, buttonsTop, 90, 26);
    chkImg = new QCheckBox(QStringLiteral("Estirar imagen"), this);
    chkImg->setGeometry(232, buttonsTop + 4, 140, 20);
    for (QPushButton* button : {BtnLoadImg, BtnClear})
        button->setFocusPolicy(Qt::NoFocus);
    connect(BtnLoadImg, &QPushButton::clicked, this, [this] { LoadImgClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClearClick(); });
    connect(chkImg, &QCheckBox::toggled, this, [this] { chkImgClick(); });
}

void PicturePage::load()
{
    chkImg->setEnabled(picture_.load(form_->CurrentCode, DBImage));
    BtnClear->setEnabled(picture_.exists() && form_->Editing);
    rememberStored();
}

QString PicturePage::shownPicture() const
{
    return QString::fromLatin1(QCryptographicHash::hash(DBImage->bitmapBytes(), QCryptographicHash::Sha256).toHex());
}

void PicturePage::rememberStored()
{
    form_->sideTables().remember(picture_.tableName(), QStringLiteral("Imagen"), picture_.condition(form_->CurrentCode),
                                 shownPicture());
}

void PicturePage::clear()
{
    DBImage->clearPicture();
    chkImg->setEnabled(false);
    BtnClear->setEnabled(false);
    BtnLoadImg->setEnabled(form_->Editing);
}

void PicturePage::showEditing(bool editing, bool mayChange)
{
    BtnLoadImg->setEnabled(editing && mayChange);
    chkImg->setEnabled(picture_.exists() || !DBImage->picture().isNull());
    BtnClear->setEnabled(editing && mayChange && picture_.exists());
}

void PicturePage::save()
{
    // A picture this user did not change is not written: another user's stays.
    if (form_->Inserting || form_->sideTables().mustWrite(picture_.tableName(), shownPicture()))
        picture_.save(form_->CurrentCode, DBImage);
}

void PicturePage::LoadImgClick()
{
    const bool loaded = form_->LoadImageFromFile(DBImage);
    chkImg->setEnabled(loaded || picture_.exists());
    BtnClear->setEnabled((loaded || picture_.exists()) && form_->Editing);
}

void PicturePage::chkImgClick()
{
    DBImage->setStretched(chkImg->isChecked());
}

void PicturePage::BtnClearClick()
{
    picture_.remove(form_->CurrentCode);
    DBImage->clearPicture();
    // The picture deleted is this user's doing, not another's.
    if (!form_->Inserting)
        rememberStored();
    BtnClear->setEnabled(false);
    chkImg->setEnabled(picture_.exists());
}

}  // namespace tresvia
