#include "lookups/productstateicons.h"

#include <QPainter>

namespace tresvia {
namespace {

constexpr int IconSize = 8;

struct Look {
    QColor colour;
    QChar letter;
};

Look lookOf(ProductState state)
{
    switch (state) {
    case ProductState::Composite:
        return {QColor(0x80, 0x3C, 0xA0), QLatin1Char('C')};
    case ProductState::Serials:
        return {QColor(0x1F, 0x5F, 0xC0), QLatin1Char('S')};
    case ProductState::Lots:
        return {QColor(0x2E, 0x8B, 0x3A), QLatin1Char('L')};
    case ProductState::Exempt:
        break;
    }
    return {QColor(0xD8, 0x7A, 0x10), QLatin1Char('E')};
}

}  // namespace

std::vector<ProductState> ProductStates::present() const
{
    std::vector<ProductState> states;
    if (composite)
        states.push_back(ProductState::Composite);
    if (serials)
        states.push_back(ProductState::Serials);
    if (lots)
        states.push_back(ProductState::Lots);
    if (exempt)
        states.push_back(ProductState::Exempt);
    return states;
}

QPixmap productStateIcon(ProductState state)
{
    const Look look = lookOf(state);
    QPixmap icon(IconSize, IconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawRoundedRect(icon.rect(), 2, 2);
    QFont font = painter.font();
    font.setPixelSize(IconSize - 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(icon.rect(), Qt::AlignCenter, QString(look.letter));
    return icon;
}

QString productStateCaption(ProductState state)
{
    switch (state) {
    case ProductState::Composite:
        return QStringLiteral("Producto compuesto");
    case ProductState::Serials:
        return QStringLiteral("Maneja seriales");
    case ProductState::Lots:
        return QStringLiteral("Maneja lotes");
    case ProductState::Exempt:
        break;
    }
    return QStringLiteral("Exento");
}

void paintProductStates(QPainter& painter, const QRect& cell, const ProductStates& states)
{
    // Two to a column, top to bottom, so all four fit beside the number of a narrow cell.
    const int rows = qMax(1, cell.height() / (IconSize + 1));
    int index = 0;
    for (const ProductState state : states.present()) {
        const int left = cell.left() + 1 + (index / rows) * (IconSize + 1);
        const int top = cell.top() + 1 + (index % rows) * (IconSize + 1);
        painter.drawPixmap(left, top, productStateIcon(state));
        ++index;
    }
}

}  // namespace tresvia
