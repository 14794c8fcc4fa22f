// The editing of a record's detail rows (the rows of a page that belong to the record on screen:
// an additional-field transactional group, a product's taxes or stock, an agreement's lines),
// apart from the window that shows them: whether a row is being edited or added, which of the
// page's buttons apply, and whether a save of the record has a row still to write. The record's
// editor owns it; the form shows what it decides.
#pragma once

namespace tresvia {

class DetailRowCycle {
public:
    // A row is being edited on the active page; it is a new one.
    bool editing = false;
    bool adding = false;

    void startAdding();
    void startModifying();
    void stop();

    // The page's buttons that apply.
    struct Buttons {
        bool add = false;
        bool modify = false;
        bool remove = false;
        bool accept = false;
        bool cancel = false;
    };
    // While the record is edited: "Agregar" and, with rows, "Modificar" and "Borrar" when no row
    // is being edited; "Aceptar" and "Salir" while one is. Nothing while the record is browsed.
    Buttons buttons(bool recordEditing, bool pageEmpty) const;
    // Whether the row being edited may be accepted: the record has a code and the row is filled.
    bool acceptable(bool recordHasCode, bool rowFilled) const;
};

}  // namespace tresvia
