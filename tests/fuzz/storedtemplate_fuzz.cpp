// A stored template as the template store loads it from SFTITM: anyone with template rights
// can store any bytes there. Loading either gives a template or throws the error the renderer
// logs; and a definition that loaded is written back as a document that loads as the same.
#include "fuzzsupport.h"
#include "platform/error.h"
#include "rendering/storedtemplate.h"
#include "report/definitionjson.h"

using namespace tresvia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const StoredTemplate stored = storedTemplateFromJson(bytes);
        const QByteArray written = definitionToJson(stored.report);
        QByteArray again;
        try {
            again = definitionToJson(definitionFromJson(written));
        } catch (const Error& error) {
            fuzz::fail("a definition written back loads again", error.message() + u'\n' + QString::fromUtf8(written));
        }
        fuzz::check(again == written, "a definition written back loads as the same", QString::fromUtf8(written));
    } catch (const Error&) {
        // The renderer logs it as "Error en crear archivo PDF " and the message.
    }
    return 0;
}
