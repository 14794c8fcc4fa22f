// Parameter-memory lines as a hosting program prepares them from the ERP's tables, with any
// text in them. A look-up must stay within the hundred entries, cut texts at 255 characters,
// and read every number as a finite one.
#include "context/librarymessage.h"
#include "context/parametermemory.h"
#include "fuzzsupport.h"

#include <cmath>

using namespace tresvia;

namespace {

// The memory's error boxes are expected here; nobody is there to read them.
class SilentPresenter : public MessagePresenter {
public:
    int present(const QString&, const QString&, int) override { return MessageBoxResult::Ok; }
};

void checkParameter(int module, int parameter)
{
    const Parameter found = RecallParameter(module, parameter);
    for (int entry = 1; entry <= ParameterValues::kEntries; ++entry) {
        const ParameterValue& value = found.values[entry];
        fuzz::check(value.textValue.size() <= ParameterValues::kTextLength, "a text value holds at most 255 characters");
        fuzz::check(std::isfinite(value.decimalValue), "a decimal value is a finite number");
        if (value.kind != ParameterKind::Text)
            fuzz::check(value.textValue.isEmpty(), "only a text entry holds text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setMessagePresenter(std::make_shared<SilentPresenter>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const int module = input.byte() | input.byte() << 8;
    const int parameter = input.byte();
    // The ERP's text is Windows-1252, where the separator þ is the byte 254.
    const QString text = QString::fromLatin1(input.rest());
    setParameterMemory(text.split(u'\n'));
    checkParameter(module, parameter);
    // The modules and parameters the memory names itself, so that its own entries are read.
    for (const QString& line : text.split(u'\n')) {
        const QStringList fields = line.split(kParameterMemorySeparator);
        if (fields.size() >= 2 && fields[0].trimmed() == QLatin1String("M"))
            checkParameter(fields[1].trimmed().toInt(), parameter);
    }
    setParameterMemory(std::nullopt);
    return 0;
}
