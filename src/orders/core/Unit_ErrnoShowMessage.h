#pragma once

#include "common/Outcome.h"

#include <QString>

// The three messages of the measurement file readers. Stateless.
class ESM
{
public:
    enum Code {
        WrongVersion = 0, // the file version is not 1
        CannotOpen = 1,   // the measurement file cannot be opened (or holds no value)
        NotLoaded = 2,    // reading failed; names the path
    };

    // The message text of a code (empty for an unknown code).
    static QString FileErrorText(int code, const QString &path);
    // The failure of a reader with the message of `code`: a wrong version is
    // Malformed; a file that cannot be opened or read is Missing when it is
    // not there, else Unreadable.
    static Failure FileError(int code, const QString &path);
    // The same with the kind the reader knows (a file too short: Malformed).
    static Failure FileError(int code, const QString &path, Failure::Kind kind);

    // The note on a file that holds fewer value records than its header
    // announces (a copy cut short): which file, how many it holds of how many.
    static QString FewerValuesText(const QString &path, qint64 held, qint64 announced);
};
