#include "orders/core/MeasFileStream.h"

#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QFile>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Values read at a time: a bounded piece whatever the file (32 KB).
constexpr qsizetype kValuesPerRead = 4096;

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

namespace {

// A record's bytes are its value's bytes where the machine stores numbers
// little-endian and the value's fields lie at the record's offsets with
// nothing between them (checked here, when the program is built): then the
// records are read straight into the values. Elsewhere each record is decoded
// field by field.
constexpr bool kRecordsAreValues = Q_BYTE_ORDER == Q_LITTLE_ENDIAN && sizeof(TMeasValue) == TMeasValue::Size
                                   && offsetof(TMeasValue, frequency) == TMeasValue::OffFrequency
                                   && offsetof(TMeasValue, level) == TMeasValue::OffLevel
                                   && offsetof(TMeasValue, levelOffset) == TMeasValue::OffLevelOffset
                                   && offsetof(TMeasValue, normCode) == TMeasValue::OffNormCode
                                   && offsetof(TMeasValue, channelRow) == TMeasValue::OffChannelRow;

void decodeRecords(const unsigned char *__restrict bytes, TMeasValue *__restrict out, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        out[i] = TMeasValue::decodeFrom(bytes + i * TMeasValue::Size);
    }
}

} // namespace

bool MeasFileStream::append(QVector<TMeasValue> &out, qint64 most)
{
    const qint64 n = qMin<qint64>(qMax<qint64>(most, 0), remaining());
    if (n > 0 && m_fd < 0) {
        return false;
    }
    if (kRecordsAreValues && out.isEmpty() && n > 0) {
        // A whole read: the records straight into the list's own storage,
        // allocated for them and never zeroed first (a list made with n values
        // would zero them all before the read writes them again).
        QArrayDataPointer<TMeasValue> storage(QTypedArrayData<TMeasValue>::allocate(qsizetype(n)));
        if (!storage.data() || !readAt(reinterpret_cast<char *>(storage.data()), n * TMeasValue::Size,
                                       TMeasHeader::Size + m_read * TMeasValue::Size)) {
            fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Unreadable);
            return false;
        }
        storage.size = qsizetype(n);
        out = QVector<TMeasValue>(std::move(storage));
        m_read += n;
        return true;
    }
    const qsizetype start = out.size();
    out.resize(start + qsizetype(n));
    TMeasValue *values = out.data() + start;
    // One bounded buffer, whatever the file holds, where records are decoded.
    unsigned char buffer[kRecordsAreValues ? 1 : kValuesPerRead * TMeasValue::Size];
    for (qint64 done = 0; done < n;) {
        // Straight into the values the records come in one read.
        const qint64 piece = kRecordsAreValues ? n - done : qMin<qint64>(n - done, kValuesPerRead);
        const qint64 offset = TMeasHeader::Size + (m_read + done) * TMeasValue::Size;
        char *into = kRecordsAreValues ? reinterpret_cast<char *>(values + done) : reinterpret_cast<char *>(buffer);
        if (!readAt(into, piece * TMeasValue::Size, offset)) {
            out.resize(start);
            fail(MFFM::ReadResult::NotLoaded, Failure::Kind::Unreadable);
            return false;
        }
        if (!kRecordsAreValues) {
            decodeRecords(buffer, values + done, piece);
        }
        done += piece;
    }
    m_read += n;
    return true;
}

bool MeasFileStream::read(QVector<TMeasValue> &out, qsizetype most)
{
    out.clear();
    return append(out, most);
}
