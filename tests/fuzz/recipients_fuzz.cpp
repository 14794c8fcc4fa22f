// An address list as the settings or an ERP column hold it. Whatever the text, every recipient
// added is a piece of the list that passes the address check, in the order met.
#include "fuzzsupport.h"
#include "queue/recipients.h"

using namespace tresvia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString list = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList recipients;
    AddRecipients(recipients, list);

    const QStringList pieces = list.split(u';');
    fuzz::check(recipients.size() <= pieces.size(), "no more recipients than pieces", list);
    qsizetype next = 0;
    for (const QString& address : recipients) {
        fuzz::check(IsValidAddress(address), "only valid addresses are added", address);
        fuzz::check(address.count(u'@') == 1 && !address.contains(u';') && !address.contains(u' '),
                    "an address holds one @ and no separator or blank", address);
        next = pieces.indexOf(address, next);
        fuzz::check(next >= 0, "each recipient is a whole piece of the list, in order", address);
        ++next;
    }

    QString rest = list;
    const QString first = SplitNext(rest, QStringLiteral(";"), true, 1);
    const bool whole = list.contains(u';') ? first + u';' + rest == list : first == list && rest.isEmpty();
    fuzz::check(whole, "splitting loses nothing", list);
    return 0;
}
