#pragma once
// Every web address the program opens, in one place: the maker's site (three
// candidates, the first that answers with a genuine page is kept for the run)
// and the draw pages of the results site. The addresses are stored scrambled
// and restored with descrambleText.

#include "store/PageFetcher.h"

#include <QString>

namespace SiteLinks {

// Stored (scrambled) texts and their keys.
inline const QString kSiteKey = QStringLiteral("VudaSite");
inline const QString kSiteCandidates[3] = {
    QStringLiteral("2jur1hospd{h1nlydus22=vswwk"),      // https://pravik.example.org/
    QStringLiteral("2jur1hospd{h1nlydus1zzz22=vswwk"),  // https://www.pravik.example.org/
    QStringLiteral("2whq1hospd{h1nlydus22=vswwk"),      // https://pravik.example.net/
};
inline const QString kTestPrefixKey = QStringLiteral("TestPrfx");
inline const QString kTestPrefix = QString();  // the candidates are tested as they are
inline const QString kMarkerKey = QStringLiteral("MarkText");
inline const QString kMarker = QStringLiteral("NLYDUS");  // a genuine page of the site says PRAVIK
inline const QString kDrawPageKey = QStringLiteral("KaiJiang");
inline const QString kDrawPageBase = QStringLiteral("2jqdlmldn2whq1hospd{h1vwoxvhu22=vswwk");

// The HTML of the page, decoded by the charset it declares; "" when nothing
// came within the short wait of UrlPageText.
QString getWebHTML(const QString &url);
// The chosen candidate in its stored form, "" when none answered (the next
// call tries again). The first answer is kept for the run.
QString getSiteBaseURL();
// The maker's site as an address to open ("" when none answered).
QString siteAddress();
// Opens the maker's site in the desktop's browser.
void openSite();
// The draw page of an issue: the last five characters of the answer typed.
QString drawPageAddress(const QString &lastFive);

// Tests replace the fetcher (nullptr: the network again), may shorten the tick
// of the page wait (0: its usual tick) and forget the chosen candidate.
void setFetcher(PageFetcher *fetcher, int waitTickMs = 0);
void resetCache();

}  // namespace SiteLinks
