// The PDF file of one queued document. Its name is built from a number or a code that another
// program wrote into the queue, so the name is checked before it is used as a path.
#pragma once

#include <QString>

namespace tresvia {

// folder + "/" + prefix + key + ".pdf". Throws Error when the key holds a path separator, "..",
// or a control character (NUL included): such a name could reach outside the folder.
QString DocumentFilePath(const QString& folder, const QString& prefix, const QString& key);

// Removes a file left by an earlier request, so that only a file made for this one can be
// attached. Throws Error when it stays.
void RemoveOldDocument(const QString& path);

}  // namespace tresvia
