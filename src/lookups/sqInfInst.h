// The inventory-instance picker: the tree of the instances of one kind (0 products, 1
// services), from which the person picks one.
#pragma once

#include "data/query.h"

#include <QDialog>

class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace tresvia {

class FlatTitleBar;

struct PickedInstance {
    QString code;    // CodAlte; empty when nothing was picked
    int number = 0;  // CodInst; 0 when nothing was picked
};

class TfmInfoInstancia : public QDialog {
public:
    explicit TfmInfoInstancia(int kind, QWidget* parent = nullptr);
    ~TfmInfoInstancia() override;

    FlatTitleBar* FlatTitlebar1;
    QTreeWidget* Arbol;
    QPushButton* OkBtn;
    QPushButton* OutBtn;
    QStatusBar* StatusBar1;

    // Reads the instances and builds the tree.
    void FormShow();
    // The instance of the selected node, read again from SAINSTA; closes the window.
    void OkBtnClick();
    const PickedInstance& picked() const { return picked_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int kind_;
    Query rows_;
    PickedInstance picked_;
};

PickedInstance PickInstance(int kind);

}  // namespace tresvia
