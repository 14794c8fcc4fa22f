// The picture of a record (a client's or a product's photograph) as a form shows it: the
// picture scaled into the field, kept whole for saving.
#pragma once

#include <QImage>
#include <QLabel>

namespace tresvia {

class PictureField : public QLabel {
public:
    explicit PictureField(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    void clearPicture();
    // The picture as a bitmap file, as the ERP keeps pictures; empty without one.
    QByteArray bitmapBytes() const;
    // Whether the picture is stretched to the field or shown at its size.
    void setStretched(bool stretched);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();
    QImage picture_;
    bool stretched_ = false;
};

// Loads the picture file into the field; a file that is no readable picture shows the error
// "Ocurrió un error al tratar de CARGAR archivo" and leaves the field as it was. A compressed
// picture (JPEG) becomes a plain bitmap of the same size.
bool LoadPictureFile(PictureField* field, const QString& path);

}  // namespace tresvia
