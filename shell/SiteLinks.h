#pragma once
// Every web address the program opens, in one place.

#include <QString>

namespace SiteLinks {
inline QString getSiteBaseURL() { return QStringLiteral("https://pravik.example.org/"); }
}  // namespace SiteLinks
