-- Factory values: 默认过滤条件 and 默认过滤条件使用情况. Restoring the defaults
-- copies them over the working set row by row.

-- The factory condition set equals the delivered working set except for front
-- pick ID 40, which is 1 in the factory set and 0 in the working set.
INSERT INTO 默认过滤条件 (ID, VALUE)
SELECT ID, CASE WHEN ID = 40 THEN 1 ELSE VALUE END
FROM 过滤条件
ORDER BY ID;

-- The factory in-use flags equal the delivered ones.
INSERT INTO 默认过滤条件使用情况 (条件, 使用情况)
SELECT 条件, 使用情况
FROM 过滤条件使用情况
ORDER BY 条件;
