// The small mark beside a field that must be filled before a record can be saved.
#pragma once

#include <QLabel>

namespace tresvia {

class RequiredMark : public QLabel {
public:
    static constexpr int Size = 7;
    explicit RequiredMark(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tresvia
