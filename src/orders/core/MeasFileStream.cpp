#include "orders/core/MeasFileStream.h"

#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Values decoded from one read at a time: a bounded buffer whatever the file.
constexpr qsizetype kValuesPerRead = 8192;

} // namespace

MeasFileStream::~MeasFileStream()
{
    close();
}

void MeasFileStream::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

MFFM::ReadResult MeasFileStream::fail(MFFM::ReadResult result, Failure::Kind kind)
{
    close();
    m_failed = result;
    m_failureKind = kind;
    return result;
}

Failure MeasFileStream::failure() const
{
    return ESM::FileError(static_cast<int>(m_failed), m_path, m_failureKind);
}

bool MeasFileStream::readAt(char *into, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(m_fd, into, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        into += n;
        size -= n;
        offset += n;
    }
    return true;
}

MFFM::ReadResult MeasFileStream::start(const QString &path, qint64 *size)
{
    close();
    m_path = path;
    m_failed = MFFM::ReadResult::Ok;
    m_present = 0;
    m_count = 0;
    m_read = 0;
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe put in a file's place cannot hold the
    // reader; what is not a regular file is refused before it is read.
    m_fd = path.isEmpty() ? -1 : ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        const bool missing = path.isEmpty() || errno == ENOENT || errno == ENOTDIR;
        return fail(MFFM::ReadResult::CannotOpen, missing ? Failure::Kind::Missing : Failure::Kind::Unreadable);
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return fail(MFFM::ReadResult::CannotOpen, Failure::Kind::Unreadable);
    }
    *size = st.st_size;
    m_present = *size < TMeasHeader::Size ? 0 : (*size - TMeasHeader::Size) / TMeasValue::Size;
    return MFFM::ReadResult::Ok;
}

MFFM::ReadResult MeasFileStream::readHeader()
{
    QByteArray bytes(TMeasHeader::Size, Qt::Uninitialized);
    const std::optional<TMeasHeader> header =
        readAt(bytes.data(), TMeasHeader::Size, 0) ? TMeasHeader::fromBytes(bytes) : std::nullopt;
    if (!header) {
        return fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Unreadable);
    }
    m_header = *header;
    m_count = qMin<qint64>(m_present, header->valueCount());
    return MFFM::ReadResult::Ok;
}

MFFM::ReadResult MeasFileStream::open(const QString &path)
{
    qint64 size = 0;
    if (start(path, &size) != MFFM::ReadResult::Ok) {
        return m_failed;
    }
    if (m_present < 1) {
        return fail(MFFM::ReadResult::CannotOpen, Failure::Kind::Malformed);
    }
    if (readHeader() != MFFM::ReadResult::Ok) {
        return m_failed;
    }
    if (m_header.version() != TMeasHeader::kVersion) {
        return fail(MFFM::ReadResult::WrongVersion, Failure::Kind::Malformed);
    }
    return MFFM::ReadResult::Ok;
}

MFFM::ReadResult MeasFileStream::openHeader(const QString &path)
{
    qint64 size = 0;
    if (start(path, &size) != MFFM::ReadResult::Ok) {
        return fail(MFFM::ReadResult::NotLoaded, m_failureKind);
    }
    if (size < TMeasHeader::Size) {
        return fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Malformed);
    }
    return readHeader();
}

bool MeasFileStream::append(QVector<TMeasValue> &out, qint64 most)
{
    qint64 n = qMin<qint64>(qMax<qint64>(most, 0), remaining());
    if (n > 0 && m_fd < 0) {
        return false;
    }
    const qsizetype start = out.size();
    out.resize(start + qsizetype(n));
    TMeasValue *value = out.data() + start;
    QByteArray buffer(qsizetype(qMin<qint64>(n, kValuesPerRead)) * TMeasValue::Size, Qt::Uninitialized);
    while (n > 0) {
        const qsizetype piece = qsizetype(qMin<qint64>(n, kValuesPerRead));
        const qint64 offset = TMeasHeader::Size + m_read * TMeasValue::Size;
        if (!readAt(buffer.data(), qint64(piece) * TMeasValue::Size, offset)) {
            out.resize(start);
            fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Unreadable);
            return false;
        }
        for (qsizetype i = 0; i < piece; ++i) {
            *value++ = TMeasValue::decode(buffer, i * TMeasValue::Size);
        }
        m_read += piece;
        n -= piece;
    }
    return true;
}

bool MeasFileStream::read(QVector<TMeasValue> &out, qsizetype most)
{
    out.clear();
    return append(out, most);
}
