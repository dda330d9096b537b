// An HTTP answer on arbitrary bytes, read in one piece and in two pieces split
// where the first two bytes say: both readings end alike, and neither holds
// more than its bounds allow.
#include "store/HttpAnswer.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kHead = 4096;
constexpr qint64 kBody = 64 * 1024;

struct Reading {
    bool finished;
    bool complete;
    HttpAnswer::Fault fault;
    int status;
    QByteArray body;
};

Reading read(const QByteArray &bytes, qsizetype split, bool close)
{
    HttpAnswer answer(kHead, kBody);
    answer.feed(QByteArrayView(bytes).first(split));
    answer.feed(QByteArrayView(bytes).sliced(split));
    if (close)
        answer.closed();
    if (answer.received() > bytes.size() || answer.bodyWireBytes() > answer.received())
        std::abort();
    Reading r{answer.finished(), answer.complete(), answer.fault(), answer.status(), answer.takeBody()};
    if (r.body.size() > kBody)
        std::abort();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype split = bytes.isEmpty() ? 0 : qsizetype((data[0] << 8 | data[1]) % (bytes.size() + 1));
    const bool close = data[0] & 0x80;
    const Reading whole = read(bytes, 0, close);
    const Reading parts = read(bytes, split, close);
    if (whole.finished != parts.finished || whole.complete != parts.complete || whole.fault != parts.fault ||
        whole.status != parts.status || whole.body != parts.body)
        std::abort();
    return 0;
}
