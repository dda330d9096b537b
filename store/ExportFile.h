#pragma once
// The export files of the program folder (daocuTemp.txt), the draws' and the
// bets' alike: written under a private temporary name beside their place
// (0600), on the disk before they take that place in one rename. Whatever lay
// at the path (an older file of any rights, a link to a file elsewhere, a
// FIFO) is replaced, never written through or into; an export that fails
// leaves it as it was and nothing beside it.

#include <QByteArray>
#include <QString>

class ExportFile {
public:
    explicit ExportFile(QString path);
    // An export not put in place leaves nothing behind.
    ~ExportFile();
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // Each step gives false when it failed; errorString() says why.
    bool open();
    bool write(const QByteArray &bytes);
    // Puts the bytes on the disk, then the file in its place, on a thread of
    // their own while the window answers.
    bool commit();
    // Leaves the path as it was and nothing beside it; the file is closed
    // and removed on a thread of its own while the window answers (as it is
    // when the export fails or is dropped unfinished).
    void giveUp();
    QString errorString() const { return m_error; }

    // The whole of bytes as the file at path, in the same way.
    static bool writeWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

private:
    bool fail(int error);
    void discard();

    QString m_path;
    QString m_part;
    int m_fd = -1;
    QString m_error;
};
