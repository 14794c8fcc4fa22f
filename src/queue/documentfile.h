// The PDF file of one queued document. Its name is built from a number or a code that another
// program wrote into the queue, so the name is checked before it is used as a path.
#pragma once

#include <QString>

namespace tresvia {

// folder + "/" + prefix + key + ".pdf". Throws Error when the key holds a path separator, "..",
// or a control character (NUL included): such a name could reach outside the folder.
QString DocumentFilePath(const QString& folder, const QString& prefix, const QString& key);

// The file the service writes for a queued document of that type ("E" Pedido_, "LP"
// Lista_Precios_, "AV" Analisis_De_Vencimiento_, each + number + ".pdf"); empty for a type
// without a document. Throws as DocumentFilePath.
QString QueuedDocumentPath(const QString& folder, const QString& type, const QString& number);

// Removes a file left by an earlier request, so that only a file made for this one can be
// attached. Throws Error when it stays.
void RemoveOldDocument(const QString& path);

}  // namespace tresvia
