-- Every table of the working database. Nothing in the program creates, alters
-- or drops a table, so the column order here is the order that copies by
-- position (condition files, grids addressed by column position) rely on.
--
-- Storage conventions: whole numbers and yes/no flags are INTEGER (yes = 1,
-- no = 0), texts are TEXT, dates are TEXT "yyyy-MM-dd". No column carries a
-- default: every writer supplies its values.

-- Draw history: one row per draw, the newest draw has the largest issue.
CREATE TABLE 历史记录 (
    期号 INTEGER PRIMARY KEY,
    开奖日期 TEXT,
    号码1 INTEGER,
    号码2 INTEGER,
    号码3 INTEGER,
    号码4 INTEGER,
    号码5 INTEGER,
    和值 INTEGER,
    奇数和值 INTEGER,
    偶数和值 INTEGER,
    跨度 INTEGER,
    最大间距 INTEGER,
    AC值 INTEGER,
    奇数个数 INTEGER,
    偶数个数 INTEGER,
    大数个数 INTEGER,
    小数个数 INTEGER,
    低尾码个数 INTEGER,
    高尾码个数 INTEGER,
    连号 TEXT,
    重叠号 INTEGER,
    斜位码 INTEGER,
    区间1 INTEGER,
    区间2 INTEGER,
    区间3 INTEGER,
    区间4 INTEGER,
    尾数形式 TEXT,
    间距七 TEXT,
    间距九 TEXT,
    间距十一 TEXT,
    间距十二 TEXT,
    头数形式 TEXT,
    头数和值 INTEGER,
    尾数和值 INTEGER,
    温度值5 INTEGER,
    温度值10 INTEGER,
    遗漏值总和 INTEGER,
    自定义组1 INTEGER,
    自定义组2 INTEGER,
    自定义组3 INTEGER,
    自定义组4 INTEGER,
    自定义组5 INTEGER,
    自定义组6 INTEGER,
    自定义组7 INTEGER,
    自定义组8 INTEGER,
    自定义组9 INTEGER,
    自定义组10 INTEGER,
    -- scratch columns of the omission statistics
    遗漏数据 INTEGER,
    总期号 INTEGER,
    -- "Y" once the row is complete
    已完成 TEXT
);
-- The latest draw date is asked at every status bar refresh: by index, not by
-- a scan of the history. The issues alone, in order, are read for counts,
-- issue lists and the grid's places: from a narrow index, not the wide rows.
CREATE INDEX 历史记录_开奖日期 ON 历史记录 (开奖日期);
CREATE INDEX 历史记录_期号 ON 历史记录 (期号);

-- Candidate combinations of an issue (the bet list).
CREATE TABLE 日志表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    序号 INTEGER,
    期号 INTEGER,
    号码1 INTEGER,
    号码2 INTEGER,
    号码3 INTEGER,
    号码4 INTEGER,
    号码5 INTEGER,
    -- Rows written without marks (the text import) start at 0 like expanded ones.
    买中个数 INTEGER DEFAULT 0,
    过滤标记 INTEGER DEFAULT 0,
    缩水标记 INTEGER DEFAULT 0,
    精选标记 INTEGER DEFAULT 0,
    临时数据 INTEGER DEFAULT 0
);
CREATE INDEX 日志表_期号 ON 日志表 (期号);
CREATE INDEX 日志表_序号 ON 日志表 (序号);
-- The grid's order (期号, 序号, then ID, which every index entry ends with):
-- the grid reads the rows it shows from here, however long the list.
CREATE INDEX 日志表_期号_序号 ON 日志表 (期号, 序号);

-- Condition store: one whole number per ID; the ID ranges are fixed blocks.
CREATE TABLE 过滤条件 (
    ID INTEGER PRIMARY KEY,
    VALUE INTEGER
);

-- Which numbered conditions take part in a filter run (1 = yes, 0 = no).
CREATE TABLE 过滤条件使用情况 (
    条件 INTEGER PRIMARY KEY,
    使用情况 INTEGER
);

-- Factory values of the two tables above; never written by the program.
CREATE TABLE 默认过滤条件 (
    ID INTEGER PRIMARY KEY,
    VALUE INTEGER
);

CREATE TABLE 默认过滤条件使用情况 (
    条件 INTEGER PRIMARY KEY,
    使用情况 INTEGER
);

-- Number properties: one row per number 1..11, 100 columns. Condition files
-- copy this table column by column, so the order below must never change.
CREATE TABLE 号码特性 (
    "INDEX" INTEGER PRIMARY KEY,
    号码 INTEGER,
    -- fixed classes
    大数 INTEGER,
    小数 INTEGER,
    低尾码 INTEGER,
    高尾码 INTEGER,
    -- the user's four zones
    区间1 INTEGER,
    区间2 INTEGER,
    区间3 INTEGER,
    区间4 INTEGER,
    -- head class: n \ 10
    头0 INTEGER,
    头1 INTEGER,
    头2 INTEGER,
    头3 INTEGER,
    头4 INTEGER,
    头5 INTEGER,
    头6 INTEGER,
    头7 INTEGER,
    头8 INTEGER,
    头9 INTEGER,
    -- tail class: n mod 10
    尾0 INTEGER,
    尾1 INTEGER,
    尾2 INTEGER,
    尾3 INTEGER,
    尾4 INTEGER,
    尾5 INTEGER,
    尾6 INTEGER,
    尾7 INTEGER,
    尾8 INTEGER,
    尾9 INTEGER,
    -- (n - 1) mod 9
    九0 INTEGER,
    九1 INTEGER,
    九2 INTEGER,
    九3 INTEGER,
    九4 INTEGER,
    九5 INTEGER,
    九6 INTEGER,
    九7 INTEGER,
    九8 INTEGER,
    九9 INTEGER,
    -- (n - 1) mod 7
    七0 INTEGER,
    七1 INTEGER,
    七2 INTEGER,
    七3 INTEGER,
    七4 INTEGER,
    七5 INTEGER,
    七6 INTEGER,
    七7 INTEGER,
    七8 INTEGER,
    七9 INTEGER,
    -- (n - 1) mod 12
    十二0 INTEGER,
    十二1 INTEGER,
    十二2 INTEGER,
    十二3 INTEGER,
    十二4 INTEGER,
    十二5 INTEGER,
    十二6 INTEGER,
    十二7 INTEGER,
    十二8 INTEGER,
    十二9 INTEGER,
    十二10 INTEGER,
    十二11 INTEGER,
    -- (n - 1) mod 11
    十一0 INTEGER,
    十一1 INTEGER,
    十一2 INTEGER,
    十一3 INTEGER,
    十一4 INTEGER,
    十一5 INTEGER,
    十一6 INTEGER,
    十一7 INTEGER,
    十一8 INTEGER,
    十一9 INTEGER,
    十一10 INTEGER,
    -- the user's twenty custom groups
    自定义组1 INTEGER,
    自定义组2 INTEGER,
    自定义组3 INTEGER,
    自定义组4 INTEGER,
    自定义组5 INTEGER,
    自定义组6 INTEGER,
    自定义组7 INTEGER,
    自定义组8 INTEGER,
    自定义组9 INTEGER,
    自定义组10 INTEGER,
    自定义组11 INTEGER,
    自定义组12 INTEGER,
    自定义组13 INTEGER,
    自定义组14 INTEGER,
    自定义组15 INTEGER,
    自定义组16 INTEGER,
    自定义组17 INTEGER,
    自定义组18 INTEGER,
    自定义组19 INTEGER,
    自定义组20 INTEGER,
    -- numbers allowed at each position of a sorted combination
    第1位 INTEGER,
    第2位 INTEGER,
    第3位 INTEGER,
    第4位 INTEGER,
    第5位 INTEGER,
    第6位 INTEGER,
    第7位 INTEGER
);
-- The key is also known under the index name ID.
CREATE UNIQUE INDEX "ID" ON 号码特性 ("INDEX");

-- History-match settings: exactly one row, no key.
CREATE TABLE 历史数据过滤 (
    使用状态 INTEGER,
    最小值 INTEGER,
    最大值 INTEGER,
    匹配值 INTEGER
);

-- Display names of the twenty custom groups; rows found by 序号.
CREATE TABLE 自定义别名 (
    序号 INTEGER,
    自定义名称 TEXT,
    别名 TEXT
);

-- Rows of the quick condition setup window; read only.
CREATE TABLE 快速设置 (
    编号 INTEGER PRIMARY KEY,
    菜单ID INTEGER,
    条件名称 TEXT,
    条件编号 INTEGER,
    范围min INTEGER,
    范围max INTEGER
);

-- Regional games; exactly one row has 使用 = 1.
CREATE TABLE 彩票类型 (
    序号 INTEGER PRIMARY KEY,
    名称 TEXT,
    下载地址 TEXT,
    实时更新地址 TEXT,
    使用 INTEGER
);

-- Ball colour set of each number (0 red, 1 blue, 2 green, 3 grey, 4 purple).
CREATE TABLE BallColor (
    号码 INTEGER PRIMARY KEY,
    基本号 INTEGER,
    特别号 INTEGER
);

-- Number distribution view, rebuilt from the history each time it is shown.
CREATE TABLE 号码分布 (
    期号 INTEGER PRIMARY KEY,
    "01" TEXT,
    "02" TEXT,
    "03" TEXT,
    "04" TEXT,
    "05" TEXT,
    "06" TEXT,
    "07" TEXT,
    "08" TEXT,
    "09" TEXT,
    "10" TEXT,
    "11" TEXT,
    "12" TEXT,
    "13" TEXT,
    "14" TEXT,
    "15" TEXT
);

-- Window of draws of the combination statistics; no key, no index.
CREATE TABLE TBLhmYLTJfenbu (
    期号 INTEGER,
    "01" INTEGER,
    "02" INTEGER,
    "03" INTEGER,
    "04" INTEGER,
    "05" INTEGER,
    "06" INTEGER,
    "07" INTEGER,
    "08" INTEGER,
    "09" INTEGER,
    "10" INTEGER,
    "11" INTEGER
);

-- Results of the combination statistics; no key, no index. Shipped empty:
-- every statistic run deletes the old rows before it writes.
CREATE TABLE TBLyilouZhuhe (
    Haoma TEXT,
    YilouQS INTEGER,
    YilouAvg INTEGER,
    YilouPre INTEGER,
    YilouLongest INTEGER,
    YilouTotal INTEGER
);

-- Kept for the shape of the data; nothing the user can reach reads it.
-- Shipped empty.
CREATE TABLE 概率表 (
    号码 INTEGER PRIMARY KEY,
    后区 INTEGER,
    前区 INTEGER,
    前开 INTEGER,
    后开 INTEGER
);

-- Users of the multi-user mode. Names compare without regard to case; 密码
-- holds "pbkdf2-sha256$iterations$salt-hex$hash-hex", or the empty text for
-- the built-in guest 临时用户; 最后登陆时间 is the date of the last login.
CREATE TABLE 用户表 (
    用户名 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    密码 TEXT,
    最后登陆时间 TEXT
);

-- One row: 0 = mode not chosen yet, 1 = single user, 2 = multi-user.
CREATE TABLE 用户模式 (
    模式 INTEGER
);
