#include "masterfiles/recordconflict.h"

#include "masterfiles/masterrecordeditor.h"

namespace tresvia {
namespace {

QString readable(const FieldValue& value)
{
    return value.shown.trimmed().isEmpty() ? QStringLiteral("(vacío)") : value.shown.trimmed();
}

}  // namespace

RecordConflict::RecordConflict(std::vector<ConflictField> fields) : fields_(std::move(fields)) {}

std::vector<std::size_t> RecordConflict::changedByOthers() const
{
    std::vector<std::size_t> changed;
    for (std::size_t k = 0; k < fields_.size(); ++k)
        if (!(fields_[k].stored == fields_[k].loaded))
            changed.push_back(k);
    return changed;
}

QStringList RecordConflict::choices()
{
    return {QStringLiteral("&Tomar sus cambios"), QStringLiteral("&Seguir con los míos"), QStringLiteral("&Descartar los míos")};
}

QString RecordConflict::message() const
{
    QString text = MasterRecordEditor::changedMeanwhileMessage() + QStringLiteral("\r\r");
    const std::vector<std::size_t> changed = changedByOthers();
    if (changed.empty()) {
        text += QStringLiteral("Ninguno de los campos que muestra este formulario cambió.\r");
    } else {
        text += QStringLiteral("Cambió estos campos:\r");
        for (std::size_t k : changed) {
            const ConflictField& field = fields_[k];
            text += QStringLiteral("    ") + field.caption + QStringLiteral(": ") + readable(field.stored);
            if (!(field.typed == field.loaded))
                text += QStringLiteral("   (usted escribió: ") + readable(field.typed) + u')';
            text += u'\r';
        }
    }
    text += QStringLiteral("\r"
                           "Tomar sus cambios: esos campos toman los valores del otro usuario; lo que usted escribió "
                           "en los demás se conserva.\r"
                           "Seguir con los míos: la pantalla queda como está y, al actualizar, sus valores reemplazan "
                           "los del otro usuario.\r"
                           "Descartar los míos: el registro se muestra como quedó guardado.");
    return text;
}

std::vector<FieldValue> RecordConflict::merged() const
{
    std::vector<FieldValue> values;
    values.reserve(fields_.size());
    for (const ConflictField& field : fields_)
        values.push_back(field.stored == field.loaded ? field.typed : field.stored);
    return values;
}

}  // namespace tresvia
