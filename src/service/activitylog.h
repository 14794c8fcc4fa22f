// The activity log of one run: HISTORIAL.TXT as ANSI text, each line ended by CR LF. A run
// starts the file afresh with its first line; every further line is appended. Nothing is kept
// once it is in the file, so a service that runs for months holds no more than the line at
// hand.
#pragma once

#include <QByteArray>
#include <QString>

namespace tresvia {

class ActivityLog {
public:
    // Begins a run's log in the file at path; the file is replaced when the first line is written.
    void start(const QString& path);
    // Adds the line to the file. The file is opened for each line and closed again, so that an
    // operator who truncates it or moves it away (log rotation) finds the next line at the
    // start of a file at that path. Throws Error when the file cannot be written; what did not
    // reach the file goes out ahead of the next line that can be written.
    void write(const QString& line);
    // Forgets what is pending and lets go of the file.
    void release();

private:
    QString path_;
    bool replaceFile_ = false;
    QByteArray pending_;
};

}  // namespace tresvia
