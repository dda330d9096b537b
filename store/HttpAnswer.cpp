#include "store/HttpAnswer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.chop(1);
    return text;
}

// The comma-separated tokens of a field, in lower case, empty ones left out.
QList<QByteArray> tokens(const QByteArray &value)
{
    QList<QByteArray> out;
    for (const QByteArray &part : value.split(',')) {
        const QByteArray token = trimmed(part).toByteArray().toLower();
        if (!token.isEmpty())
            out << token;
    }
    return out;
}

// A line without its line end.
QByteArrayView withoutCr(QByteArrayView line) { return line.endsWith('\r') ? line.chopped(1) : line; }

bool allDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Appends to a body that may reach bound: its room grows as a QByteArray's
// does, but never far past the bound, so that a page of the bound takes
// about its own size and not twice it.
void appendBounded(QByteArray &body, const char *data, qint64 size, qint64 bound)
{
    const qint64 needed = body.size() + size;
    if (needed > body.capacity())
        body.reserve(qsizetype(std::max(needed, std::min<qint64>(2 * needed, bound + 64 * 1024))));
    body.append(data, size);
}

}  // namespace

// Unpacks a gzip or deflate body as it comes. A deflate body is a zlib
// stream by the standard, but some servers send it raw: the first two bytes
// tell which. A gzip body may hold several members one after another, as a
// gzip file may; bytes after a member that start no other one are passed
// over, as gzip readers pass them over.
class HttpAnswer::Unpacker {
public:
    enum class Kind { Gzip, Deflate };
    explicit Unpacker(Kind kind) : m_kind(kind) {}
    ~Unpacker()
    {
        if (m_started)
            inflateEnd(&m_z);
    }
    Unpacker(const Unpacker &) = delete;
    Unpacker &operator=(const Unpacker &) = delete;

    // Unpacks data onto out until out passes limit; false when the data does
    // not unpack.
    bool feed(const char *data, qint64 size, QByteArray &out, qint64 limit)
    {
        if (!m_started) {
            m_lead.append(data, size);
            if (m_kind == Kind::Deflate && m_lead.size() < 2)
                return true;
            if (!start())
                return false;
            const QByteArray lead = std::exchange(m_lead, QByteArray());
            return unpack(lead.constData(), lead.size(), out, limit);
        }
        return unpack(data, size, out, limit);
    }
    // At the end of a stream (of a member, for gzip), with no other begun.
    bool ended() const { return m_ended; }

private:
    bool start()
    {
        int bits = 15 + 16;  // gzip
        if (m_kind == Kind::Deflate) {
            const auto cmf = uchar(m_lead[0]), flg = uchar(m_lead[1]);
            const bool zlibHeader = (cmf & 0x0f) == 8 && (cmf * 256 + flg) % 31 == 0;
            bits = zlibHeader ? 15 : -15;
        }
        std::memset(&m_z, 0, sizeof m_z);
        m_started = inflateInit2(&m_z, bits) == Z_OK;
        return m_started;
    }

    bool unpack(const char *data, qint64 size, QByteArray &out, qint64 limit)
    {
        while (size > 0 && out.size() <= limit) {
            if (m_ended) {
                // Past a deflate stream, or past the members of a gzip body.
                if (m_kind != Kind::Gzip || m_passOver)
                    return true;
                // What follows a member: another one begins with its two
                // magic bytes, whatever else is passed over.
                const qint64 n = std::min<qint64>(size, 2 - m_next.size());
                m_next.append(data, n);
                data += n;
                size -= n;
                if (m_next.size() < 2)
                    return true;
                if (m_next != QByteArrayView("\x1f\x8b")) {
                    m_passOver = true;
                    return true;
                }
                if (inflateReset(&m_z) != Z_OK)
                    return false;
                m_ended = false;
                const QByteArray magic = std::exchange(m_next, QByteArray());
                const char *at = magic.constData();
                qint64 left = magic.size();
                if (!inflateSome(at, left, out, limit))
                    return false;
                continue;
            }
            if (!inflateSome(data, size, out, limit))
                return false;
            // Short of a stream's end, the data is used up or out is past the limit.
            if (!m_ended)
                break;
        }
        return true;
    }

    // Inflates data until it is used up, the stream ends or out passes limit;
    // data and size move past what was used.
    bool inflateSome(const char *&data, qint64 &size, QByteArray &out, qint64 limit)
    {
        char buffer[64 * 1024];
        while (size > 0 && !m_ended && out.size() <= limit) {
            const uInt piece = uInt(std::min<qint64>(size, 1 << 20));
            m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
            m_z.avail_in = piece;
            m_z.next_out = reinterpret_cast<Bytef *>(buffer);
            m_z.avail_out = sizeof buffer;
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            const qint64 used = piece - m_z.avail_in;
            const qint64 made = qint64(sizeof buffer) - m_z.avail_out;
            appendBounded(out, buffer, made, limit);
            data += used;
            size -= used;
            if (rc == Z_STREAM_END)
                m_ended = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                return false;
            else if (used == 0 && made == 0)
                break;
        }
        return true;
    }
    Kind m_kind;
    z_stream m_z{};
    bool m_started = false;
    bool m_ended = false;
    bool m_passOver = false;
    QByteArray m_lead;
    QByteArray m_next;  // the bytes after a gzip member, until two tell what they are
};

HttpAnswer::HttpAnswer(qint64 maxHead, qint64 maxBody) : m_maxHead(maxHead), m_maxBody(maxBody) {}

HttpAnswer::~HttpAnswer() = default;

void HttpAnswer::fail(Fault fault)
{
    if (m_fault == Fault::None)
        m_fault = fault;
}

QByteArray HttpAnswer::field(QByteArrayView name) const
{
    QByteArray value;
    for (const auto &[n, v] : m_fields) {
        if (n.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!value.isEmpty())
            value += ", ";
        value += v;
    }
    return value;
}

QList<QByteArray> HttpAnswer::fieldValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[n, v] : m_fields)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            values << v;
    return values;
}

QByteArray HttpAnswer::takeBody() { return std::exchange(m_body, QByteArray()); }

void HttpAnswer::feed(const char *data, qint64 size)
{
    while (size > 0 && !finished()) {
        const qint64 before = size;
        if (m_stage == Stage::Head)
            takeHead(data, size);
        else
            takeBody(data, size);
        m_received += before - size;
    }
}

void HttpAnswer::takeHead(const char *&data, qint64 &size)
{
    while (size > 0 && m_stage == Stage::Head && !finished()) {
        // Blank lines before a status line are passed over (they count).
        if (m_head.isEmpty() && (*data == '\r' || *data == '\n')) {
            ++data;
            --size;
            if (++m_headTotal > m_maxHead)
                fail(Fault::HeadTooLarge);
            continue;
        }
        const auto *newline = static_cast<const char *>(std::memchr(data, '\n', size_t(size)));
        const qint64 n = newline ? newline - data + 1 : size;
        if (m_headTotal + n > m_maxHead) {
            // The rest of the head is not read: it is too large whatever it holds.
            data += size;
            size = 0;
            fail(Fault::HeadTooLarge);
            return;
        }
        m_head.append(data, n);
        m_headTotal += n;
        data += n;
        size -= n;
        if (!newline || !(m_head.endsWith("\n\n") || m_head.endsWith("\n\r\n")))
            continue;
        if (!parseHead(m_head))
            return;
        m_head.clear();
        // An interim answer (100 Continue and the like) is followed by the real one.
        if (m_status >= 100 && m_status < 200 && m_status != 101) {
            m_fields.clear();
            continue;
        }
        startBody();
    }
}

bool HttpAnswer::parseHead(QByteArrayView head)
{
    QList<QByteArrayView> lines;
    while (!head.isEmpty()) {
        const qsizetype at = head.indexOf('\n');
        lines << withoutCr(head.first(at));
        head = head.sliced(at + 1);
    }
    // "HTTP/1.1 200 OK": the version, three digits, and a reason that is not read.
    const QByteArrayView status = lines.value(0);
    if (!status.startsWith("HTTP/1.") || status.size() < 12 || !allDigits(status.sliced(7, 1)) || status[8] != ' ' ||
        !allDigits(status.sliced(9, 3)) || (status.size() > 12 && status[12] != ' ')) {
        fail(Fault::Malformed);
        return false;
    }
    m_status = status.sliced(9, 3).toByteArray().toInt();
    if (m_status < 100) {
        fail(Fault::Malformed);
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.isEmpty())
            break;
        if (line.front() == ' ' || line.front() == '\t') {
            // A value folded onto the next line belongs to the field before.
            if (!m_fields.isEmpty())
                m_fields.last().second += ' ' + trimmed(line).toByteArray();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        if (name.contains(' ') || name.contains('\t'))
            continue;
        m_fields.append({name.toByteArray().toLower(), trimmed(line.sliced(colon + 1)).toByteArray()});
    }
    return true;
}

void HttpAnswer::startBody()
{
    m_stage = Stage::Body;
    if (m_status == 101) {
        // The connection would change protocol: that was not asked for.
        fail(Fault::Malformed);
        return;
    }
    const QList<QByteArray> transfer = tokens(field("transfer-encoding"));
    const bool chunked = !transfer.isEmpty() && transfer.last() == "chunked";
    for (qsizetype i = 0; i < transfer.size() - (chunked ? 1 : 0); ++i) {
        if (transfer[i] != "identity") {
            fail(Fault::UnknownCoding);
            return;
        }
    }
    const QList<QByteArray> packing = tokens(field("content-encoding"));
    QList<QByteArray> codings;
    for (const QByteArray &c : packing)
        if (c != "identity")
            codings << c;
    if (codings.size() > 1) {
        fail(Fault::UnknownCoding);
        return;
    }
    if (codings.size() == 1) {
        if (codings[0] == "gzip" || codings[0] == "x-gzip")
            m_unpacker = std::make_unique<Unpacker>(Unpacker::Kind::Gzip);
        else if (codings[0] == "deflate")
            m_unpacker = std::make_unique<Unpacker>(Unpacker::Kind::Deflate);
        else {
            fail(Fault::UnknownCoding);
            return;
        }
    }

    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        finishBody();
        return;
    }
    if (chunked) {
        m_framing = Framing::Chunked;
        m_chunkStage = ChunkStage::Size;
        return;
    }
    const QByteArray length = field("content-length");
    if (length.isEmpty()) {
        m_framing = Framing::UntilClose;
        return;
    }
    // The field twice is fine when both say the same.
    const QList<QByteArray> lengths = length.split(',');
    for (const QByteArray &l : lengths) {
        const QByteArrayView digits = trimmed(l);
        if (!allDigits(digits) || digits.size() > 15 || trimmed(lengths[0]) != digits) {
            fail(Fault::Malformed);
            return;
        }
    }
    m_declared = trimmed(lengths[0]).toByteArray().toLongLong();
    // A body sent as it is and said to be too large is refused at once.
    if (!m_unpacker && m_declared > m_maxBody) {
        fail(Fault::TooLarge);
        return;
    }
    m_framing = Framing::Length;
    m_left = m_declared;
    if (m_left == 0)
        finishBody();
}

void HttpAnswer::takeBody(const char *&data, qint64 &size)
{
    switch (m_framing) {
    case Framing::Length:
        takeCounted(data, size);
        if (m_left == 0 && !finished())
            finishBody();
        break;
    case Framing::UntilClose:
        bodyBytes(data, size);
        data += size;
        size = 0;
        break;
    case Framing::Chunked:
        takeChunked(data, size);
        break;
    case Framing::None:
        // Nothing belongs to this answer any more.
        data += size;
        size = 0;
        break;
    }
}

void HttpAnswer::takeCounted(const char *&data, qint64 &size)
{
    const qint64 n = std::min(size, m_left);
    bodyBytes(data, n);
    data += n;
    size -= n;
    m_left -= n;
}

void HttpAnswer::takeChunked(const char *&data, qint64 &size)
{
    while (size > 0 && !finished()) {
        switch (m_chunkStage) {
        case ChunkStage::Size:
        case ChunkStage::Trailer: {
            const auto *newline = static_cast<const char *>(std::memchr(data, '\n', size_t(size)));
            const qint64 n = newline ? newline - data + 1 : size;
            const qint64 bound = m_chunkStage == ChunkStage::Size ? kMaxChunkLine : m_maxHead - m_trailerBytes;
            if (m_line.size() + n > bound) {
                fail(m_chunkStage == ChunkStage::Size ? Fault::Malformed : Fault::HeadTooLarge);
                return;
            }
            m_line.append(data, n);
            data += n;
            size -= n;
            if (!newline)
                break;
            const QByteArray line = trimmed(QByteArrayView(m_line).chopped(1)).toByteArray();
            m_line.clear();
            if (m_chunkStage == ChunkStage::Trailer) {
                m_trailerBytes += n;
                if (line.isEmpty())
                    finishBody();
                break;
            }
            // "1a3f" or "1a3f;name=value": the size in hexadecimal.
            const qsizetype semicolon = line.indexOf(';');
            const QByteArray hex = trimmed(QByteArrayView(line).first(semicolon < 0 ? line.size() : semicolon)).toByteArray();
            bool ok = !hex.isEmpty() && hex.size() <= 15;
            const qint64 chunk = ok ? hex.toLongLong(&ok, 16) : 0;
            if (!ok || chunk < 0) {
                fail(Fault::Malformed);
                return;
            }
            m_left = chunk;
            m_chunkStage = chunk == 0 ? ChunkStage::Trailer : ChunkStage::Data;
            break;
        }
        case ChunkStage::Data:
            takeCounted(data, size);
            if (m_left == 0)
                m_chunkStage = ChunkStage::DataEnd;
            break;
        case ChunkStage::DataEnd: {
            // The line end after a chunk's data: CR LF, or LF alone.
            const char c = *data;
            ++data;
            --size;
            if (c == '\n') {
                m_line.clear();
                m_chunkStage = ChunkStage::Size;
            } else if (c == '\r' && m_line.isEmpty()) {
                m_line = "\r";
            } else {
                fail(Fault::Malformed);
                return;
            }
            break;
        }
        }
    }
}

void HttpAnswer::bodyBytes(const char *data, qint64 size)
{
    if (size <= 0 || finished())
        return;
    m_bodyWire += size;
    if (!m_unpacker) {
        if (m_body.size() + size > m_maxBody) {
            fail(Fault::TooLarge);
            return;
        }
        // A body whose length is said takes that room at once.
        if (m_body.isEmpty() && m_framing == Framing::Length)
            m_body.reserve(qsizetype(m_declared));
        appendBounded(m_body, data, size, m_maxBody);
        return;
    }
    // Packed, a page of the bound is hardly larger than the bound: a body
    // that goes on and on without unpacking to much is refused all the same.
    if (m_bodyWire > m_maxBody + m_maxBody / 8) {
        fail(Fault::TooLarge);
        return;
    }
    if (!m_unpacker->feed(data, size, m_body, m_maxBody)) {
        fail(Fault::Unpacking);
        return;
    }
    if (m_body.size() > m_maxBody)
        fail(Fault::TooLarge);
}

void HttpAnswer::finishBody()
{
    // A packed stream that has not ended was cut off, whatever the length
    // or the last chunk says: the server sent a page that was cut. Only a
    // body with no bytes at all is taken as an empty page.
    if (m_unpacker && !m_unpacker->ended() && (m_framing == Framing::UntilClose || m_bodyWire > 0)) {
        fail(m_framing == Framing::UntilClose ? Fault::CutOff : Fault::PackedCut);
        return;
    }
    m_stage = Stage::Done;
}

void HttpAnswer::closed()
{
    if (finished())
        return;
    if (m_stage == Stage::Body && m_framing == Framing::UntilClose)
        finishBody();
    else
        fail(Fault::CutOff);
}
