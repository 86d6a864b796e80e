#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user: the first start listens on a local socket;
// a later start tells it to come to the front and then ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);

    // True when another instance answered (and was asked to come forward).
    bool notifyRunning();
    // Starts listening; false when that was impossible.
    bool listen();

    static QString defaultKey();

signals:
    void activationRequested();

private:
    QString m_key;
    QLocalServer *m_server = nullptr;
};
