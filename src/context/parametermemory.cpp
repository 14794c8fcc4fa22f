#include "context/parametermemory.h"

#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "context/parameterdefaults.h"

namespace tresvia {

namespace {

std::optional<QStringList>& memory() {
    static std::optional<QStringList> lines;
    return lines;
}

QString field(const QString& line, int n) {
    const QStringList pieces = line.split(kParameterMemorySeparator);
    return n <= pieces.size() ? pieces[n - 1].trimmed() : QString();
}

bool isHeader(const QString& line, QChar kind) {
    return line.size() >= 2 && line[0] == kind && line[1] == kParameterMemorySeparator;
}

bool isModuleHeader(const QString& line) { return isHeader(line, QLatin1Char('M')); }
bool isParameterHeader(const QString& line) { return isHeader(line, QLatin1Char('P')); }

Parameter unavailable(const QString& message) {
    ShowLibraryMessage(message, MessageBoxFlags::IconError);
    Parameter result;
    result.switches = {false, false, false};
    return result;
}

ParameterValue readValue(const QString& line) {
    ParameterValue value;
    value.kind = ReadInteger(field(line, 2));
    const QString text = field(line, 3);
    switch (value.kind) {
    case ParameterKind::Integer:
        value.integerValue = ReadInteger(text);
        break;
    case ParameterKind::Text:
        value.textValue = text.left(ParameterValues::kTextLength);
        break;
    case ParameterKind::Decimal:
        value.decimalValue = ReadNumber(text);
        break;
    default:
        break;
    }
    return value;
}

}  // namespace

void setParameterMemory(std::optional<QStringList> lines) {
    memory() = std::move(lines);
}

Parameter RecallParameter(int module, int parameter) {
    const std::optional<QStringList>& lines = memory();
    if (!lines || lines->size() < 2)
        return unavailable(QStringLiteral("Error en Unit UPrmMmry.\rNo han sido pre-cargados los parámetros"));

    qsizetype index = 0;
    while (index < lines->size() &&
           !(isModuleHeader(lines->at(index)) && ReadInteger(field(lines->at(index), 2)) == module))
        ++index;
    if (index == lines->size())
        return unavailable(QStringLiteral("Error en Unit UPrmMmry.\rNo hay parámetros pre-cargados para el módulo ") +
                           QString::number(module));

    for (++index; index < lines->size(); ++index) {
        const QString& line = lines->at(index);
        if (isModuleHeader(line)) break;
        if (!isParameterHeader(line)) continue;
        const int number = ReadInteger(field(line, 2));
        if (number > parameter) break;
        if (number < parameter) continue;

        Parameter result;
        const auto on = [&line](int n) { return field(line, n) == QLatin1String("1"); };
        result.switches = {on(3), on(5), on(4)};
        // The values run up to the next line beginning with "P", whatever follows the letter;
        // a module header ends them too, so the next module's lines never become values of
        // this parameter.
        int entry = 1;
        for (++index; index < lines->size() && ParameterValues::isEntry(entry); ++index) {
            const QString& valueLine = lines->at(index);
            if (valueLine.startsWith(QLatin1Char('P')) || isModuleHeader(valueLine)) break;
            result.values[entry++] = readValue(valueLine);
        }
        return result;
    }
    return ApplyParameterDefaults(module, parameter);
}

bool IsParameterActive(int module, int parameter) {
    return RecallParameter(module, parameter).switches.active;
}

}  // namespace tresvia
