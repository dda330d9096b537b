/*
 * Holds one chosen file for two passes: a survey that finds its encoding and line count, then a
 * reading of its lines, both checked against the stamp taken when it was opened. open() or
 * reopen() comes first; survey() and lines() each seek back to the start. passEnded() closes a
 * reading by checking that the whole file was read and gave the surveyed number of lines. Between
 * chunks, each pass reports progress and checks the file is unchanged before the caller's own
 * callback.
 */
#include "store/TextFilePasses.h"

TextFilePasses::~TextFilePasses() = default;

bool TextFilePasses::open(const QString &path, qint64 maxBytes, QString *why)
{
    m_maxBytes = maxBytes;
    m_seen = Seen{path, {}, {}};
    m_timeAlone = false;
    return ChosenFile::open(m_file, path, &m_seen.stamp, why, maxBytes);
}

bool TextFilePasses::reopen(const Seen &seen, qint64 maxBytes, QString *why)
{
    m_maxBytes = maxBytes;
    m_seen = seen;
    m_timeAlone = false;
    // The stamp of this open is not kept: the file must be the surveyed one.
    ChosenFile::Stamp opened;
    return ChosenFile::open(m_file, seen.path, &opened, why, maxBytes);
}

void TextFilePasses::checkUnchanged() const
{
    if (const QString why = ChosenFile::whyChanged(m_file, m_seen.path, m_seen.stamp, &m_timeAlone); !why.isEmpty())
        throw TextFileLines::ReadFailed(why);
}

std::function<bool(qint64)> TextFilePasses::between(std::function<bool(qint64)> afterChunk) const
{
    // The returned function holds this, so it may be called only while this object lives; a change
    // found throws rather than answering false.
    return [this, afterChunk = std::move(afterChunk)](qint64 bytesRead) {
        ChosenFile::watchChunk(m_seen.path, bytesRead);
        checkUnchanged();
        return afterChunk ? afterChunk(bytesRead) : true;
    };
}

const TextFileLines::Survey &TextFilePasses::survey(const std::function<bool(qint64)> &afterChunk)
{
    if (!m_file.seek(0))
        throw TextFileLines::ReadFailed(QStringLiteral("读取时出错（%1）").arg(m_file.errorString()));
    bool ended = false;
    const auto chunks = between(afterChunk);
    // ended records only the caller's answer; a changed file throws out of the survey instead.
    m_seen.survey = TextFileLines::survey(m_file, m_maxBytes, [&](qint64 bytesRead) {
        ended = !chunks(bytesRead);
        return !ended;
    });
    // A survey ended early counted only a part; the caller gives up.
    if (!ended)
        if (const QString why = ChosenFile::whyNotReadWhole(m_file, m_seen.path, m_seen.stamp, m_seen.survey.bytes,
                                                                 m_timeAlone);
            !why.isEmpty())
            throw TextFileLines::ReadFailed(why);
    return m_seen.survey;
}

TextFileLines &TextFilePasses::lines(std::function<bool(qint64)> afterChunk)
{
    checkUnchanged();
    if (!m_file.seek(0))
        throw TextFileLines::ReadFailed(QStringLiteral("读取时出错（%1）").arg(m_file.errorString()));
    // Any earlier reader is destroyed here; the encoding comes from the survey held in m_seen,
    // whether surveyed now or given to reopen().
    m_lines = std::make_unique<TextFileLines>(m_file, m_seen.survey.encoding, m_maxBytes, between(std::move(afterChunk)));
    return *m_lines;
}

void TextFilePasses::passEnded()
{
    QString why = ChosenFile::whyNotReadWhole(m_file, m_seen.path, m_seen.stamp, m_lines ? m_lines->bytesRead() : 0,
                                              m_timeAlone);
    // The line count is compared only when the byte check passed, and only once lines() has made a
    // reader.
    if (why.isEmpty() && m_lines && m_lines->linesRead() != m_seen.survey.lines)
        why = ChosenFile::linesChangedText(m_seen.survey.lines, m_lines->linesRead());
    if (!why.isEmpty())
        throw TextFileLines::ReadFailed(why);
}
