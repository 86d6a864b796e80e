#include "protocols/core/ProtocolFill.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "protocols/core/ProtocolVariables.h"
#include "protocols/core/TProtocolDesign.h"

#include <QFileInfo>

#include <algorithm>
#include <QHash>

#include <cmath>
#include <optional>

namespace {

// The cell of a value that is not there, one shared text for every such cell.
const QString &noValueText()
{
    static const QString text = QLatin1String(ProtocolFill::kNoValue);
    return text;
}

using PV = ProtocolVariables;

// A placeholder of the design, parsed once per filling.
struct Variable
{
    int col;
    int row;
    PV::Placeholder placeholder;
    TFontRecord font;
};

QVector<Variable> variablesOf(const TProtocolDesign &design)
{
    QVector<Variable> out;
    for (qsizetype i = 0; i < design.cellCount(); ++i) {
        const TProtocolDesignRecord &r = design.cellRecord(i);
        if (r.variable != 1) {
            continue;
        }
        // Anything not exactly of the two forms stays as designed.
        if (const std::optional<PV::Placeholder> p = PV::Parse(r.text)) {
            out.append({r.col, r.row, *p, r.font()});
        }
    }
    return out;
}

// The plan frequency column of a frequency kind q (−1 for none).
int planColumn(int q, const TextGrid &plan, int row)
{
    switch (q) {
    case 0:
        return TKE::ColLowerLimit;
    case 1:
        return TKE::ColUpperLimit;
    case 2:
        return plan.cell(TKE::ColKind, row) == QLatin1String("A") ? TKE::ColPictureCarrier : TKE::ColCentreFreq;
    case 3:
        return TKE::ColSoundCarrier1;
    case 4:
        return TKE::ColSoundCarrier2;
    default:
        return -1;
    }
}

// The channel plan of the filling: the one in the page's hidden grid, replaced
// by the plan a file names when that plan exists. Each plan file is read once
// per filling; the frequencies looked up in it are kept until it changes.
class PlanState
{
public:
    PlanState(const QString &programFolder, TextGrid &grid, QString &label)
        : m_folder(programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/')),
          m_grid(grid), m_label(label)
    {
    }

    // The plan as the measurement model reads it, prepared once per plan.
    const std::shared_ptr<const MeasPlan> &measPlan()
    {
        if (!m_measPlan || m_measPlanPath != m_label) {
            m_measPlan = MeasPlan::Shared(m_grid.rows());
            m_measPlanPath = m_label;
        }
        return m_measPlan;
    }

    // Once per file, before its first channel variable.
    void takePlanOf(const TMeasHeader &header)
    {
        const QString field = header.text(TMeasHeader::Text::PlanName);
        const QString name = TKE::TrimPlanName(field, int(TMeasHeader::WidthPlanName));
        // A name with folders would reach outside the plan folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
            return;
        }
        const QString path = m_folder + name;
        if (path == m_loadedPath || !QFileInfo(path).isFile()) {
            return;
        }
        if (GridTextFile::load(path, m_grid)) {
            m_label = path;
            m_loadedPath = path;
            m_codes.clear();
        }
    }

    // The frequency code of plan row c + 1 at kind q; nothing when the plan
    // has no such row or cell, or the cell is no number.
    std::optional<double> code(int c, int q)
    {
        const qint64 key = qint64(c) * 8 + q;
        const auto it = m_codes.constFind(key);
        if (it != m_codes.constEnd()) {
            return *it;
        }
        std::optional<double> result;
        const int row = c + 1;
        const int col = planColumn(q, m_grid, row);
        double mhz = 0;
        if (col >= 0 && row < m_grid.rowCount() && col < m_grid.colCount()
            && GermanFormat::toDouble(m_grid.cell(col, row), &mhz)) {
            double f = mhz * MeasCodes::kCodesPerMHz;
            // Typed frequencies on the raster are whole codes; keep binary
            // fractions from missing an exact match.
            const double whole = std::nearbyint(f);
            if (std::fabs(f - whole) < 1e-6) {
                f = whole;
            }
            result = f;
        }
        m_codes.insert(key, result);
        return result;
    }

private:
    QString m_folder;
    TextGrid &m_grid;
    QString &m_label;
    QString m_loadedPath;
    QHash<qint64, std::optional<double>> m_codes;
    std::shared_ptr<const MeasPlan> m_measPlan;
    QString m_measPlanPath;
};

bool namesNoPlan(const TMeasHeader &header)
{
    const QString start = header.text(TMeasHeader::Text::PlanName).left(5);
    for (const QChar ch : start) {
        if (ch != QLatin1Char(' ')) {
            return false;
        }
    }
    return true;
}

} // namespace

QString ProtocolFill::NoDesignMessage()
{
    return QStringLiteral("Fehler: Es wurde keine Protokoll Design Datei geladen!!");
}

QString ProtocolFill::AbortMessage()
{
    return QStringLiteral("Fehler --> Abbruch");
}

QString ProtocolFill::PointFieldText(const TMeasHeader &header, int field)
{
    using T = TMeasHeader::Text;
    static const T fields[] = {T::Name, T::Street, T::HouseNo, T::FlatNo, T::PostCode,
                               T::Town, T::FirstName, T::LastName, T::Date};
    constexpr int unitField = 9;
    if (field >= 0 && field < int(std::size(fields))) {
        return header.text(fields[field]);
    }
    if (field == unitField) {
        return MeasCodes::unitName(header.storedLevelUnit());
    }
    return QString();
}

QString ProtocolFill::LevelText(const TMeasFile &file, double code, const QString &unit)
{
    const TMeasHeader &h = file.header;
    qsizetype index = -1;
    if (h.mode() == MeasCodes::kModeSingleValues) {
        // Every value is searched: an order of channels lists its values in
        // plan order, so the header's first and last frequency (the first and
        // the last value) need not enclose the others.
        for (qsizetype i = 0; i < file.values.size(); ++i) {
            if (file.values[i].frequency == code) {
                index = i;
                break;
            }
        }
    } else if (h.mode() == MeasCodes::kModeScan && h.raster() != 0 && code >= h.firstFrequency()
               && code <= h.lastFrequency()) {
        index = GermanFormat::roundHalfEven((code - h.firstFrequency()) / h.raster());
    }
    if (index < 0 || index >= file.values.size()) {
        return noValueText();
    }
    // Whole dB of the exact tenths, halves away from zero, as the level's
    // text shows it everywhere.
    const TMeasValue &v = file.values[index];
    return QString::number(GermanFormat::divRoundHalfAway(TGA::LevelTenths(unit, unit, v.level, v.levelOffset), 10));
}

bool ProtocolFill::HasResultVariables(const TProtocolDesign &design)
{
    const QVector<Variable> variables = variablesOf(design);
    return std::any_of(variables.begin(), variables.end(),
                       [](const Variable &v) { return v.placeholder.kind == PV::Kind::Result; });
}

QString ProtocolFill::ResultText(const LimitCheckFile &checked, int planRow, double code, bool centre)
{
    if (!checked.measured) {
        return NotMeasuredText();
    }
    const LimitCheckRow *atCode = nullptr;
    bool wholeChannel = false;
    for (const LimitCheckRow &r : checked.rows) {
        if (r.planRow != planRow) {
            continue;
        }
        if (r.role == MeasRole::ScanPeak || r.role == MeasRole::FmStation) {
            wholeChannel = true;
        } else if (r.frequency == code && (!atCode || LimitCheckFile::Worse(r, *atCode))) {
            // A carrier measured twice gives the worse of its two results.
            atCode = &r;
        }
    }
    if (atCode) {
        return checked.resultWithLevel(*atCode);
    }
    // A scanned channel is judged once, at its peak; the FM band by its
    // worst station.
    if (centre && wholeChannel) {
        return checked.resultWithLevel(*checked.channelResult(planRow));
    }
    return noValueText();
}

QString ProtocolFill::NotMeasuredText()
{
    return QStringLiteral("nicht gemessen");
}

QSize ProtocolFill::FixedPitchSize(const TFontRecord &font, const QString &text)
{
    return QSize(int(text.size()) * font.size, std::abs(font.height));
}

Outcome<ProtocolFill::Filled> ProtocolFill::FillProtocol(const TProtocolDesign &design, const QStringList &paths,
                                                         const QString &programFolder, TStringAlignGrid &grid,
                                                         TextGrid &planGrid, QString &planLabel,
                                                         const TTextMeasurer &measure, const LimitProfile *limits)
{
    if (design.isEmpty()) {
        return Failure::make(Failure::Kind::Refused, QString(), NoDesignMessage());
    }
    // One repaint for the whole filling.
    grid.beginUpdate();
    TGA::ApplyDesign(design, grid);
    const QVector<Variable> variables = variablesOf(design);
    PlanState plan(programFolder, planGrid, planLabel);
    // Files cut short are filled with what they hold, and named once at the end.
    QStringList fewerValues;
    int k = -1;
    for (const QString &path : paths) {
        Outcome<Measurement> read = MeasReader::read(path);
        if (!read) {
            grid.endUpdate();
            return Failure::make(read.failure().kind, path, AbortMessage()).after(read.failure());
        }
        Measurement &measurement = *read;
        const TMeasFile file{measurement.header, measurement.values};
        if (measurement.holdsFewerValues()) {
            fewerValues << measurement.fewerValuesText();
        }
        ++k;
        // Whether channel variables get values from this file, decided at its
        // first channel variable (which also takes the file's plan).
        std::optional<bool> channelValues;
        // The file judged at its first result variable.
        std::optional<LimitCheckFile> checked;
        const QString unit = MeasCodes::unitName(file.header.storedLevelUnit());
        for (const Variable &v : variables) {
            const PV::Placeholder &p = v.placeholder;
            const int col = v.col + (p.mode == PV::Right ? k : 0);
            const int row = v.row + (p.mode == PV::Down ? k : 0);
            if (col >= grid.colCount()) {
                grid.setColCount(col + 1);
            }
            if (row >= grid.rowCount()) {
                grid.setRowCount(row + 1);
            }
            QString text;
            if (p.kind == PV::Kind::Point) {
                text = PointFieldText(file.header, p.field);
            } else {
                text = noValueText();
                if (!channelValues) {
                    channelValues = !namesNoPlan(file.header) && !planLabel.isEmpty();
                    if (*channelValues) {
                        plan.takePlanOf(file.header);
                    }
                }
                if (*channelValues) {
                    if (const std::optional<double> code = plan.code(p.channel, p.freq)) {
                        if (p.kind == PV::Kind::Channel) {
                            text = LevelText(file, *code, unit);
                        } else if (limits) {
                            if (!checked) {
                                measurement.attachPlan(plan.measPlan());
                                checked = LimitCheck::Judge(measurement, *limits);
                            }
                            text = ResultText(*checked, p.channel + 1, *code, p.freq == 2);
                        }
                    }
                }
            }
            grid.setCell(col, row, text);
            grid.setCellFont(col, row, v.font);
            const QSize size = measure(v.font, text);
            if (grid.colWidth(col) < size.width()) {
                grid.setColWidth(col, size.width());
            }
            if (grid.rowHeight(row) < size.height() + 5) {
                grid.setRowHeight(row, size.height() + 5);
            }
        }
    }
    grid.endUpdate();
    return Filled{k + 1, fewerValues.join(QLatin1Char('\n'))};
}
