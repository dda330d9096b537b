#pragma once
// Every web address the program opens: the maker's site and the draw pages of
// the results site. Both are read from the settings file (ResultsSites); the
// program ships neither, and a link that is not set says where to set it,
// without a network wait.

#include "store/PageFetcher.h"
#include "store/ResultsSites.h"

#include <QString>

namespace SiteLinks {

// The HTML of the page's start (UrlPageText::kReadBytes), decoded by the
// charset it declares; "" when no page came within the short wait of
// UrlPageText.
QString getWebHTML(const QString &url);
// The short message for a link that is not set: what is missing and the key
// of the settings file that sets it; when the settings file is not read, why
// and what to do about it.
QString notSetText(const ResultsSites &sites, const QString &key);
// Hands a web address (http or https) to the desktop's browser; any other
// address, one too long for a web page, or one no program of the desktop
// opens, is said. False then. A message shows only the start of an address.
bool openAddress(const QString &url);
// What is said of an address that is no web page.
QString notWebAddressText(const QString &url);
// What is said of an address longer than any web page's
// (ResultsSites::kMaxAddressChars); "" for one that is not.
QString tooLongText(const QString &url);
// The short message for an address the desktop could not open.
QString cannotOpenText(const QString &url);
// Opens the maker's site in the desktop's browser; when it is not set, says so.
void openSite(const ResultsSites &sites);
// The draw page of an issue: the draw pages' address (set), the last five
// digits of the issue and ".html".
QString drawPageAddress(const ResultsSites &sites, qint32 issue);

// Tests replace the fetcher (nullptr: the network again) and may shorten the
// tick of the page wait (0: its usual tick).
void setFetcher(PageFetcher *fetcher, int waitTickMs = 0);

}  // namespace SiteLinks
