#pragma once

#include "common/SpreadsheetApp.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <memory>

// A spreadsheet application whose workbook lives in memory: sheets of cells
// by column and row (from 1). It answers as the office does: an address
// beyond the largest sheet reads as empty, a malformed one fails. It can be
// made to die after a number of cell reads, as an office killed mid-work.
class MemorySpreadsheetApp : public SpreadsheetApp
{
public:
    struct Sheet
    {
        QString name;
        QHash<QPair<int, int>, QString> cells; // (column, row) → text
    };
    QVector<Sheet> sheets;
    // Reads that succeed before the application dies; negative: it never dies.
    int readsBeforeDeath = -1;
    // Workbooks saved, by path.
    QHash<QString, QVector<Sheet>> saved;

    bool Start() override { return alive(); }
    bool Hide() override { return alive(); }
    bool Open(const QString &, OpenMode) override { return alive() && (m_open = true); }
    bool New() override
    {
        if (!alive()) {
            return false;
        }
        sheets = {Sheet{QStringLiteral("Tabelle1"), {}}};
        return m_open = true;
    }
    bool SheetCount(int &count) override
    {
        count = int(sheets.size());
        return workbook();
    }
    bool SheetName(int index, QString &name) override
    {
        if (!workbook()) {
            return false;
        }
        if (index < 1 || index > sheets.size()) {
            return fail(refusedMessage(QStringLiteral("Tabelle %1").arg(index)));
        }
        name = sheets[index - 1].name;
        return true;
    }
    bool Activate(int index) override
    {
        if (!workbook()) {
            return false;
        }
        if (index < 1 || index > sheets.size()) {
            return fail(refusedMessage(QStringLiteral("Tabelle %1").arg(index)));
        }
        m_active = index - 1;
        return true;
    }
    bool ReadCell(const QString &address, QString &text) override
    {
        if (!workbook()) {
            return false;
        }
        if (readsBeforeDeath == 0) {
            m_dead = true;
            return fail(diedMessage());
        }
        if (readsBeforeDeath > 0) {
            --readsBeforeDeath;
        }
        int column = 0, row = 0;
        switch (parseAddress(address, &column, &row)) {
        case Address::Malformed:
            return fail(malformedAddressMessage(address));
        case Address::OutsideSheet:
            text.clear();
            return true;
        case Address::Valid:
            break;
        }
        text = m_active < sheets.size() ? sheets[m_active].cells.value({column, row}) : QString();
        return true;
    }
    bool WriteCell(const QString &address, const QString &text) override
    {
        if (!workbook()) {
            return false;
        }
        int column = 0, row = 0;
        switch (parseAddress(address, &column, &row)) {
        case Address::Malformed:
            return fail(malformedAddressMessage(address));
        case Address::OutsideSheet:
            return fail(outsideSheetMessage(address));
        case Address::Valid:
            break;
        }
        sheets[m_active].cells.insert({column, row}, text);
        return true;
    }
    bool Save(const QString &path) override
    {
        if (!workbook()) {
            return false;
        }
        saved.insert(path, sheets);
        return true;
    }
    bool Quit() override
    {
        m_open = false;
        return true;
    }

private:
    bool alive()
    {
        clearError();
        return !m_dead || fail(diedMessage());
    }
    bool workbook()
    {
        if (!alive()) {
            return false;
        }
        return m_open || fail(noWorkbookMessage());
    }

    bool m_open = false;
    bool m_dead = false;
    int m_active = 0;
};
