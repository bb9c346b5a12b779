#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <memory>

namespace kestrin {

// The one folder where the program keeps what it must remember between runs, per user: small
// files, each read whole and replaced in one step, readable and writable by the user only.
//
//   macOS   ~/Library/Application Support/Orvala Software/Kestrin/
//   Linux   $XDG_DATA_HOME/Orvala Software/Kestrin/ (XDG_DATA_HOME defaults to ~/.local/share)
//
// Nothing else is written there; each kind of state has a file of its own beside the others.
class UserStateFolder {
public:
    // `path`: the folder (the user's own by default); a test names one of its own.
    explicit UserStateFolder(QString path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }

    struct Contents {
        enum class Status {
            Read,       // `bytes` holds the whole file
            Missing,    // no such file (nor folder): nothing kept yet
            Unreadable, // there, but not a regular file, too large, or not readable: `error` says why
        };
        Status status = Status::Missing;
        QByteArray bytes;
        int errorNumber = 0; // errno, where the system gave one
        QString error;
    };
    // The file `name` in the folder, when it is a regular file of at most `maxSize` bytes.
    Contents read(const QString &name, qint64 maxSize) const;

    // The file `name` read as read() reads it, as one JSON object: what every record of the folder
    // is. A file that is there and readable but holds no JSON object is NotAnObject; what that
    // means (an empty record, a record that cannot be used) is the caller's to say.
    struct Object {
        enum class Status {
            Read, // `object` holds the file's object
            Missing,
            Unreadable, // as Contents: `errorNumber` and `error` say why
            NotAnObject,
        };
        Status status = Status::Missing;
        QJsonObject object;
        int errorNumber = 0;
        QString error;
    };
    Object readObject(const QString &name, qint64 maxSize) const;

    // Replaces the file `name` with `bytes` in one step: the folder is made (mode 0700) when
    // missing, the bytes go to a new file (mode 0600) beside it, reach the disk, and are renamed
    // over the old one, so a reader finds the old content or the new one, never a part. Empty when
    // done, else why not.
    QString write(const QString &name, const QByteArray &bytes) const;

    // An exclusive lock on the file ".<name>.lock" in the folder (made when missing), held for as
    // long as the returned object lives, so that a read, a change and a write of `name` by two runs
    // at once follow each other instead of the later write undoing the earlier one. The system's
    // file lock: it ends with the process that held it, however that ends. Null, with the reason
    // in `problem`, when it is not had within `patience`.
    class Lock {
    public:
        explicit Lock(int descriptor) : m_descriptor(descriptor) {}
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        int m_descriptor;
    };
    std::unique_ptr<Lock> lock(const QString &name, std::chrono::milliseconds patience, QString *problem) const;

private:
    QString m_path;
};

} // namespace kestrin
