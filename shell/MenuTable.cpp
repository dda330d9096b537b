/*
 * Builds, once, the main window's menu bar as a list of MenuDef values, each holding its
 * MenuItemDef entries in menu order. Small helpers make single items, control-array elements and
 * separators. build() assembles the menus from these helpers, and mainMenus() keeps the result in
 * a function-local static that every caller shares. A separator is told apart only by its empty
 * caption, so every real item needs a non-empty one.
 */
#include "shell/MenuTable.h"

#include "widgets/Controls.h"

// An index below zero marks a single control, whose key is its bare name; array elements get their
// key from Controls::name.
QString MenuItemDef::key() const { return index < 0 ? control : Controls::name(control, index); }

namespace MenuTable {

namespace {
MenuItemDef item(const char *control, const char *caption, bool hidden = false)
{
    return {QString::fromLatin1(control), -1, QString::fromUtf8(caption), hidden};
}
MenuItemDef element(const char *control, int index, const char *caption)
{
    return {QString::fromLatin1(control), index, QString::fromUtf8(caption), false};
}
// The empty caption is what makes isSeparator() true; the name is kept in control.
MenuItemDef separator(const char *name) { return {QString::fromLatin1(name), -1, QString(), false}; }

QList<MenuDef> build()
{
    QList<MenuDef> menus;
    menus.append({QStringLiteral("mnu_File"), QStringLiteral("文件(&F)"), true, {item("mnu_Exit", "退出(&X)")}});
    menus.append({QStringLiteral("mnu_History"),
                  QStringLiteral("1.历史数据(&D)"),
                  false,
                  {item("mnu_AutoUpdate", "下载最新开奖数据"), item("mnu_InputKaiJian", "手工录入开奖数据"),
                   separator("sep04"), item("mnu_HistoryTubiao", "图表模式显示"),
                   item("mnu_HistoryData", "数据模式显示"), separator("Sep01"),
                   item("mnu_HistoryShowAll", "显示全部记录"), item("mnu_HistoryShow100", "只显示最近100期")}});

    MenuDef conditions{QStringLiteral("mnu_GuoLuTiaoJian"), QStringLiteral("2.过滤条件(&T)"), false, {}};
    conditions.items << item("mnu_TiaojianChoseNumber", "选取号码...") << separator("sep02");
    // conditionTabOf takes each index modulo 100 to pick the condition tab: 214 opens tab 14, 105
    // opens tab 5 and 2 opens tab 2.
    const std::pair<int, const char *> conditionItems[] = {
        {2, "和值..."},       {3, "奇数和值..."},   {4, "偶数和值..."},     {11, "奇偶比..."},
        {12, "大小比..."},    {13, "高低尾码..."},  {105, "跨度..."},        {106, "最大间距..."},
        {107, "连号..."},     {110, "A C 值..."},   {208, "重叠号..."},      {209, "斜位码..."},
        {214, "区间设置..."}, {215, "定位过滤..."}, {223, "历史数据过滤..."}, {316, "尾数设置..."},
        {317, "头数设置..."}, {318, "头数和值..."}, {319, "尾数和值..."},     {320, "温度值5"},
        {321, "温度值10"},    {322, "自定义条件..."},
    };
    for (const auto &[index, caption] : conditionItems)
        conditions.items << element("mnu_Tiaojian", index, caption);
    conditions.items << separator("sep05") << item("paicu", "排除特定的单双组合") << separator("jgg")
                     << item("mnu_TiaojianShuosui", "缩水设置...") << separator("sep03")
                     << item("huanyuan", "全部还原为默认值") << separator("fg1")
                     << item("daocu", "导出过滤条件...") << item("daoru", "导入过滤条件...") << separator("fg5")
                     << item("mnu_TiaojianView", "查看全部设置情况");
    menus.append(conditions);

    MenuDef bets{QStringLiteral("mnu_TouZhu"), QStringLiteral("3.生成投注号(&N)"), false, {}};
    const char *betItems[] = {"初始化...", "过滤缩水", "精选号码", "号码导出", "号码导入", "删除记录", "开奖核对"};
    // The bound 7 has to match the seven captions of betItems; the loop index becomes the element
    // index, 0 to 6.
    for (int i = 0; i < 7; ++i)
        bets.items << element("mnu_ShengCeng", i, betItems[i]);
    menus.append(bets);

    menus.append({QStringLiteral("mnu_Else"),
                  QStringLiteral("其它(&E)"),
                  false,
                  {item("mnu_setBallColor", "设置各号码球颜色"), item("mnu_newQuJian", "重新划分区间..."),
                   item("mnu_youxiguizhe", "使用帮助..."), item("mnu_TiaojianDingYi", "游戏规则...", true)}});
    menus.append({QStringLiteral("mnu_Help"), QStringLiteral("帮助(&H)"), true, {}});
    // Shown at start-up in multi-user mode only.
    menus.append({QStringLiteral("mnu_User"), QStringLiteral("用户(&U)"), false, {item("mnu_UserQiehuan", "切换用户")}});
    return menus;
}
}  // namespace

const QList<MenuDef> &mainMenus()
{
    // Built on the first call only; the language makes this initialisation run once even with
    // concurrent callers, and the reference stays valid until the program ends.
    static const QList<MenuDef> menus = build();
    return menus;
}

}  // namespace MenuTable
