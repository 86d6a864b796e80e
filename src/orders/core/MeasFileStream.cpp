#include "orders/core/MeasFileStream.h"

#include "orders/core/Unit_ErrnoShowMessage.h"

MFFM::ReadResult MeasFileStream::fail(MFFM::ReadResult result, Failure::Kind kind)
{
    m_file.close();
    m_failed = result;
    m_failureKind = kind;
    return result;
}

Failure MeasFileStream::failure() const
{
    return ESM::FileError(static_cast<int>(m_failed), m_path, m_failureKind);
}

MFFM::ReadResult MeasFileStream::open(const QString &path)
{
    m_path = path;
    m_failed = MFFM::ReadResult::Ok;
    m_count = 0;
    m_read = 0;
    m_file.close();
    m_file.setFileName(path);
    // Unbuffered: each read goes straight into its buffer.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return fail(MFFM::ReadResult::CannotOpen, ESM::FileError(ESM::CannotOpen, path).kind);
    }
    const qint64 size = m_file.size();
    const qint64 present = size < TMeasHeader::Size ? 0 : (size - TMeasHeader::Size) / TMeasValue::Size;
    if (present < 1) {
        return fail(MFFM::ReadResult::CannotOpen, Failure::Kind::Malformed);
    }
    const std::optional<TMeasHeader> header = TMeasHeader::fromBytes(m_file.read(TMeasHeader::Size));
    if (!header) {
        return fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Unreadable);
    }
    if (header->version() != TMeasHeader::kVersion) {
        return fail(MFFM::ReadResult::WrongVersion, Failure::Kind::Malformed);
    }
    m_header = *header;
    m_count = qMin<qint64>(present, header->valueCount());
    return MFFM::ReadResult::Ok;
}

bool MeasFileStream::read(QVector<TMeasValue> &out, qsizetype most)
{
    const qsizetype n = qsizetype(qMin<qint64>(qMax<qsizetype>(most, 0), remaining()));
    const QByteArray bytes = m_file.read(qint64(n) * TMeasValue::Size);
    if (bytes.size() != qint64(n) * TMeasValue::Size) {
        fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Unreadable);
        return false;
    }
    out.resize(n);
    TMeasValue *value = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        value[i] = TMeasValue::decode(bytes, i * TMeasValue::Size);
    }
    m_read += n;
    return true;
}
