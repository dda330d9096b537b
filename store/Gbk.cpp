#include "store/Gbk.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(m_cd); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Converts in as far as it can; on a byte sequence it cannot convert, appends
// the replacement and skips `skip(in)` bytes.
template <typename Skip>
QByteArray convert(const Iconv &cd, const QByteArray &input, const QByteArray &replacement, Skip skip)
{
    QByteArray out;
    out.reserve(input.size() * 2 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char buf[4096];
    while (inLeft > 0) {
        char *o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd.get(), &in, &inLeft, &o, &oLeft);
        out.append(buf, int(o - buf));
        if (r != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off at the end)
        out.append(replacement);
        size_t n = std::min(inLeft, skip(in, inLeft));
        in += n;
        inLeft -= n;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

size_t utf8Length(const char *p, size_t left)
{
    unsigned char c = static_cast<unsigned char>(*p);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, left);
}

}  // namespace

namespace Gbk {

// A converter keeps its state between calls: every thread has its own (a
// page is decoded beside the window while the window paints its text).
QString decode(const QByteArray &bytes)
{
    thread_local const Iconv cd("UTF-8", "GBK");
    QByteArray utf8 = convert(cd, bytes, QByteArray("\xEF\xBF\xBD"), [](const char *, size_t) -> size_t { return 1; });
    return QString::fromUtf8(utf8);
}

QByteArray encode(const QString &text)
{
    // Plain ASCII is the same in GBK (an export's digits and separators).
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    thread_local const Iconv cd("GBK", "UTF-8");
    return convert(cd, text.toUtf8(), QByteArray("?"), utf8Length);
}

QString decodeTextFile(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    // Notepad's "Unicode" files: UTF-16 behind its byte-order mark. Read as
    // GBK they give no digit at all.
    for (const auto &[mark, encoding] : {std::pair{QByteArrayView("\xFF\xFE"), QStringDecoder::Utf16LE},
                                         std::pair{QByteArrayView("\xFE\xFF"), QStringDecoder::Utf16BE}})
        if (view.startsWith(mark)) {
            QStringDecoder utf16(encoding, QStringDecoder::Flag::Stateless);
            return utf16.decode(view.sliced(2));
        }
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(view);
        if (!utf8.hasError())
            return text;
    }
    return decode(view.toByteArray());
}

}  // namespace Gbk
