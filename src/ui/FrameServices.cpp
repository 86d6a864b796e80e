/*
 * Looks up the numbered line edits of each family by object name, once, so that pages can then
 * fetch them by prefix and index.
 */
#include "ui/FrameServices.h"

#include <QRegularExpression>
#include <QWidget>

FrameServices::FrameServices(QObject *parent)
    : QObject(parent)
{
}

void FrameServices::collectEditFamilies(QWidget *root)
{
    static const struct { const char *prefix; int count; } families[] = {
        {"msvEdit", 10}, {"msvCopyEdit", 10}, {"slwLMEdit", 10}, {"samwEdit", 11}, {"empEdit", 11},
    };
    m_families.clear();
    for (const auto &f : families) {
        // A name that is not found leaves its slot null, so each family keeps its full count:
        // msvEdit0 to msvEdit9, samwEdit0 to samwEdit10.
        QVector<QLineEdit *> edits(f.count, nullptr);
        for (int i = 0; i < f.count; ++i) {
            edits[i] = root->findChild<QLineEdit *>(QLatin1String(f.prefix) + QString::number(i));
        }
        m_families.insert(QLatin1String(f.prefix), edits);
    }
}

QLineEdit *FrameServices::familyEdit(const QString &prefix, int index) const
{
    const QVector<QLineEdit *> edits = m_families.value(prefix);
    // An unknown prefix gives an empty list, and so null for any index.
    return index >= 0 && index < edits.size() ? edits[index] : nullptr;
}
