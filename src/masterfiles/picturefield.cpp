#include "masterfiles/picturefield.h"

#include "context/librarymessage.h"

#include <QBuffer>
#include <QImageReader>

namespace tresvia {

PictureField::PictureField(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

void PictureField::setPicture(const QImage& picture)
{
    picture_ = picture;
    showPicture();
}

void PictureField::clearPicture()
{
    picture_ = QImage();
    clear();
}

QByteArray PictureField::bitmapBytes() const
{
    QByteArray bytes;
    if (picture_.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture_.save(&buffer, "BMP");
    return bytes;
}

void PictureField::setStretched(bool stretched)
{
    stretched_ = stretched;
    showPicture();
}

void PictureField::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showPicture();
}

void PictureField::showPicture()
{
    if (picture_.isNull())
        return;
    const QPixmap pixmap = QPixmap::fromImage(picture_);
    setPixmap(stretched_ ? pixmap.scaled(contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : pixmap);
}

bool LoadPictureFile(PictureField* field, const QString& path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ShowLibraryMessage(QStringLiteral("Ocurrió un error al tratar de CARGAR archivo"), MessageBoxFlags::IconError);
        return false;
    }
    // Whatever the file's format, the field keeps an uncompressed picture of the same size.
    field->setPicture(picture.convertToFormat(QImage::Format_RGB32));
    return true;
}

}  // namespace tresvia
