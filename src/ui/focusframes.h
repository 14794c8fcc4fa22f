// Focus frames: the soft shadows drawn along the right and bottom edges of a form's description
// labels and edit boxes. The frames of all open forms live on one process-wide stack; a form
// remembers the count when it is shown and removes what it added when it closes.
#pragma once

#include <QColor>
#include <QWidget>

namespace tresvia {

// At most this many frames exist at once; further ones are refused.
inline constexpr int MaxFocusFrames = 200;

// A rounded, shaded rectangle that lies behind its control and follows it when the control
// moves, resizes or hides, as the control's layout decides.
class FocusFrame : public QWidget {
public:
    static constexpr int SmoothWidth = 4;

    FocusFrame(QWidget* control, const QColor& formColour);

    // Where the frame goes for a control at `controlGeometry`: two pixels down and right,
    // overhanging by the smooth width less two.
    static QRect geometryFor(const QRect& controlGeometry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* control_;
    QColor startColour_;
    QColor endColour_;
};

// Each of red, green and blue less 64, never below 0.
QColor DarkenColour(const QColor& colour);

// Puts a frame behind the control, owned by the control's parent within `form`, in the form's
// colour; returns it, or nullptr when the stack is full.
FocusFrame* AddFocusFrame(QWidget* form, QWidget* control);
// Hides and destroys the top `count` frames, stopping early when the stack is empty. Frames
// whose form is already gone are only taken off the stack.
void RemoveFocusFrames(int count);
int FocusFrameCount();

// The frames one form puts on the stack while it is shown: begin() when it shows (first taking
// off what an earlier showing left), end() when it closes; end() without a begin() does nothing.
class FormFocusFrames {
public:
    void begin();
    void end();

private:
    int mark_ = -1;  // the stack's count when the form showed; -1 while it holds no frames
};

}  // namespace tresvia
