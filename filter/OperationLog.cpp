/*
 * Holds the log text and emits changed only when an edit really alters it; the caret and show
 * requests are passed on as signals without touching the text.
 */
#include "filter/OperationLog.h"

void OperationLog::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit changed(m_text);
}

void OperationLog::append(const QString &entry) { setText(m_text + kGap + entry); }

void OperationLog::addChaoZuoTip(const QString &text, bool keepOld)
{
    setText(keepOld ? text + kGap + m_text : text + kGap);
}

void OperationLog::moveCaretToEnd() { emit caretToEndRequested(); }
void OperationLog::showNow() { emit showNowRequested(); }
