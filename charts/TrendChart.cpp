#include "charts/TrendChart.h"

#include "charts/ChartFooter.h"

#include "store/Progress.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QSqlQuery>

#include <algorithm>
#include <charconv>

namespace {

// The rows straight from SQLite while every value is a whole number or a
// Null (the numeric charts), with the QVariants QSQLITE would give them;
// false at anything else, or at an error, for QSqlQuery to read and say.
bool readPlainRows(const QSqlDatabase &db, const QString &sql, int limit, QVector<TrendRow> &rows)
{
    try {
        SqliteStatement st(db, sql);
        st.bindInt(1, limit);
        while (st.step()) {
            // A Null reads as 0.
            const std::optional<qint32> issue = st.columnInt32(0);
            if (!issue)
                return false;
            QVariant value;
            if (st.columnIsInteger(1))
                value = QVariant(st.columnInt(1));
            else if (st.columnIsNull(1))
                value = QVariant(QMetaType::fromType<QString>());
            else
                return false;
            rows.append({*issue, std::move(value)});
        }
        return true;
    } catch (const DbError &) {
        return false;
    }
}

}  // namespace

QVector<TrendRow> TrendChart::readRows(const QSqlDatabase &db, const QString &column, int limit)
{
    const QString sql =
        QStringLiteral("SELECT 期号,") + Sql::ident(column) + QStringLiteral(" FROM 历史记录 ORDER BY 期号 DESC LIMIT ?");
    limit = std::max(limit, 0);
    QVector<TrendRow> rows;
    rows.reserve(limit);
    if (!readPlainRows(db, sql, limit, rows)) {
        rows.clear();
        QSqlQuery q = Sql::exec(db, sql, {limit});
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1)});
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

int TrendChart::latestRowCount(const QSqlDatabase &db, int limit)
{
    return Sql::scalarInt(db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM 历史记录 ORDER BY 期号 DESC LIMIT ?)"),
                          {std::max(limit, 0)})
        .value_or(0);
}

TrendChart::Measures TrendChart::measure(ChartCanvas &canvas)
{
    if (canvas.fontSize() > kMaxFontSize)
        canvas.setFontSize(kMaxFontSize);
    Measures m;
    m.h = 1.1 * canvas.textHeight(QStringLiteral("1"));
    m.w = canvas.textWidth(QStringLiteral("1"));
    m.r = m.h / 3;
    return m;
}

double TrendChart::columnLeft(const Measures &m, double innerWidth, int k) const
{
    const double e = m_kind.split * m.w;
    const double c = m_kind.columnCount > 0 ? (innerWidth - e) / m_kind.columnCount : 0;
    return e + k * c;
}

void TrendChart::drawHeaderRows(ChartCanvas &c, const Measures &m, double width, double nameX) const
{
    c.text((width - 2 * m.w) / 2, m.h / 2, m_kind.title, ChartColours::blue);
    c.text(3 * m.w, m.h / 2, QStringLiteral("期号"), ChartColours::black);
    c.text(nameX * m.w, m.h / 2, m_kind.nameText, ChartColours::black);
}

void TrendChart::drawHead(ChartCanvas &head, double frameWidth, int extraRows) const
{
    head.clear();
    const Measures m = measure(head);
    head.setSize(frameWidth, m.h * (extraRows + 2));
    drawHeaderRows(head, m, frameWidth, m_kind.headNameX);
    const double e = m_kind.split * m.w;
    head.line(10 * m.w, 0, 10 * m.w, head.innerHeight(), ChartColours::darkGrey);
    head.line(e, 0, e, head.innerHeight(), ChartColours::darkGrey);
    head.line(0, 2 * m.h, head.innerWidth(), 2 * m.h, ChartColours::black);
}

QString TrendChart::issueText(qint32 issue)
{
    // A space and the last six characters of the issue, built in one go.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, issue).ptr;
    const char *from = std::max<const char *>(digits, end - 6);
    char text[8] = {' '};
    std::copy(from, static_cast<const char *>(end), text + 1);
    return QString::fromLatin1(text, 1 + (end - from));
}

TrendBodyResult TrendChart::drawBody(ChartCanvas &body, double width, const QVector<TrendRow> &rows,
                                     const QString &footerText, Progress &progress) const
{
    TrendBodyResult result;
    result.rows = int(rows.size());
    body.clear();
    progress.start(4);
    const Measures m = measure(body);
    const int n = int(rows.size());
    body.setSize(width, m.h * (n + kBodyExtraRows));
    const double innerW = body.innerWidth();
    const double innerH = body.innerHeight();
    const double e = m_kind.split * m.w;

    // Header rows, where the head strip will cover them.
    drawHeaderRows(body, m, width, m_kind.bodyNameX);
    body.line(m_kind.headerRuleFromX * m.w, m.h, innerW, m.h, ChartColours::black);
    // Rules over the whole body.
    body.line(10 * m.w, 0, 10 * m.w, innerH - 3 * m.h, ChartColours::darkGrey);
    body.line(e, 0, e, innerH, ChartColours::darkGrey);
    body.line(0, 2 * m.h, innerW, 2 * m.h, ChartColours::black);
    // Row rules across the issue and value-text columns, and one closing rule.
    for (int i = 1; i <= n; ++i)
        body.line(0, rowTop(m, i), e, rowTop(m, i), ChartColours::lightGrey);
    body.line(0, m.h * (n + 2), innerW, m.h * (n + 2), ChartColours::lightGrey);

    QVector<std::optional<int>> column(n);
    QVector<QString> valueText(n);
    for (int i = 0; i < n; ++i) {
        column[i] = m_kind.columnOf(rows[i].value);
        valueText[i] = m_kind.valueText(rows[i].value);
    }

    // Pass 1: issue and value of every row.
    for (int i = 1; i <= n; ++i) {
        const TrendRow &row = rows[i - 1];
        body.text(1.5 * m.w, rowTop(m, i), issueText(row.issue), ChartColours::black);
        body.text(11.3 * m.w, rowTop(m, i), valueText[i - 1], ChartColours::black);
    }

    // The footer follows the last row.
    const double f = rowTop(m, n) + 2 * rowTop(m, 1) / 3;
    body.text(3 * m.w, f, ChartFooter::kLead, ChartColours::red);
    if (!footerText.isEmpty()) {
        const double textW = footerText.size() * m.w;
        double x = m_kind.footerCentredAfterSplit ? (innerW - textW + e) / 2 : (innerW - textW) / 2;
        // Counted in digit widths a text of wide characters runs past the
        // right edge; it is moved left as far as the lead allows.
        const double drawnW = body.textWidth(footerText);
        if (x + drawnW > innerW)
            x = std::max(innerW - drawnW, 3 * m.w + body.textWidth(ChartFooter::kLead) + m.w);
        body.text(x, f, footerText, ChartColours::red);
    }
    progress.setValue(1);

    // Pass 2: the marks; a value without a column gets none.
    for (int i = 1; i <= n; ++i) {
        if (!column[i - 1])
            continue;
        const double x = columnLeft(m, innerW, *column[i - 1]);
        body.circle(x + 0.8 * m.r, rowTop(m, i) + m.r, m.r, ChartColours::black, ChartColours::blue);
        ++result.marks;
    }
    progress.setValue(2);

    // Pass 3: the value beside its mark.
    for (int i = 1; i <= n; ++i) {
        if (!column[i - 1])
            continue;
        const double x = columnLeft(m, innerW, *column[i - 1]);
        body.text(x + m_kind.markDigitOffset * m.r, rowTop(m, i), valueText[i - 1], ChartColours::black);
    }
    progress.setValue(3);

    // Pass 4: the trend line, only between two rows that both have a mark.
    for (int i = 2; i <= n; ++i) {
        if (!column[i - 2] || !column[i - 1])
            continue;
        body.line(columnLeft(m, innerW, *column[i - 2]), rowTop(m, i - 1) + 0.6 * m.w,
                  columnLeft(m, innerW, *column[i - 1]), rowTop(m, i) + 0.6 * m.w, ChartColours::blue);
        ++result.segments;
    }
    progress.setValue(4);
    progress.finish();
    return result;
}
