// The activity log of one run: its lines in memory and in HISTORIAL.TXT as ANSI text, each line
// ended by CR LF. A run starts the file afresh with its first line. Each further line is
// appended and flushed rather than rewriting the whole file, yet the file always ends up with
// the bytes a rewrite of every line would leave, even after a failed write.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace tresvia {

class ActivityLog {
public:
    // Begins a run's log in the file at path; the file is replaced when the first line is written.
    void start(const QString& path);
    // Keeps the line and brings the file up to date. Throws Error when the file cannot be
    // written; the line stays in the log and reaches the file with the next write that succeeds.
    void write(const QString& line);
    // Forgets the lines and lets go of the file.
    void release();

    const QStringList& lines() const { return lines_; }

private:
    QString path_;
    QStringList lines_;
    QFile file_;
    qsizetype linesInFile_ = 0;
};

}  // namespace tresvia
