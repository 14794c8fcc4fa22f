#include "ui/focusframes.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <array>

namespace tresvia {

namespace {

struct FocusFrameStack {
    // A frame dies with its form; the pointer then reads null and the slot is simply dropped.
    std::array<QPointer<FocusFrame>, MaxFocusFrames> frames;
    int count = 0;
};

FocusFrameStack& stack()
{
    static FocusFrameStack instance;
    return instance;
}

}  // namespace

FocusFrame::FocusFrame(QWidget* control, const QColor& formColour)
    : QWidget(control->parentWidget()),
      control_(control),
      startColour_(DarkenColour(formColour)),
      endColour_(formColour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    control_->installEventFilter(this);
    follow();
    control_->raise();
}

QRect FocusFrame::geometryFor(const QRect& controlGeometry)
{
    return {controlGeometry.left() + 2, controlGeometry.top() + 2,
            controlGeometry.width() + SmoothWidth - 2, controlGeometry.height() + SmoothWidth - 2};
}

void FocusFrame::follow()
{
    setGeometry(geometryFor(control_->geometry()));
    setVisible(control_->isVisibleTo(parentWidget()));
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0.0, startColour_);
    gradient.setColorAt(1.0, endColour_);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect(), SmoothWidth, SmoothWidth);
}

QColor DarkenColour(const QColor& colour)
{
    const auto darker = [](int component) { return std::max(component - 64, 0); };
    return QColor(darker(colour.red()), darker(colour.green()), darker(colour.blue()));
}

FocusFrame* AddFocusFrame(QWidget* form, QWidget* control)
{
    FocusFrameStack& frames = stack();
    if (frames.count == MaxFocusFrames)
        return nullptr;
    auto* frame = new FocusFrame(control, form->palette().color(QPalette::Window));
    frames.frames[frames.count++] = frame;
    return frame;
}

void RemoveFocusFrames(int count)
{
    FocusFrameStack& frames = stack();
    for (; count > 0 && frames.count > 0; --count) {
        QPointer<FocusFrame>& top = frames.frames[--frames.count];
        if (top) {
            top->hide();
            delete top.data();
        }
        top.clear();
    }
}

int FocusFrameCount()
{
    return stack().count;
}

void FormFocusFrames::begin()
{
    end();
    mark_ = FocusFrameCount();
}

void FormFocusFrames::end()
{
    if (mark_ < 0)
        return;
    RemoveFocusFrames(FocusFrameCount() - mark_);
    mark_ = -1;
}

}  // namespace tresvia
