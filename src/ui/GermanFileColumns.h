#pragma once

#include <QIdentityProxyModel>

class QHeaderView;

// The columns of a file list (QFileSystemModel) as a German user reads them.
// Qt writes sizes and dates in the machine's own locale ("252 bytes",
// "13 Dec 2024 10:07:34" on a machine set to English or C); this view of the
// model shows them as the rest of the program does: "252 Bytes",
// "1,5 kB", "13.12.2024 10:07". The program's own kinds of file get their
// names in the type column ("Messwertdatei"); names pass unchanged.
class GermanFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

    // Widens the size, type and date columns of a file list's header to
    // what these texts need ("1.023,9 kB", "13.12.2024 10:07").
    static void fitColumns(QHeaderView &header);

    // The name of the program's kind of file `fileName` is, by its ending
    // ("Messwertdatei" for .mwd); empty for any other file.
    static QString kindText(const QString &fileName);

    // The texts on their own, for whoever shows sizes and dates of files.
    static QString sizeText(qint64 bytes);
    static QString dateText(const QDateTime &modified);
};
