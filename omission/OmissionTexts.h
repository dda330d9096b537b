#pragma once
// The texts of the omission page: the message box of a number's figures, the
// tooltip of its group and the tooltips of its three bars. issueText is the
// issue as the page's issue box shows it at the moment.

#include "omission/NumberOmission.h"

#include <QString>

namespace OmissionTexts {

// The message box of number n; itemSelected tells whether the page's item
// list has its item chosen (the head then holds the issue in brackets).
QString summary(int n, const QString &issueText, const NumberOmission &figures, bool itemSelected);
// The tooltip of number n's group.
QString groupTip(int n, const QString &issueText, const NumberOmission &figures);

enum class Bar { Longest, Average, Current };
QString barTip(Bar bar, const QString &issueText, int value);

}  // namespace OmissionTexts
