// Report definitions as JSON documents, the form in which layouts are stored and exchanged.
//
//     {"name": "...", "units": "mm" | "in",
//      "page": {"paper": "A4" | "width": n, "height": n, "orientation": "portrait" | "landscape",
//               "margins": n | {"left": n, "top": n, "right": n, "bottom": n}},
//      "dataView": {"name": "...", "sql": "..."},
//      "title" | "pageHeader" | "detail" | "pageFooter" | "summary": band,
//      "groups": [{"name", "breakField", "keepTogether", "reprintHeader", "header": band, "footer": band}]}
//     band: {"height": n, "visible": bool, "printOnLastPage": bool, "items": [item, ...]}
//     item: {"type": "label" | "field" | "system" | "computed" | "line" | "rectangle", "name",
//            "left", "top", "width", "height", "text", "field", "system", "calculation", "format",
//            "blankWhenZero", "alignment", "wordWrap", "font", "color", "fill", "lineWidth", "visible"}
//
// Lengths are in the document's units (millimetres unless "units" says inches); font sizes are
// points. Callbacks (visibleIf, valueOf) belong to code and are not part of the document.
#pragma once

#include "report/reportdefinition.h"

#include <QByteArray>

namespace tresvia {

// Throws Error naming the place of the fault, e.g. "groups[0].header.items[2].format: se
// esperaba un texto", or the line and column of a syntax error.
ReportDefinition definitionFromJson(const QByteArray& json);
// Indented, in millimetres, leaving out what has its default value.
QByteArray definitionToJson(const ReportDefinition& definition);

}  // namespace tresvia
