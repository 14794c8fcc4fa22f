#include "ui/gridpainting.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

QImage blankCell()
{
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

// The leftmost and rightmost columns up to lastColumn with ink on white, or -1 when none has.
std::pair<int, int> inkedColumns(const QImage& image, int lastColumn)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x <= lastColumn; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != Qt::white) {
                if (first < 0)
                    first = x;
                last = x;
            }
    return {first, last};
}

}  // namespace

TEST(GridPainting, BackgroundAndTextColourFollowSelectionAndState)
{
    struct Case {
        bool selected;
        bool disabled;
        QColor background;
        QColor text;
    };
    const Case cases[] = {
        {false, false, QColor(0xFF, 0xFF, 0xF9), Qt::black},
        {false, true, QColor(0xFF, 0xFF, 0xF9), Qt::gray},
        {true, false, QColor(0x00, 0x72, 0x9E), Qt::white},
        {true, true, QColor(0x00, 0x72, 0x9E), Qt::white},
    };
    for (const Case& c : cases) {
        QImage image = blankCell();
        QPainter painter(&image);
        PaintGridCellBackground(c.selected, painter, image.rect(), c.disabled);
        EXPECT_EQ(painter.pen().color(), c.text) << c.selected << c.disabled;
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 0), c.background);
        EXPECT_EQ(image.pixelColor(59, 19), c.background);
    }
}

TEST(GridPainting, TextKeepsTwoPixelsFromItsEdgeAndASeparatorEndsTheCell)
{
    for (const bool rightAlign : {false, true}) {
        QImage image = blankCell();
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(Qt::black);
        PaintGridCellText(painter, image.rect(), QStringLiteral("IIII"), rightAlign);
        painter.end();

        const auto [left, right] = inkedColumns(image, 58);
        ASSERT_GE(left, 0) << "no text painted";
        if (rightAlign)
            EXPECT_LE(right, 57);
        else
            EXPECT_GE(left, 2);
        EXPECT_EQ(rightAlign ? left > 30 : right < 30, true) << left << ".." << right;
        for (int y = 0; y < image.height(); ++y)
            EXPECT_EQ(image.pixelColor(59, y), QColor(0xFF, 0xC6, 0xE2)) << y;
    }
}
