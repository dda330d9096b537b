/*
 * Reads each outside address from the ini settings file at the moment it is asked for, and words
 * the messages about that file and its addresses. Every read first asks
 * AppPaths::settingsFileProblem about the file and yields "" when it names one, so a link, another
 * user's file or an oversized file is never opened. Lottery names map to keys through a fixed list
 * of province words, and the keys give the addresses.
 */
#include "store/ResultsSites.h"

#include "store/AppPaths.h"
#include "store/PageFetcher.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

ResultsSites::ResultsSites(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

const QList<ResultsSites::Province> &ResultsSites::provinceKeys()
{
    // Built on the first call only; C++ makes that first build happen once even when several
    // threads call at the same time.
    static const QList<Province> keys = [] {
        const std::pair<const char16_t *, const char *> pairs[] = {
            {u"广东", "guangdong"}, {u"浙江", "zhejiang"},  {u"山东", "shandong"},  {u"山西", "shanxi"},
            {u"辽宁", "liaoning"},  {u"陕西", "shaanxi"},   {u"内蒙", "neimenggu"}, {u"贵州", "guizhou"},
            {u"天津", "tianjin"},   {u"河北", "hebei"},     {u"福建", "fujian"},    {u"北京", "beijing"},
            {u"江西", "jiangxi"},   {u"安徽", "anhui"},     {u"新疆", "xinjiang"},  {u"黑龙", "heilongjiang"},
            {u"湖北", "hubei"},     {u"云南", "yunnan"},    {u"广西", "guangxi"},   {u"吉林", "jilin"},
            {u"宁夏", "ningxia"},   {u"江苏", "jiangsu"},   {u"上海", "shanghai"},  {u"甘肃", "gansu"},
            // The games that had no page of their own can be given one too.
            {u"重庆", "chongqing"}, {u"四川", "sichuan"},   {u"河南", "henan"},     {u"青海", "qinghai"},
            {u"西藏", "xizang"},
        };
        QList<Province> list;
        for (const auto &[word, key] : pairs)
            list.append({QString::fromUtf16(word), QStringLiteral("Results/") + QLatin1String(key)});
        return list;
    }();
    return keys;
}

QString ResultsSites::keyForName(const QString &lotteryName)
{
    QString key;
    // Every entry is tested and a later match overwrites an earlier one, so the list's order
    // decides a name that holds two words; a name holding none gives "".
    for (const Province &p : provinceKeys())
        if (lotteryName.contains(p.word))
            key = p.key;
    return key;
}

QString ResultsSites::value(const QString &key) const
{
    // A link, another user's file, one that is no regular file (a FIFO
    // would block the read) or one too large to be read at once holds no
    // address; unreadText says why.
    if (!fileProblem().isEmpty())
        return QString();
    // A new QSettings on each call reads the file as it is now, so an address set while the
    // program runs counts at once.
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    const QVariant v = settings.value(key);
    // An address with a comma that is not in quotes reads as a list.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(',')).trimmed();
    return v.toString().trimmed();
}

QString ResultsSites::pageForName(const QString &lotteryName) const
{
    const QString key = keyForName(lotteryName);
    return key.isEmpty() ? QString() : value(key);
}

QString ResultsSites::siteAddress() const { return value(siteKey()); }

QString ResultsSites::drawPageBase() const { return value(drawPagesKey()); }

QString ResultsSites::fileProblem() const { return AppPaths::settingsFileProblem(m_settingsFile); }

QString ResultsSites::unreadText() const
{
    const QString problem = fileProblem();
    if (problem.isEmpty())
        return QString();
    const QFileInfo file(m_settingsFile);
    // Chooses the advice: a file that is too large is to be cut down, and any other problem means
    // the file is to be replaced.
    const bool tooLarge = file.isFile() && !file.isSymLink() && file.size() > AppPaths::kMaxSettingsFileBytes;
    return problem + QStringLiteral("\r\n\r\n") +
           (tooLarge ? QStringLiteral("请删去其中多余的内容，使它不超过 1 MB（几个网址只需几百字节）。")
                     : QStringLiteral("请把它换成一个属于你自己、可以读取的普通文件。"));
}

QString ResultsSites::howToSet(const QString &key, const QString &what) const
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    // For "Results/guangdong" the text names the section [Results] and the line guangdong=<what>.
    return QStringLiteral("请在设置文件\r\n%1\r\n的 [%2] 节中加入一行：\r\n%3=%4")
        .arg(m_settingsFile, key.left(slash), key.mid(slash + 1), what);
}

QString ResultsSites::shownAddress(const QString &address)
{
    if (address.size() <= kShownAddressChars)
        return address;
    // A 301-character address shows its first 300 characters, then "…（共 301 个字符）".
    return address.left(kShownAddressChars) + QStringLiteral("…（共 %1 个字符）").arg(address.size());
}

QString ResultsSites::addressProblem(const QString &key, const QString &address) const
{
    QString why;
    // The length is checked first, so an address too long to be a results page is refused before
    // QUrl parses it.
    if (address.size() > kMaxAddressChars)
        why = QStringLiteral("地址太长（%1 个字符），不是开奖结果网页的地址").arg(address.size());
    else if (!isWebAddress(QUrl(address)))
        why = QStringLiteral("只能是 http:// 或 https:// 开头的网页地址");
    if (why.isEmpty())
        return QString();
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return QStringLiteral("设置文件\r\n%1\r\n的 [%2] 节中 %3= 的地址无法使用：%4。\r\n\r\n%5")
        .arg(m_settingsFile, key.left(slash), key.mid(slash + 1), why, shownAddress(address));
}
