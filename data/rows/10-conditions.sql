-- 过滤条件 as delivered: the working condition set.
--
-- The table holds one row for every key of the ID map and no other row. Every
-- key starts at 0; the runs listed further down carry the shipped values.
-- Value-flag blocks start at a multiple of 10, the row at base + v standing
-- for indicator value v (1 = allowed, 0 = not allowed).

WITH RECURSIVE
-- key ranges of the ID map: first ID, last ID
key_range(lo, hi) AS (VALUES
    (1, 40),        -- front-number picks (this game uses 1-11)
    (101, 116),     -- back-zone picks of two-zone games
    (1000, 1170),   -- 和值, condition 1
    (2000, 2170),   -- 奇数和值, condition 2
    (3000, 3170),   -- 偶数和值, condition 3
    (3300, 3340),   -- 跨度, condition 4
    (3400, 3440),   -- 最大间距, condition 5
    (3450, 3460),   -- 连号 pattern code, condition 6
    (3470, 3480),   -- 重叠号, condition 7
    (3490, 3500),   -- 斜位码, condition 8
    (3600, 3630),   -- AC值, condition 9
    (3640, 3739),   -- 奇数/偶数/大数/小数/高尾码/低尾码个数 (10-15), zone counts (16-19)
    (3800, 3901),   -- custom groups 1-10 (20-29), wheel type 3900, positional tolerance 3901
    (4000, 4040),   -- 尾数形式 (37), forms over the 九 (38), 七 (39), 十一 (40) classes
    (4050, 4209),   -- 十二 form (41), 头数形式 (42), 头数和值 (43), 尾数和值 (44), 温度值5 (46), 温度值10 (47)
    (4500, 4599),   -- custom groups 11-20 (51-60)
    (5000, 5060),   -- odd/even exclusion patterns 0-5 (70-75)
    (9999, 9999)    -- spare row
),
-- runs of keys whose shipped value is not 0: first ID, last ID, value
shipped(lo, hi, val) AS (VALUES
    -- picks: all eleven numbers are 拖码; back-zone number 2 picked
    (1, 11, 1),
    (102, 102, 1),
    -- 和值 allowed values 19-40
    (1019, 1040, 1),
    -- 奇数和值 1-45
    (2001, 2045, 1),
    -- 偶数和值 0-44
    (3000, 3044, 1),
    -- 跨度 5-14
    (3305, 3314, 1),
    -- 最大间距 2-10
    (3402, 3410, 1),
    -- 连号 codes 0-5 ("0" .. "4"; code 6 "5" not allowed)
    (3450, 3455, 1),
    -- 重叠号 0-4
    (3470, 3474, 1),
    -- 斜位码 1-5
    (3491, 3495, 1),
    -- AC值 1-6
    (3601, 3606, 1),
    -- 奇数个数 0-5
    (3640, 3645, 1),
    -- 偶数个数 0-5
    (3650, 3655, 1),
    -- 大数个数 0-5
    (3660, 3665, 1),
    -- 小数个数 0-4
    (3670, 3674, 1),
    -- 高尾码个数 0-5
    (3680, 3685, 1),
    -- 低尾码个数 0-4
    (3690, 3694, 1),
    -- zones 1-3: counts 0-4; zone 4: count 0
    (3700, 3704, 1),
    (3710, 3714, 1),
    (3720, 3724, 1),
    (3730, 3730, 1),
    -- custom group 2: counts 2 and 4
    (3812, 3812, 1),
    (3814, 3814, 1),
    -- custom group 3: 2-3
    (3822, 3823, 1),
    -- custom group 4: 3-4
    (3833, 3834, 1),
    -- custom group 8: 2-3
    (3872, 3873, 1),
    -- custom groups 9 and 10: 1-2
    (3881, 3882, 1),
    (3891, 3892, 1),
    -- wheel type 5 (保五型); positional tolerance 3901 stays 0
    (3900, 3900, 5),
    -- 尾数形式 codes 0-2
    (4000, 4002, 1),
    -- form over the 九 classes 0-3
    (4010, 4013, 1),
    -- form over the 七 classes 0-4
    (4020, 4024, 1),
    -- form over the 十一 classes 0-2
    (4030, 4032, 1),
    -- form over the 十二 classes 0-2
    (4050, 4052, 1),
    -- 头数形式 codes 0-4, 6 and 7
    (4070, 4074, 1),
    (4076, 4077, 1),
    -- 头数和值 0-4
    (4080, 4084, 1),
    -- 尾数和值 8-33
    (4108, 4133, 1),
    -- 温度值5 3-16
    (4163, 4176, 1),
    -- 温度值10 9-25
    (4189, 4205, 1),
    -- custom group 20: count 1
    (4591, 4591, 1),
    -- odd/even patterns at 5000 + 10 r + j, positions j = 1-5 then 6-7
    -- (1 = 单, 0 = 双, 2 = either); spare rows j = 0, 8, 9 and 5060 stay 0
    -- pattern 0: 0,0,1,0,1 and 2,2
    (5003, 5003, 1),
    (5005, 5005, 1),
    (5006, 5007, 2),
    -- pattern 1: 1,1,1,1,1 and 2,2
    (5011, 5015, 1),
    (5016, 5017, 2),
    -- pattern 2: 0,1,1,1,2 and 2,2
    (5022, 5024, 1),
    (5025, 5027, 2),
    -- patterns 3, 4 and 5: 0,0,0,0,0 and 2,2
    (5036, 5037, 2),
    (5046, 5047, 2),
    (5056, 5057, 2)
),
id(n, hi) AS (
    SELECT lo, hi FROM key_range
    UNION ALL
    SELECT n + 1, hi FROM id WHERE n < hi
)
INSERT INTO 过滤条件 (ID, VALUE)
SELECT n, coalesce((SELECT val FROM shipped WHERE n BETWEEN shipped.lo AND shipped.hi), 0)
FROM id
ORDER BY n;
