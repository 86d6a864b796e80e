#pragma once

#include "archive/ArchiveService.h"
#include "archive/VerlaufUi.h"
#include "archive/core/ArchiveHistoryView.h"

#include <QWidget>

#include <memory>
#include <optional>

class MainWindowServices;
class QPrinter;
class QTimer;

// "Verlauf": one point's levels on the ticked channels over its measuring
// dates, with the limit window of the active limit profile, and the table of
// the levels below. Read from the archive by its worker; the window shows
// what comes back.
class TFormVerlauf : public QWidget
{
    Q_OBJECT
public:
    // `channels` are ticked at the start (the first channel when none of
    // them is measured at the point).
    TFormVerlauf(MainWindowServices &frame, ArchiveService &archive, const QString &pointKey, const QString &pointName,
                 const QStringList &channels, QWidget *parent = nullptr);
    ~TFormVerlauf() override;

    // Handlers.
    void verlListKanalChange();
    void verlBtnBildClick();
    void verlBtnDruckenClick();
    void verlBtnAbbrechenClick();
    void verlCbEinheitChange(int index);

    const ArchiveHistoryView &view() const { return m_view; }
    QStringList channelsShown() const;
    // Waits for the archive's answer.
    bool loading() const { return bool(m_call); }

signals:
    // The levels asked for are shown (or why not).
    void shown();

private:
    void show(const QStringList &channels);
    void loadStarted(const QString &what);
    void loadEnded();
    void showView(const Outcome<ArchiveHistoryView> &view);

    MainWindowServices &m_frame;
    ArchiveService &m_archive;
    QString m_pointKey;
    QString m_pointName;
    QStringList m_channels;
    std::optional<LevelKind> m_kind; // none: the newest measurement's
    ArchiveHistoryView m_view;
    ArchiveService::Call m_call;
    QTimer *m_busyDelay = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    VerlaufUi ui;
};
